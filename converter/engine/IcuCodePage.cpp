#include "IcuCodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uset.h>

#include <memory>
#include <stdexcept>

namespace veltran {
namespace {

const char* IcuName(CodePage page) {
    return page == CodePage::Gbk936 ? "windows-936-2000" : "windows-950-2000";
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's own substitute callback skips default-ignorable characters (U+FEFF, U+200B,
// U+00AD, ...) without a trace; Windows writes "?" for them like for any other
// character the page lacks, so this callback does exactly that, once per code point.
void QuestionMarkForEveryUnmappable(const void*, UConverterFromUnicodeArgs* args, const UChar*,
                                    int32_t, UChar32, UConverterCallbackReason reason,
                                    UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) {
        return; // reset, close, clone: nothing to write
    }
    *error = U_ZERO_ERROR;
    ucnv_cbFromUWriteBytes(args, "?", 1, 0, error);
}

ConverterPtr OpenConverter(CodePage page) {
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(IcuName(page), &error));
    if (U_FAILURE(error)) {
        throw std::runtime_error("ICU lacks the code page table");
    }
    ucnv_setFromUCallBack(converter.get(), QuestionMarkForEveryUnmappable, nullptr, nullptr,
                          nullptr, &error);
    return converter;
}

// A converter holds state, so each thread keeps its own, opened once.
UConverter* ThreadConverter(CodePage page) {
    thread_local ConverterPtr gbk = OpenConverter(CodePage::Gbk936);
    thread_local ConverterPtr big5 = OpenConverter(CodePage::Big5950);
    UConverter* converter = page == CodePage::Gbk936 ? gbk.get() : big5.get();
    ucnv_reset(converter);
    return converter;
}

struct SetCloser {
    void operator()(USet* set) const { uset_close(set); }
};
using SetPtr = std::unique_ptr<USet, SetCloser>;

SetPtr RoundTripSet(CodePage page) {
    SetPtr set(uset_openEmpty());
    UErrorCode error = U_ZERO_ERROR;
    ucnv_getUnicodeSet(OpenConverter(page).get(), set.get(), UCNV_ROUNDTRIP_SET, &error);
    uset_freeze(set.get());
    return set;
}

} // namespace

std::u16string DecodeCodePage(CodePage page, std::string_view bytes) {
    std::u16string text;
    if (bytes.empty()) {
        return text;
    }
    // Every byte gives at most one UTF-16 unit in a double-byte page.
    text.resize(bytes.size());
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(ThreadConverter(page), text.data(), static_cast<int32_t>(text.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &error);
    text.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return text;
}

Bytes EncodeCodePage(CodePage page, std::u16string_view text) {
    Bytes bytes;
    if (text.empty()) {
        return bytes;
    }
    UConverter* converter = ThreadConverter(page);
    bytes.resize(text.size() * static_cast<size_t>(ucnv_getMaxCharSize(converter)));
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter, bytes.data(), static_cast<int32_t>(bytes.size()), text.data(),
                        static_cast<int32_t>(text.size()), &error);
    bytes.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return bytes;
}

bool CodePageHolds(CodePage page, char32_t codePoint) {
    static const SetPtr gbk = RoundTripSet(CodePage::Gbk936);
    static const SetPtr big5 = RoundTripSet(CodePage::Big5950);
    return uset_contains(page == CodePage::Gbk936 ? gbk.get() : big5.get(),
                         static_cast<UChar32>(codePoint));
}

} // namespace veltran

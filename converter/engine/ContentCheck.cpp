#include "ContentCheck.h"

#include "FileLoading.h"
#include "PageCodec.h"
#include "Utf8Codec.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace veltran {
namespace {

struct Utf8Shape {
    bool valid = true;
    bool multiByte = false; // at least one sequence of two bytes or more
};

Utf8Shape ShapeAsUtf8(std::string_view content) {
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    Utf8Shape shape;
    size_t i = 0;
    char32_t c = 0;
    while (i < n) {
        if (in[i] < 0x80) {
            ++i;
            continue;
        }
        if (!Utf8Next(in, n, i, c)) {
            shape.valid = false;
            return shape;
        }
        shape.multiByte = true;
    }
    return shape;
}

bool IsUserDefined(char32_t c) {
    // Both tables map their user-defined areas into the private use area.
    return c >= 0xE000 && c <= 0xF8FF;
}

bool FitsCodePage(std::string_view content, CodePage page) {
    const PageCodec& codec = CodePageCodec(page, ScriptStep::Unchanged);
    const auto* in = reinterpret_cast<const unsigned char*>(content.data());
    const size_t n = content.size();
    size_t doubleByte = 0;
    size_t userDefined = 0;
    size_t i = 0;
    char32_t c = 0;
    while (i < n) {
        const size_t start = i;
        if (!codec.Next(in, n, i, c)) {
            return false;
        }
        if (i - start == 2) {
            ++doubleByte;
        }
        if (IsUserDefined(c)) {
            ++userDefined;
        }
    }
    return userDefined < UserDefinedCountLimit || userDefined * UserDefinedShareLimit <= doubleByte;
}

// ICU's detector needs a paragraph of text to decide; its first 64 KiB tell as much as
// the whole file and keep the check cheap.
constexpr size_t DetectionBytes = 64 * 1024;
constexpr int32_t DetectionConfidence = 50;

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};

bool IsDoubleByteCharset(std::string_view name) {
    return name == "GB18030" || name == "Big5" || name == "EUC-JP" || name == "EUC-KR" ||
           name == "Shift_JIS";
}

// True when ICU's charset detection is sure of another double-byte encoding than the one
// named (BIG5 text named GB, or the other way round, or EUC-KR/EUC-JP text). Both code
// pages take most such bytes, so only the character statistics tell them apart. Short
// texts give no confident answer and pass.
bool DetectedAsAnotherEncoding(std::string_view content, std::string_view named) {
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&error));
    const auto length = static_cast<int32_t>(std::min(content.size(), DetectionBytes));
    ucsdet_setText(detector.get(), content.data(), length, &error);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &error);
    if (U_FAILURE(error) || count == 0) {
        return false;
    }
    int32_t namedConfidence = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (std::string_view(ucsdet_getName(matches[i], &error)) == named) {
            namedConfidence = ucsdet_getConfidence(matches[i], &error);
        }
    }
    const std::string_view best = ucsdet_getName(matches[0], &error);
    const int32_t bestConfidence = ucsdet_getConfidence(matches[0], &error);
    return U_SUCCESS(error) && best != named && IsDoubleByteCharset(best) &&
           bestConfidence >= DetectionConfidence && bestConfidence > namedConfidence;
}

bool HasNonAscii(std::string_view content) {
    return std::any_of(content.begin(), content.end(),
                       [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

} // namespace

FailureReason CheckContent(std::string_view content, EncodingId source) {
    if (std::memchr(content.data(), '\0', content.size()) != nullptr) {
        return FailureReason::BinaryFile;
    }
    const bool marked = HasUtf8Bom(content);
    if (marked || source == EncUtf8) {
        return ShapeAsUtf8(marked ? content.substr(Utf8Bom.size()) : content).valid
                   ? FailureReason::None
                   : FailureReason::NotUtf8;
    }
    const Utf8Shape shape = ShapeAsUtf8(content);
    if (shape.valid && shape.multiByte) {
        return FailureReason::AlreadyUtf8;
    }
    const bool big5 = source == EncBig5;
    const FailureReason notSource = big5 ? FailureReason::NotBig5 : FailureReason::NotGb2312;
    if (!FitsCodePage(content, big5 ? CodePage::Big5950 : CodePage::Gbk936)) {
        return notSource;
    }
    if (HasNonAscii(content) && DetectedAsAnotherEncoding(content, big5 ? "Big5" : "GB18030")) {
        return notSource;
    }
    return FailureReason::None;
}

} // namespace veltran

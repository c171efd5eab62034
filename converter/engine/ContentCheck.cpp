#include "ContentCheck.h"

#include "FileLoading.h"
#include "PageCodec.h"
#include "Utf8Codec.h"

#include <cstring>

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
    if (source == EncBig5) {
        return FitsCodePage(content, CodePage::Big5950) ? FailureReason::None
                                                        : FailureReason::NotBig5;
    }
    return FitsCodePage(content, CodePage::Gbk936) ? FailureReason::None : FailureReason::NotGb2312;
}

} // namespace veltran

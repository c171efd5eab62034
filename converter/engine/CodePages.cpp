#include "CodePages.h"

#include "IcuCodePage.h"
#include "ScriptMapping.h"

#include <unicode/ustring.h>

#include <algorithm>

namespace veltran {

// Malformed input becomes U+FFFD, as the platform converters do without flags.
constexpr UChar32 ReplacementCharacter = 0xFFFD;

std::optional<Bytes> TextToAnsiBytes(std::u16string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return EncodeCodePage(CodePage::Gbk936, text);
}

std::u16string AnsiBytesToText(std::string_view bytes, std::int32_t count) {
    const auto length = std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(bytes.size()));
    return DecodeCodePage(CodePage::Gbk936, bytes.substr(0, static_cast<size_t>(length)));
}

Bytes Utf8Encode(std::u16string_view text) {
    Bytes bytes;
    if (text.empty()) {
        return bytes;
    }
    // Three bytes per unit always suffice: a surrogate pair takes four for two units.
    bytes.resize(text.size() * 3);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), ReplacementCharacter, nullptr, &error);
    bytes.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return bytes;
}

std::u16string Utf8Decode(std::string_view bytes) {
    std::u16string text;
    if (bytes.empty()) {
        return text;
    }
    // No byte sequence gives more UTF-16 units than it has bytes.
    text.resize(bytes.size());
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), ReplacementCharacter, nullptr, &error);
    text.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return text;
}

std::u16string ToSimplified(std::u16string_view text) {
    return MapToScript(Script::Simplified, text);
}

std::u16string ToTraditional(std::u16string_view text) {
    return MapToScript(Script::Traditional, text);
}

std::u16string Big5TextToSimplified(std::u16string_view text) {
    const Bytes big5 = EncodeCodePage(CodePage::Gbk936, text);
    return ToSimplified(DecodeCodePage(CodePage::Big5950, big5));
}

std::u16string SimplifiedToBig5Text(std::u16string_view text) {
    const Bytes big5 = EncodeCodePage(CodePage::Big5950, ToTraditional(text));
    return DecodeCodePage(CodePage::Gbk936, big5);
}

} // namespace veltran

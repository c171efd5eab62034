#include "Utf8Codec.h"

#include "Transcode.h"
#include "Utf16.h"

#include <unicode/ustring.h>

#include <stdexcept>

namespace veltran {
namespace {

// Malformed input is rare; ICU then decides how many U+FFFD it becomes.
std::u16string DecodeThroughIcu(std::string_view bytes) {
    std::u16string text(bytes.size(), u'\0');
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, bytes.data(),
                         static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) {
        // Beyond ICU's 2 GiB: an empty text here would be written as the file's new content.
        throw std::length_error("content too large to decode");
    }
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

std::u16string Utf8DecodeMapped(std::string_view bytes, const CharacterTable& map) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    // No sequence gives more UTF-16 units than it has bytes.
    auto text = Transcode<std::u16string, 2>(
        n, n,
        [&](size_t& i, char32_t& c) {
            const bool ok = Utf8Next(in, n, i, c);
            c = map.Map(c);
            return ok;
        },
        AppendUtf16);
    return text ? std::move(*text) : MapText(map, DecodeThroughIcu(bytes));
}

Bytes Utf8EncodeMapped(std::u16string_view text, const CharacterTable& map) {
    // Three bytes per UTF-16 unit, the most UTF-8 needs for one.
    return *Transcode<Bytes, 4>(
        text.size(), text.size() * 3,
        [&](size_t& i, char32_t& c) {
            c = map.Map(NextUtf16(text, i));
            return true;
        },
        Utf8Put);
}

} // namespace veltran

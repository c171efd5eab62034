#pragma once

#include "Encoding.h"
#include "ScriptMapping.h"

#include <string>
#include <string_view>

// UTF-8 with a script mapping on the way, in one pass.
namespace veltran {

/** The code point at in[i], advancing i past it; false on a malformed sequence. */
inline bool Utf8Next(const unsigned char* in, size_t n, size_t& i, char32_t& c) {
    const auto continuation = [&](size_t k) { return i + k < n && (in[i + k] & 0xC0) == 0x80; };
    const unsigned char b = in[i];
    if (b < 0x80) {
        c = b;
        i += 1;
        return true;
    }
    if (b >= 0xC2 && b <= 0xDF && continuation(1)) {
        c = char32_t(b & 0x1F) << 6 | (in[i + 1] & 0x3F);
        i += 2;
        return true;
    }
    if (b >= 0xE0 && b <= 0xEF && continuation(1) && continuation(2)) {
        c = char32_t(b & 0x0F) << 12 | char32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
        i += 3;
        return c >= 0x800 && (c < 0xD800 || c > 0xDFFF);
    }
    if (b >= 0xF0 && b <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
        c = char32_t(b & 0x07) << 18 | char32_t(in[i + 1] & 0x3F) << 12 |
            char32_t(in[i + 2] & 0x3F) << 6 | (in[i + 3] & 0x3F);
        i += 4;
        return c >= 0x10000 && c <= 0x10FFFF;
    }
    return false;
}

/** Writes the code point's one to four bytes; a lone surrogate becomes U+FFFD. */
inline char* Utf8Put(char* out, char32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
        c = 0xFFFD;
    }
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

/**
 * Bytes decoded by ICU, each malformed sequence one U+FFFD, in slices of at most
 * sliceBytes (ICU's lengths are 32-bit), each cut moved back to where a sequence begins.
 */
std::u16string Utf8DecodeThroughIcu(std::string_view bytes, size_t sliceBytes);

/** Bytes decoded (malformed sequences become U+FFFD as ICU and Windows do), then mapped. */
std::u16string Utf8DecodeMapped(std::string_view bytes, const CharacterTable& map);

/** Text mapped, then encoded; a lone surrogate becomes U+FFFD. */
Bytes Utf8EncodeMapped(std::u16string_view text, const CharacterTable& map);

} // namespace veltran

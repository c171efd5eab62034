#pragma once

#include <string_view>

// Code points in and out of UTF-16 text.
namespace veltran {

/** The code point at text[i], advancing i past it; a lone surrogate comes back as itself. */
inline char32_t NextUtf16(std::u16string_view text, size_t& i) {
    const char32_t c = text[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
        return 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return c;
}

/** Writes the code point at out, which must have room for two units; returns the new end. */
inline char16_t* AppendUtf16(char16_t* out, char32_t c) {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return out;
}

} // namespace veltran

#include "Utf8Codec.h"

#include "Transcode.h"
#include "Utf16.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <stdexcept>

namespace veltran {
namespace {

constexpr size_t IcuSliceBytes = size_t{1} << 28;

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Where a slice may end: before a byte that is no continuation. Three steps back reach
// the lead of any sequence; further back, the byte at the cut belongs to none. A slice
// shorter than its first sequence ends after that sequence instead.
size_t SliceEnd(std::string_view bytes, size_t from, size_t sliceBytes) {
    const size_t cut = from + std::min(std::max<size_t>(sliceBytes, 1), bytes.size() - from);
    if (cut == bytes.size()) {
        return cut;
    }
    size_t pos = cut;
    for (int steps = 0; steps <= 3; ++steps, --pos) {
        if (pos <= from) {
            for (size_t next = cut + 1; next < std::min(bytes.size(), cut + 3); ++next) {
                if (!IsContinuation(bytes[next])) {
                    return next;
                }
            }
            return std::min(bytes.size(), cut + 3);
        }
        if (!IsContinuation(bytes[pos])) {
            return pos;
        }
    }
    return cut;
}

} // namespace

std::u16string Utf8DecodeThroughIcu(std::string_view bytes, size_t sliceBytes) {
    // No sequence gives more units than it has bytes.
    std::u16string text(bytes.size(), u'\0');
    size_t written = 0;
    for (size_t from = 0; from < bytes.size();) {
        const size_t to = SliceEnd(bytes, from, sliceBytes);
        int32_t length = 0;
        UErrorCode error = U_ZERO_ERROR;
        // Both lengths are below 2^31: a slice is at most sliceBytes, and so is its text.
        u_strFromUTF8WithSub(text.data() + written, static_cast<int32_t>(to - from), &length,
                             bytes.data() + from, static_cast<int32_t>(to - from), 0xFFFD, nullptr,
                             &error);
        if (U_FAILURE(error)) {
            // An empty text must not become the file's new content.
            throw std::length_error("content cannot be decoded");
        }
        written += static_cast<size_t>(length);
        from = to;
    }
    text.resize(written);
    return text;
}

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
    return text ? std::move(*text) : MapText(map, Utf8DecodeThroughIcu(bytes, IcuSliceBytes));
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

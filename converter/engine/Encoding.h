#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace veltran {

/** The encoding of a conversion's source or target. */
enum EncodingId : std::int32_t {
    EncGb = 0,   // GB2312, code page 936, simplified script
    EncBig5 = 1, // BIG5, code page 950, traditional script
    EncUtf8 = 2, // UTF-8, with or without the mark EF BB BF
};

/** The UTF-8 byte-order mark. */
inline constexpr std::array<unsigned char, 3> Utf8Bom{0xEF, 0xBB, 0xBF};

/** Raw file content: bytes, not text. */
using Bytes = std::string;

} // namespace veltran

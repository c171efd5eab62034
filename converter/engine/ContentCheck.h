#pragma once

#include "ConversionResult.h"
#include "Encoding.h"

#include <cstddef>
#include <string_view>

// Whether content is what its source encoding says, before a conversion replaces it: the
// guard against converting a page twice, a page in another encoding, or a binary file.
namespace veltran {

/**
 * Characters of the code pages' user-defined areas may make up at most this share of a
 * GB or BIG5 file's double-byte characters (1 in UserDefinedShareLimit), once there are
 * UserDefinedCountLimit of them: real pages use a few for custom glyphs, while a file in
 * another double-byte encoding read through the table lands there steadily.
 */
inline constexpr std::size_t UserDefinedShareLimit = 50;
inline constexpr std::size_t UserDefinedCountLimit = 3;

/**
 * None when the content fits the source: no NUL byte (BinaryFile); with the UTF-8 mark,
 * or for the source EncUtf8, valid UTF-8 (NotUtf8); for EncGb and EncBig5 not valid UTF-8
 * with a multi-byte sequence (AlreadyUtf8), every byte part of a character of the code page,
 * not too many characters of its user-defined area, and not taken by ICU's charset
 * detection, with confidence, for another double-byte encoding (NotGb2312, NotBig5).
 */
FailureReason CheckContent(std::string_view content, EncodingId source);

} // namespace veltran

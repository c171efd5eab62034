#pragma once

#include "Encoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Pure text conversions. The narrow ("ANSI") code page is 936 on every platform,
// so results never depend on the machine's locale. Nothing here throws, but for content
// with malformed bytes beyond 2 GiB, which ICU cannot decode (std::length_error).
namespace veltran {

/** The text in code page 936; characters it cannot hold become "?". nullopt for an empty text. */
std::optional<Bytes> TextToAnsiBytes(std::u16string_view text);

/** The first count bytes decoded in code page 936. */
std::u16string AnsiBytesToText(std::string_view bytes, std::int32_t count);

/** The text as UTF-8, without a mark. */
Bytes Utf8Encode(std::u16string_view text);

/** The bytes decoded as UTF-8; a leading EF BB BF decodes to U+FEFF. */
std::u16string Utf8Decode(std::string_view bytes);

/** Traditional characters mapped to simplified ones, one character for one. */
std::u16string ToSimplified(std::u16string_view text);

/** Simplified characters mapped to their BIG5 (Taiwan) traditional forms, one for one. */
std::u16string ToTraditional(std::u16string_view text);

/** Text read from BIG5 bytes through code page 936, recovered and mapped to simplified. */
std::u16string Big5TextToSimplified(std::u16string_view text);

/** Text whose code page 936 bytes are the BIG5 bytes of its traditional form. */
std::u16string SimplifiedToBig5Text(std::u16string_view text);

} // namespace veltran

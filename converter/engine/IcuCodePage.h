#pragma once

#include "Encoding.h"

#include <string>
#include <string_view>

// The double-byte code pages through ICU's copies of Microsoft's tables.
namespace veltran {

enum class CodePage {
    Gbk936, // windows-936-2000
    Big5950 // windows-950-2000
};

/** Bytes decoded as the platform decoder does: undecodable bytes become U+FFFD or U+001A. */
std::u16string DecodeCodePage(CodePage page, std::string_view bytes);

/** Text encoded; every character the page cannot hold becomes one "?" (a surrogate pair too). */
Bytes EncodeCodePage(CodePage page, std::u16string_view text);

/** Whether the page holds the code point both ways (no best-fit mappings). */
bool CodePageHolds(CodePage page, char32_t codePoint);

} // namespace veltran

#pragma once

#include "Encoding.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace veltran {

/** True when the head has at least three bytes and they are EF BB BF. */
bool HasUtf8Bom(std::string_view head);

/**
 * The whole file as text: a file that starts with the mark is UTF-8 (mark removed),
 * any other is decoded by the source encoding. nullopt when it cannot be opened, read or decoded.
 */
std::optional<std::u16string> LoadFileText(const std::filesystem::path& path, EncodingId source);

/**
 * File content as text: with the mark it is UTF-8 (mark removed); otherwise EncUtf8 is
 * UTF-8, EncBig5 code page 950 and EncGb code page 936.
 */
std::u16string DecodeFileContent(std::string_view content, EncodingId source);

/**
 * Whether the file's text (loaded as LoadFileText loads it; the window's folder add loads
 * every file as a GB file) contains the search text. nullopt when the file cannot be read.
 */
std::optional<bool> FileContainsText(const std::filesystem::path& path, std::u16string_view search,
                                     bool caseSensitive, EncodingId source = EncGb);

} // namespace veltran

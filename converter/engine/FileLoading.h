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
 * any other is decoded by the source encoding. nullopt when it cannot be opened or read, or
 * memory runs out.
 */
std::optional<std::u16string> LoadFileText(const std::filesystem::path& path,
                                           EncodingId source) noexcept;

/**
 * Whether the file's text (loaded as LoadFileText loads it; the window's folder add loads
 * every file as a GB file) contains the search text. nullopt when the file cannot be read
 * (or memory runs out).
 */
std::optional<bool> FileContainsText(const std::filesystem::path& path, std::u16string_view search,
                                     bool caseSensitive, EncodingId source = EncGb) noexcept;

} // namespace veltran

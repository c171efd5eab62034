#pragma once

#include <filesystem>
#include <string_view>

namespace veltran {

/**
 * Replaces the file's content with the log text and one CR LF, in the system's narrow
 * text: code page 936 on Windows, UTF-8 elsewhere. False when the file cannot be written
 * (or memory runs out); throws nothing.
 */
bool WriteRunLog(const std::filesystem::path& file, std::u16string_view logText);

} // namespace veltran

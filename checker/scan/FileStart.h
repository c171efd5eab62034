#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace quarrin {

/** The first bytes of a file; positions past a short file's end, or of a file that cannot
 *  be opened, stay 0. */
using FileStart = std::array<std::uint8_t, 3>;

// The platform layer for the scan's only file reads: a stream carries too much setup for
// three bytes when a scan opens a hundred thousand files.
FileStart ReadFileStart(const std::filesystem::path& file);

} // namespace quarrin

#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace quarrin {

/** The first bytes of a file; positions past a short file's end, or of a file that cannot
 *  be opened, stay 0. */
using FileStart = std::array<std::uint8_t, 3>;

/** Reads the file's first bytes by its path (the walk reads them relative to an open folder,
 *  in PlatformFolder). */
FileStart ReadFileStart(const std::filesystem::path& file);

#ifndef _WIN32
/** The first bytes of a file opened for reading (a negative handle gives zeros); closes it. */
FileStart ReadStartAndClose(int handle);
#endif

} // namespace quarrin

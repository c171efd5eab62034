#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

// What the command line asks of the platform beyond the standard library.
namespace veltran::cli {

/** Whether the stream is a terminal (a person watching), not a file or a pipe. */
bool IsTerminal(std::FILE* stream);

/** Which file a path reaches, through links: device and inode, or volume and file index. */
using FileKey = std::pair<std::uint64_t, std::uint64_t>;
std::optional<FileKey> FileKeyOf(const std::filesystem::path& path);

} // namespace veltran::cli

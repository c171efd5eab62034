#pragma once

#include "Encoding.h"

#include <filesystem>

// The few file operations the standard library cannot do: exclusive creation and
// flushing to the disk. Everything else uses std::filesystem.
namespace veltran {

/**
 * Creates the file (failing when the name exists), writes all bytes and flushes them
 * to the disk. On false nothing of the file is left behind.
 */
bool WriteNewFileDurably(const std::filesystem::path& path, const Bytes& bytes);

/**
 * Gives the file the owner and group of another, where the platform has them and the
 * user may (best effort: a server's files stay readable by the server after root
 * converted them).
 */
void CopyOwnership(const std::filesystem::path& from, const std::filesystem::path& to);

/** Flushes an existing file's content to the disk. */
bool FlushFileToDisk(const std::filesystem::path& path);

/** Makes the folder's latest renames durable where the platform needs that (best effort). */
void FlushFolderToDisk(const std::filesystem::path& folder);

} // namespace veltran

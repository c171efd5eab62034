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

/** Flushes an existing file's content to the disk. */
bool FlushFileToDisk(const std::filesystem::path& path);

/** Makes the folder's latest renames durable where the platform needs that (best effort). */
void FlushFolderToDisk(const std::filesystem::path& folder);

} // namespace veltran

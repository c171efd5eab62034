#pragma once

#include "Encoding.h"

#include <filesystem>
#include <optional>

namespace veltran {

/** The whole content of a regular file (through symbolic links); nullopt when unreadable. */
std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path);

/**
 * Puts the content under the file's name so that the name always holds either the
 * complete old or the complete new content: the new content is written and flushed to
 * a temporary file beside it first, then renamed onto the name. keepBackup leaves the old
 * content under name + ".bak". The new file keeps the old one's permission bits (and,
 * where the user may, its owner and group).
 * A name that is a symbolic link keeps the link: the file it points to is replaced and
 * the backup goes beside that file. On false the file and its folder are as they were,
 * except that an older backup may have been replaced by a copy of the current content.
 */
bool ReplaceFileContent(const std::filesystem::path& path, const Bytes& content, bool keepBackup);

} // namespace veltran

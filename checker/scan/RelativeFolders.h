#pragma once

#include "PathText.h"

#include <system_error>

namespace quarrin {

/** The listed path without the source root (exact text match): without its start where the
 *  path begins with the root, otherwise with every occurrence of the root removed. When the
 *  root does not occur, this is the whole listed path. */
PathText RelativePath(const PathText& entry, const PathText& sourceRoot);

/** True when the relative path, appended to a folder, would lead out of it: it climbs
 *  with ".." or is absolute (a root or a drive). */
bool LeavesTargetFolder(const PathText& relative);

enum class FoldersResult {
    Ready,    // every folder is there (or none was needed)
    NotMade,  // a folder could not be created; error says why
    LeadsOut, // a link below the target would lead out of it; nothing was created through it
};

/**
 * Creates the entry's relative folders below the target (which ends with a separator), one
 * level at a time from the top, only where missing; existing folders are left as they are.
 * Does nothing for a file directly in the source root or a relative path that leaves the
 * target, and creates nothing through a link that leads out of the target.
 */
FoldersResult CreateRelativeFolders(const PathText& entry, const PathText& sourceRoot,
                                    const PathText& target, std::error_code& error);

/** Where the copy run sends the entry: below the target under its relative path when keeping
 *  folders and that path stays inside the target, otherwise the target folder itself. */
PathText CopyDestination(const PathText& entry, const PathText& sourceRoot, const PathText& target,
                         bool keepFolders);

} // namespace quarrin

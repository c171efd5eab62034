#pragma once

#include "PathText.h"

#include <vector>

namespace quarrin {

/**
 * Lists the files below the folder whose extension is on the list and which begin with a
 * UTF-8 byte-order mark. Depth-first, pre-order: a folder's own files come first, then each
 * subfolder's whole run (only with includeSubfolders), both in the file system's listing order.
 * Each path is the folder's path and the file's name joined by one separator, case as listed.
 * Links to folders are not followed, a folder that cannot be listed is skipped, and only
 * regular files (or links to them) are examined.
 */
std::vector<PathText> ScanFolder(const PathText& folder, const PathText& extensionList,
                                 bool includeSubfolders);

} // namespace quarrin

#pragma once

#include "PathText.h"

#include <atomic>
#include <cstddef>
#include <system_error>
#include <vector>

namespace quarrin {

/** A folder the scan could not open or list to its end, with the system's reason. */
struct UnreachedFolder {
    PathText Path;
    std::error_code Error;
};

struct ScanResult {
    std::vector<PathText> Found;            // in scan order
    std::vector<UnreachedFolder> Unreached; // in scan order; empty when every folder was read
};

/** Shared with a scan that runs on another thread: how many files it has found so far, and a
 *  request to end it early (what it found until then is returned). */
struct ScanProgress {
    std::atomic<std::size_t> Found{0};
    std::atomic<bool> StopRequested{false};
};

/**
 * Lists the files below the folder whose extension is on the list and which begin with a
 * UTF-8 byte-order mark. Depth-first, pre-order: a folder's own files come first, then each
 * subfolder's whole run (only with includeSubfolders), both in the file system's listing order.
 * Each path is the folder's path and the file's name joined by one separator, case as listed.
 * Links to folders are not followed, and only regular files (or links to them) are opened.
 * Folders are reached relative to their parent, so depth has no limit; the folders that could
 * not be read are reported, and the walk goes on past them. Subfolders are read by several
 * threads at once; the order of the result does not depend on it.
 */
ScanResult ScanFolder(const PathText& folder, const PathText& extensionList, bool includeSubfolders,
                      ScanProgress* progress = nullptr);

} // namespace quarrin

#pragma once

#include "FileCopy.h"
#include "RunProgress.h"

#include <vector>

namespace quarrin {

struct CopyRequest {
    std::vector<PathText> Entries; // the listed files, in list order
    PathText SourceRoot;           // the checked folder's text, taken off each entry's start
    PathText Target;               // an existing folder, ending with a separator
    bool KeepFolders = false;      // recreate each entry's relative folders below the target
};

struct CopyRunResult {
    std::vector<CopyOutcome> Outcomes; // one per entry done, in list order

    std::size_t FailedCount() const;
};

/**
 * The copy run: copies every entry into the target, in list order, and goes on past each one
 * that fails. Flat, files of the same name replace one another and the last in the list wins;
 * but no copy ever replaces a file that is itself one of the listed entries (by identity, so a
 * second name of the same file counts too): that entry fails instead. Nothing is written
 * through a link in the target.
 */
CopyRunResult RunCopy(const CopyRequest& request, RunProgress* progress = nullptr);

} // namespace quarrin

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
    /** Replace files of the same name that were in the target before the run, and let a later
     *  entry replace the copy of an earlier one of the same name. Without it both are kept and
     *  the entry is not copied. */
    bool ReplaceExisting = false;
};

struct CopyRunResult {
    std::vector<CopyOutcome> Outcomes; // one per entry done, in list order

    std::size_t FailedCount() const;
    /** How many copies replaced a file (one there before, or an earlier entry's copy). */
    std::size_t ReplacedCount() const;
};

/** What a copy would replace, found before it runs: the positions of the entries in the list. */
struct CopyPlan {
    std::vector<std::size_t> Existing; // whose new name holds a file that is not a listed one
    std::vector<std::size_t> SameName; // whose new name an earlier entry's copy takes first
};

/** Looks at the target as it is, writes nothing. */
CopyPlan PlanCopy(const CopyRequest& request);

/**
 * The copy run: copies every entry into the target, in list order, and goes on past each one
 * that fails. Replaces a file of the same name only as ReplaceExisting says, and never a file
 * that is itself one of the listed entries (by identity, so a second name of the same file
 * counts too): that entry fails instead. Nothing is written through a link in the target. The
 * copies are flushed to the disk in groups before they take their names, and the temporary
 * files a killed run left in a folder the run writes into are removed first.
 */
CopyRunResult RunCopy(const CopyRequest& request, RunProgress* progress = nullptr);

} // namespace quarrin

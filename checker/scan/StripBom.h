#pragma once

#include "PathText.h"
#include "RunProgress.h"

#include <string>
#include <system_error>
#include <vector>

namespace quarrin {

enum class StripResult {
    Stripped,    // the mark is gone; the rest of the file is as it was
    NoMark,      // the file does not begin with EF BB BF: left untouched
    AlreadyDone, // a name that leads to a file already stripped in this run: left untouched
    Failed,      // nothing was changed; Error says why
};

struct StripOutcome {
    StripResult Result = StripResult::Stripped;
    PathText File;
    std::error_code Error;

    /** Why it failed, in a few words; empty unless Failed. UTF-8. */
    std::string Reason() const;
};

struct StripRunResult {
    std::vector<StripOutcome> Outcomes; // one per file done, in list order

    std::size_t CountOf(StripResult result) const;
};

/**
 * Removes the UTF-8 byte-order mark from the start of the file, in place: the rest goes into a
 * temporary file beside it that keeps the file's permissions and owner and is renamed over it,
 * so the file is whole before or whole after, whatever happens. With keepBackup the old file
 * stays as NAME.bak (the same file, by a hard link). A link is followed to the file it leads
 * to, and stays a link. Only a file that begins with EF BB BF is touched.
 */
StripOutcome StripBom(const PathText& file, bool keepBackup);

/** StripBom for each file in order, going on past failures; a name that leads to a file
 *  already stripped in this run (a link to it, or the same name again) is not stripped again. */
StripRunResult RunStripBom(const std::vector<PathText>& files, bool keepBackup,
                           RunProgress* progress = nullptr);

} // namespace quarrin

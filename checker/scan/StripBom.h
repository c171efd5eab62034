#pragma once

#include "PathText.h"
#include "RunProgress.h"

#include <string>
#include <system_error>
#include <vector>

namespace quarrin {

enum class StripResult {
    Stripped,           // the mark is gone; the rest of the file is as it was
    NoMark,             // the file does not begin with EF BB BF: left untouched
    AlreadyDone,        // a name that leads to a file already stripped in this run: untouched
    ChangedMeanwhile,   // written to between its reading and its replacement: left as it is
    OwnerNotKept,       // the new file could not get the old one's owner: nothing changed
    AttributeNotKept,   // nor one of its extended attributes or ACLs: nothing changed
    PermissionsNotKept, // nor its permission bits: nothing changed
    Failed,             // nothing was changed; Error says why
};

struct StripOutcome {
    StripResult Result = StripResult::Stripped;
    PathText File;
    std::error_code Error;
    std::string Attribute; // the attribute's name for AttributeNotKept

    /** True when the file was meant to be stripped and was not. */
    bool Failed() const;
    /** Why it failed, in a few words with the system's reason; empty unless Failed(). UTF-8. */
    std::string Reason() const;
};

struct StripRunResult {
    std::vector<StripOutcome> Outcomes; // one per file done, in list order

    std::size_t CountOf(StripResult result) const;
    std::size_t FailedCount() const;
};

/**
 * Removes the UTF-8 byte-order mark from the start of the file, in place: the rest goes into a
 * temporary file beside it that takes the file's owner, extended attributes (ACLs among them)
 * and permission bits, is flushed to the disk and renamed over it, so the file is whole before
 * or whole after, whatever happens. A file written to after it was read is left as it is. With
 * keepBackup the old file stays as NAME.bak (the very file that was read, by a hard link). A
 * link is followed to the file it leads to, and stays a link. Only a file that begins with EF
 * BB BF is touched.
 */
StripOutcome StripBom(const PathText& file, bool keepBackup);

/** StripBom for each file in order, going on past failures, the files flushed to the disk in
 *  groups (one flush for many files). A name that leads to a file already stripped in this run
 *  (a link to it, or the same name again) is not stripped again. Before its first write into a
 *  folder, the run removes the temporary files that an earlier run killed there left. */
StripRunResult RunStripBom(const std::vector<PathText>& files, bool keepBackup,
                           RunProgress* progress = nullptr);

} // namespace quarrin

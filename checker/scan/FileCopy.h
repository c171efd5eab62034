#pragma once

#include "PathText.h"

#include <string>
#include <system_error>

namespace quarrin {

/** What became of one listed file in a copy. */
enum class CopyResult {
    Copied,           // the new file is a complete copy
    SourceMissing,    // the listed file is gone; nothing was written
    ListedSource,     // the new file would have replaced one of the listed files, which is kept
    FolderNotMade,    // a folder below the target could not be made
    LeadsOutOfTarget, // a link in the target would have taken the copy out of it
    CopyFailed,       // reading or writing failed; the old file of that name is as it was
};

struct CopyOutcome {
    CopyResult Result = CopyResult::Copied;
    PathText Source;
    PathText Destination;  // as given: a folder ending with a separator, or the new file's path
    std::error_code Error; // the system's reason, where it gave one

    bool Copied() const { return Result == CopyResult::Copied; }
    /** The short message of the outcome: empty after a copy, "源文件不存在" for a missing
     *  source, "复制文件时失败" for every other failure. */
    std::string Message() const;
    /** "路径：" and the source for a missing one; "oldName=", the source, " newName=" and the
     *  destination for the other failures; empty after a copy. UTF-8. */
    std::string Detail() const;
    /** Why it failed, in a few words (with the system's reason where it gave one); empty after a
     *  copy. UTF-8. */
    std::string Reason() const;
};

/**
 * Copies one file through a temporary file in the destination's folder that is renamed over
 * the new name, so an existing file of that name is replaced whole or left as it was, and a
 * link in its place is replaced, never written through. A destination that ends with a
 * separator is an existing folder, and the copy keeps the source's name there; any other
 * destination is the new file's full path. Never copies a file onto itself.
 */
CopyOutcome CopyOneFile(const PathText& source, const PathText& destination);

} // namespace quarrin

#pragma once

#include "PathText.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace quarrin {

namespace platform {
class TemporaryFile;
}

/** What became of one listed file in a copy. */
enum class CopyResult {
    Copied,            // the new file is a complete copy
    SourceMissing,     // the listed file is gone; nothing was written
    ListedSource,      // the new file would have replaced one of the listed files, which is kept
    FolderNotMade,     // a folder below the target could not be made
    LeadsOutOfTarget,  // a link in the target would have taken the copy out of it
    TargetExists,      // a file of that name was in the target before the run: kept, not copied
    SameNameAsEarlier, // an earlier listed file of the same name was copied there: kept
    AttributeNotKept,  // the copy could not take an extended attribute (or ACL) of the source
    CopyFailed,        // reading or writing failed; the old file of that name is as it was
};

/** What a copy replaced, when it replaced something. */
enum class CopyReplaced {
    Nothing,
    ExistingFile, // a file that was in the target before the run
    EarlierCopy,  // the copy of an earlier listed file of the same name, made by this run
};

struct CopyOutcome {
    CopyResult Result = CopyResult::Copied;
    PathText Source;
    PathText Destination;  // as given: a folder ending with a separator, or the new file's path
    std::error_code Error; // the system's reason, where it gave one
    std::string Attribute; // the attribute's name for AttributeNotKept
    CopyReplaced Replaced = CopyReplaced::Nothing;
    PathText ReplacedCopyOf; // for EarlierCopy: the listed file whose copy was replaced

    bool Copied() const { return Result == CopyResult::Copied; }
    /** The new file's full path: the destination, or the source's name in the destination. */
    PathText NewFile() const;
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

/** A copy written in full to its temporary file, waiting to be flushed and put in place. */
struct PreparedCopy {
    std::unique_ptr<platform::TemporaryFile> Temporary;
    std::filesystem::path NewFile;

    PreparedCopy();
    PreparedCopy(PreparedCopy&&) noexcept;
    PreparedCopy& operator=(PreparedCopy&&) noexcept;
    ~PreparedCopy();
};

/** Writes the copy into a temporary file in the new file's folder, with the source's
 *  permissions and extended attributes; false with the outcome's failure when it cannot. */
bool PrepareCopy(const PathText& source, const PathText& destination, PreparedCopy& prepared,
                 CopyOutcome& outcome);

/** Puts the flushed copy in place; false with the outcome's failure when it cannot. */
bool PutCopyInPlace(PreparedCopy& prepared, CopyOutcome& outcome);

/**
 * Copies one file through a temporary file in the destination's folder that is flushed and
 * renamed over the new name, so an existing file of that name is replaced whole or left as it
 * was, and a link in its place is replaced, never written through. A destination that ends
 * with a separator is an existing folder, and the copy keeps the source's name there; any other
 * destination is the new file's full path. Never copies a file onto itself.
 */
CopyOutcome CopyOneFile(const PathText& source, const PathText& destination);

} // namespace quarrin

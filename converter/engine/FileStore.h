#pragma once

#include "ConversionResult.h"
#include "Encoding.h"
#include "PlatformFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// Reading a file whole and putting new content under its name so that the name always
// holds either the complete old or the complete new content. The steps of a replacement
// are separate functions so that a caller may group the flushes of many files.
namespace veltran {

/** A file's whole content and the stamp of what was read. */
struct FileContent {
    FailureReason Reason = FailureReason::None;
    Bytes Content;
    FileStamp Stamp;
};

/** Reads a regular file whole (through symbolic links). */
FileContent ReadFileContent(const std::filesystem::path& path);

/** The whole content of a regular file (through symbolic links); nullopt when unreadable. */
std::optional<Bytes> ReadFileBytes(const std::filesystem::path& path);

/** Opens a regular file (through symbolic links) to be read in slices; the stamp of it. */
FailureReason OpenFileContent(const std::filesystem::path& path, SourceFile& file,
                              FileStamp& stamp);

/** The next size bytes of a file opened so; CannotRead when it ends before them. */
FailureReason ReadFileSlice(SourceFile& file, char* data, size_t size);

/** The file a name stands for: the target of a symbolic link, else the name itself. */
FailureReason ResolveFile(const std::filesystem::path& path, std::filesystem::path& file);

/**
 * Step 1: the new content written to a temporary file in the file's folder (unnamed where
 * the platform allows), with the file's owner and group, extended attributes (access
 * control lists among them) and permission bits: CannotKeepOwner or CannotKeepAttributes
 * where the user may not give it those. Nothing of it remains if it is dropped before
 * PutInPlace.
 */
FailureReason WriteTemporary(const std::filesystem::path& file, const Bytes& content,
                             std::unique_ptr<TemporaryFile>& temporary);

/** Step 1 in pieces: an empty temporary file in the file's folder (unnamed where allowed). */
FailureReason CreateTemporary(const std::filesystem::path& file,
                              std::unique_ptr<TemporaryFile>& temporary);

/** Step 1 in pieces: bytes appended to the temporary file. */
FailureReason AppendToTemporary(TemporaryFile& temporary, std::string_view bytes);

/** Step 1 in pieces, last: the file's owner and group, attributes and permission bits. */
FailureReason FinishTemporary(const std::filesystem::path& file, TemporaryFile& temporary);

/** Step 2: the temporary file's content flushed to the disk. */
FailureReason FlushTemporary(TemporaryFile& temporary);

/** ChangedDuringConversion when the file's size, time or identity differ from the stamp. */
FailureReason CheckUnchanged(const std::filesystem::path& file, const FileStamp& stamp);

/**
 * Step 3 (with keep-backup): the file as it was read becomes also name + ".bak", replacing
 * an older backup in one step. By a hard link, so the backup is the original itself, with
 * its timestamps and no second copy; where links are impossible, by a copy that keeps the
 * timestamps. ChangedDuringConversion when what the name reaches no longer matches the
 * stamp of what was read. On failure the older backup is as it was.
 */
FailureReason KeepBackup(const std::filesystem::path& file, const FileStamp& stamp);

/** Step 4: the temporary file renamed onto the file's name. */
FailureReason PutInPlace(TemporaryFile& temporary, const std::filesystem::path& file);

/** Step 5: the folder's renames made durable (best effort). */
void FlushFolder(const std::filesystem::path& file);

/** One file's new content waiting in its temporary file for its group to be put in place. */
struct PreparedReplacement {
    std::filesystem::path File; // the file itself, a symbolic link resolved
    FileStamp Stamp;            // what was read: the file must still be so when replaced
    bool KeepBackup = false;
    std::unique_ptr<TemporaryFile> Temporary;
};

/**
 * Step 1 for one file: the new content beside the file that the name stands for, left to
 * its group's flush. On failure nothing of it remains.
 */
FailureReason PrepareReplacement(const std::filesystem::path& path, const Bytes& content,
                                 bool keepBackup, const FileStamp& stamp,
                                 PreparedReplacement& prepared);

/** What became of one file of a group. */
struct ReplacementOutcome {
    FailureReason Reason = FailureReason::None;
    FileIdentity After; // the new file's identity, when it is in place
};

/**
 * Steps 2 to 5 for a group of files, as few flushes as the platform allows: the new
 * contents flushed together (one flush per file system where it can), then for each file
 * in order the checks, the backup and the rename, then one flush per folder touched. No
 * name changes before its new content is on the disk. The outcomes come in the group's
 * order; a file that fails is as it was.
 */
std::vector<ReplacementOutcome> PutGroupInPlace(std::vector<PreparedReplacement> group);

/**
 * All steps for one file: the new content under the name, the old one under name + ".bak"
 * with keepBackup. Fails with ChangedDuringConversion, leaving the file as it is, when it
 * no longer matches the stamp of what was read. A name that is a symbolic link keeps the
 * link: the file it points to is replaced and the backup goes beside that file. On failure
 * the file and its folder are as they were, except that an older backup may have been
 * replaced by the current content.
 */
FailureReason ReplaceFileContent(const std::filesystem::path& path, const Bytes& content,
                                 bool keepBackup, const FileStamp& stamp);

/**
 * Puts the bytes under the name the way a page is replaced: written whole to a temporary
 * file beside it, flushed, and renamed over the name, so that the name holds the complete
 * old or the complete new content whatever happens. A file already there keeps its owner,
 * attributes and permission bits; a new one gets those the user gives new files. A name
 * that is a symbolic link keeps the link. On failure the old file is as it was.
 */
FailureReason WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

/**
 * Removes this program's temporary files that a crash left in the folder and whose names
 * were made before the moment given (so that another run's files in progress stay, a
 * backup's link to an old original among them). Returns how many it removed.
 */
int RemoveStaleTemporaries(const std::filesystem::path& folder,
                           std::filesystem::file_time_type olderThan);

} // namespace veltran

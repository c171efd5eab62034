#pragma once

#include "PathText.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace quarrin::platform {

// The writes of the copy, the mark removal and the export, and the file identities they
// compare: the only system calls of these runs beyond std::filesystem.

/** Which file a name leads to (device and file number): two names of one file are equal. */
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Number = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const noexcept {
        return static_cast<std::size_t>(id.Number * 1000003u ^ id.Device);
    }
};

/** What must not change between reading a file and replacing it. */
struct FileStamp {
    FileIdentity Identity;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0; // modification time, nanoseconds since the epoch
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/** The identity of the file the path leads to (links followed); nothing when it has none. */
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

/** The stamp of the file the path leads to (links followed); nothing when it has none. */
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

/** A regular file open for reading, with the stamp it had when opened. */
class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    /** Opens the regular file the path leads to, without blocking on a pipe in its place; any
     *  other kind of file gives std::errc::invalid_argument. */
    std::error_code Open(const std::filesystem::path& path);
    /** Reads up to size bytes; fewer only at the end of the file. */
    std::error_code Read(std::string& bytes, std::size_t size);
    const FileStamp& Stamp() const { return stamp_; }
    const std::filesystem::path& Path() const { return path_; }

  private:
    friend class TemporaryFile;
    friend std::error_code LinkOpenFileAs(const SourceFile&, const std::filesystem::path&);

    std::filesystem::path path_;
    FileStamp stamp_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    std::uint32_t mode_ = 0;
    std::uint32_t owner_ = 0;
    std::uint32_t group_ = 0;
#endif
};

/** What of the old file the new content could not take; Error says why. */
struct KeepFailure {
    enum What { Nothing, Owner, Attribute, Permissions, Other };
    What Failed = Nothing;
    std::string Name; // the extended attribute's name when Failed is Attribute
    std::error_code Error;
    explicit operator bool() const { return Failed != Nothing; }
};

/**
 * New content on its way to a name in a folder. Where the platform allows it the file has no
 * name until it is put in place, so a crash leaves nothing behind; elsewhere it has a short
 * hidden name of this program's own (see IsTemporaryName). The destructor removes whatever was
 * not put in place.
 */
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /** Creates the file in the folder; mode is masked by the user's mask. */
    std::error_code Create(const std::filesystem::path& folder, unsigned mode = 0600);
    std::error_code Write(std::string_view bytes);
    /** Copies what is left to read of the source. */
    std::error_code CopyRestOf(SourceFile& source);
    /**
     * Gives it the source's extended attributes (its ACL among them), with keepOwner its owner
     * and group, and last its permission bits (set-user-ID, set-group-ID and sticky included).
     * Nothing is given in part: the first that cannot be kept ends it and says which.
     */
    KeepFailure KeepAttributesOf(const SourceFile& source, bool keepOwner);
    /** Flushes this file's content to the disk. */
    std::error_code Flush();
    /** Flushes everything written to the file system that holds this file: one flush for many
     *  files. std::errc::not_supported where the platform cannot; Flush each file then. */
    std::error_code FlushFileSystem();
    /** The file system it is on: files with the same key share one FlushFileSystem. */
    std::uint64_t Device() const { return device_; }
    FileIdentity Identity() const { return identity_; }
    /** Gives an unnamed file its short temporary name now, so that PutInPlaceOf is one rename
     *  (for a caller that checks the old file just before it). */
    std::error_code TakeTemporaryName();
    /** Renames it onto the name in the same folder, replacing what is there. */
    std::error_code PutInPlaceOf(const std::filesystem::path& name);

  private:
    void Discard() noexcept;

    std::filesystem::path folder_;
    std::filesystem::path name_; // empty while the file has no name
    std::uint64_t device_ = 0;
    FileIdentity identity_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

/**
 * Flushes the files to the disk with as few flushes as the platform allows: one for each file
 * system they are on, or one for each file where that is not possible. Gives each file's
 * error, in order.
 */
std::vector<std::error_code> FlushTogether(const std::vector<TemporaryFile*>& files);

/** Gives the very file the source has open a second name, replacing that name whole (a file
 *  replaced meanwhile under the source's own name is not the one linked). */
std::error_code LinkOpenFileAs(const SourceFile& source, const std::filesystem::path& name);

/** True for a name this program gives its temporary files: ".quarrin-", eight lower-case
 *  hexadecimal digits, ".tmp". */
bool IsTemporaryName(const std::filesystem::path& name);

/** Removes from the folder (not below it) this program's temporary files, left by a run that
 *  was killed, that are regular files of this user and unchanged for at least minimumAge; a
 *  younger one may belong to a run still going. Gives how many were removed. */
std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& folder,
                                      std::chrono::seconds minimumAge);

/** Steps of a write that a test may watch (see SetWriteObserver). */
enum class WriteStep {
    Prepared, // the new content of the name is complete in its temporary file
    Flushed,  // a temporary file, or the file system that holds it, has been flushed to the disk
    Renamed,  // the temporary file now has the name
};

/** Calls the observer at each step, on the thread that takes it; nothing to stop. For tests. */
void SetWriteObserver(std::function<void(WriteStep, const std::filesystem::path&)> observer);

/** Reports the step to the observer, if any. */
void ReportWriteStep(WriteStep step, const std::filesystem::path& name);

/** From here on a write past the process's file-size limit fails with its error instead of
 *  ending the program (POSIX delivers SIGXFSZ for it). */
void KeepRunningPastFileSizeLimit();

} // namespace quarrin::platform

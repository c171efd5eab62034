#pragma once

#include "Encoding.h"

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

// The few file operations the standard library cannot do: identities, unnamed
// temporaries, hard links and flushing to the disk. Everything else uses std::filesystem.
// Errors come back as std::error_code; a quota exceeded is reported as no space left.
namespace veltran {

/** Which file a name reaches (device and inode, or volume and file index). */
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

/** What a new file could not take over from the file it replaces. */
enum class OwnershipError {
    OwnerNotKept = 1,      // the owner or the group
    AttributesNotKept = 2, // an extended attribute (an access control list among them)
};

std::error_code make_error_code(OwnershipError error) noexcept;

/** What must not change between reading a file and replacing it. */
struct FileStamp {
    FileIdentity Identity;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0; // modification time, nanoseconds since the epoch
    bool operator==(const FileStamp&) const = default;
};

/** The identity and stamp of the file a name reaches (through symbolic links). */
std::error_code StampOf(const std::filesystem::path& path, FileStamp& stamp);

/**
 * When the entry under the name (not followed) last changed in any way, a new name for it
 * included: its status-change time where the platform keeps one, else its modification time.
 */
std::error_code LastChangeOf(const std::filesystem::path& path,
                             std::filesystem::file_time_type& when);

/** The identity of the file a name reaches (through symbolic links); nullopt when none. */
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) noexcept;

/**
 * Reads the whole regular file (through symbolic links) and the stamp of what was read.
 * A name that is not a regular file gives std::errc::is_a_directory (for a folder) or
 * std::errc::invalid_argument. A file that shrinks while it is read gives std::errc::io_error.
 */
std::error_code ReadWholeFile(const std::filesystem::path& path, Bytes& content, FileStamp& stamp);

/** A regular file open for reading in pieces (a large file need not be held whole). */
class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    /**
     * Opens the regular file (through symbolic links) and gives the stamp of what it reads;
     * the errors of ReadWholeFile for a name that is not a regular file.
     */
    std::error_code Open(const std::filesystem::path& path, FileStamp& stamp);
    /** Reads the next bytes, up to size; fewer only at the end of the file. */
    std::error_code Read(char* data, std::size_t size, std::size_t& read);

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

/**
 * New content on its way to a name in the folder. Where the platform allows it the file has no
 * name until it is put in place (a crash then leaves nothing behind); elsewhere it has a short
 * hidden name that TemporaryName recognises. The destructor removes whatever is not in place.
 */
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /**
     * Creates the file in the folder, readable and writable by the owner only or, when not
     * ownerOnly, with the permissions the user gives new files.
     */
    std::error_code Create(const std::filesystem::path& folder, bool ownerOnly = true);
    /** Writes all bytes at the end. */
    std::error_code Write(std::string_view bytes);
    /** Flushes the content to the disk. */
    std::error_code Flush();
    /** Starts writing the content to the disk without waiting for it (a hint; may do nothing). */
    void StartWriteBack() noexcept;
    /**
     * Flushes to the disk everything written to the file system that holds this file, this
     * file's content included: one flush for many files. std::errc::not_supported where the
     * platform cannot; each file must then be flushed alone.
     */
    std::error_code FlushFileSystem();
    /**
     * Gives it the owner and group, the extended attributes (access control lists among
     * them) and the permission bits of another, and learns its own identity, which it keeps
     * under any name. OwnershipError::OwnerNotKept or AttributesNotKept when the user may
     * not give it what the other has.
     */
    std::error_code TakeOwnershipOf(const std::filesystem::path& original);
    /** The identity learnt by TakeOwnershipOf. */
    FileIdentity Identity() const { return identity_; }
    /** Renames the file onto the name in the same folder, replacing what is there. */
    std::error_code PutInPlaceOf(const std::filesystem::path& name);

  private:
    void Discard() noexcept;
    std::error_code TakeAttributesOf(const std::filesystem::path& original);

    std::filesystem::path folder_;
    std::filesystem::path name_; // empty while the file has no name
    FileIdentity identity_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

/**
 * Files about to lose their last name, held open so that freeing their blocks happens
 * when they are released, many at once on several threads, instead of inside each rename
 * (on some disks freeing waits milliseconds for the device). A crash releases them too:
 * nothing is left behind. Where the platform cannot hold a file so, it does nothing.
 */
class ReplacedFiles {
  public:
    ReplacedFiles() = default;
    ~ReplacedFiles();
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    /** Holds the file now under the name, if there is one (best effort). */
    void Hold(const std::filesystem::path& name) noexcept;
    /** Releases every file held. */
    void ReleaseAll() noexcept;
    std::size_t Count() const { return held_.size(); }

  private:
    std::vector<int> held_;
};

/**
 * A fresh short hidden name in the folder (".veltran-" and 8 hexadecimal digits), the same
 * length whatever the files' names, so that names up to the file system's limit convert.
 */
std::filesystem::path TemporaryName(const std::filesystem::path& folder);

/** True for a name TemporaryName gives (or an earlier version of the program used). */
bool IsTemporaryName(const std::filesystem::path& name);

/** A second name for an existing file; fails where the file system has no links. */
std::error_code HardLink(const std::filesystem::path& existing, const std::filesystem::path& link);

/** True when a hard link failed because links are impossible there (so a copy must do). */
bool LinksImpossible(std::error_code error);

/**
 * Copies the file to a new name with its permission bits and its access and modification
 * times, flushed to the disk; copied gets the stamp of the file copied, taken after the
 * copy. On failure the new name does not exist.
 */
std::error_code CopyKeepingTimes(const std::filesystem::path& from, const std::filesystem::path& to,
                                 FileStamp& copied);

/** Makes the folder's latest renames durable where the platform needs that (best effort). */
void FlushFolderToDisk(const std::filesystem::path& folder);

/**
 * For a program's start: the limit of open descriptors raised as far as the system lets
 * this user (the soft limit to the hard one), for runs over many files (best effort).
 */
void RaiseOpenFileLimit() noexcept;

/** How many more descriptors the process may open now; nullopt where nothing limits them. */
std::optional<std::size_t> DescriptorsLeft() noexcept;

/**
 * For a program's start: a write past the file size limit then fails with its error
 * (file too large) instead of ending the program, so the other files are still tried.
 */
void IgnoreFileSizeLimitSignal() noexcept;

/** The folder of the running program's executable; empty when the platform does not say. */
std::filesystem::path ProgramFolder() noexcept;

} // namespace veltran

template <> struct std::is_error_code_enum<veltran::OwnershipError> : std::true_type {};

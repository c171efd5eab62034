/*
 * Reads a source file whole, and writes its replacement into a new temporary file in the same
 * folder that is later renamed over the original's name, on both Windows and POSIX systems. A
 * TemporaryFile is used in this order: Create, Write, Flush, TakeOwnershipOf, then PutInPlaceOf.
 * Discard, which the destructor also runs, deletes whatever temporary name is still held.
 * FileStamp ties the pieces together: it records the device and file number, the size and the
 * modification time of a file, which lets callers tell whether a file changed or is the same file.
 * Alongside are hard links, copies that keep their times, folder flushes, and descriptor limits.
 * ReplacedFiles keeps descriptors of replaced files open and later closes them all across a pool
 * of threads.
 */
#include "PlatformFile.h"

#include "TaskThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <new>
#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

namespace veltran {
namespace fs = std::filesystem;

namespace {

// IsTemporaryName knows the current temporaries by this prefix followed by exactly TemporaryDigits
// lowercase hex digits, so such a name is always 17 characters long.
constexpr std::string_view TemporaryPrefix = ".veltran-";
// Each digit uses 4 bits of one 64-bit random draw, so a name carries 32 random bits.
constexpr size_t TemporaryDigits = 8;

// Only lowercase digits are accepted, the same set as the Hex table in TemporaryName; empty text
// is rejected.
bool IsHexDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// ".NAME.veltran-N.tmp" and ".NAME.backup-N.tmp": what earlier versions left after a crash.
bool IsEarlierTemporaryName(std::string_view name) {
    constexpr std::string_view Suffix = ".tmp";
    // The size test comes first so that front() is never called on an empty name.
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(Suffix)) {
        return false;
    }
    name.remove_suffix(Suffix.size());
    // For example, ".page.veltran-12.tmp" becomes ".page.veltran-12"; the text after the last dash
    // is "12", which is all digits and at most 9 of them, so checking goes on with
    // ".page.veltran".
    const size_t dash = name.rfind('-');
    if (dash == std::string_view::npos || !IsDigits(name.substr(dash + 1)) ||
        name.size() - dash - 1 > 9) {
        return false;
    }
    name = name.substr(0, dash);
    for (const std::string_view purpose : {".veltran", ".backup"}) {
        // The name must be longer than the purpose plus one character, so the leading dot and at
        // least one character of NAME are present; ".veltran-3.tmp" alone is rejected.
        if (name.ends_with(purpose) && name.size() > purpose.size() + 1) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Maps OwnerNotKept to its own message and every other value to the attributes message.
class OwnershipCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "ownership"; }
    std::string message(int value) const override {
        return static_cast<OwnershipError>(value) == OwnershipError::OwnerNotKept
                   ? "cannot keep the owner"
                   : "cannot keep the attributes";
    }
};

} // namespace

// The function-local static gives one category object for the program, so error codes made on
// different calls compare equal by category. The returns in TakeAttributesOf and TakeOwnershipOf
// turn an OwnershipError into a std::error_code through this function.
std::error_code make_error_code(OwnershipError error) noexcept {
    static const OwnershipCategory category;
    return {static_cast<int>(error), category};
}

fs::path TemporaryName(const fs::path& folder) {
    // The generator is per thread and seeded once, so threads never share its state or need a
    // lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    constexpr char Hex[] = "0123456789abcdef";
    std::string name(TemporaryPrefix);
    std::uint64_t bits = random();
    // Digits come from the low 4 bits first: bits ending in 0x3fa give "af3…". A collision is
    // possible, which is why the callers retry with new names.
    for (size_t i = 0; i < TemporaryDigits; ++i, bits >>= 4) {
        name += Hex[bits & 0xF];
    }
    return folder / name;
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) noexcept {
    FileStamp stamp;
    // A nonzero error code from StampOf means failure; only the device and file number are
    // returned.
    if (StampOf(path, stamp)) {
        return std::nullopt;
    }
    return stamp.Identity;
}

bool IsTemporaryName(const fs::path& name) {
    // As UTF-8, which every name converts to without failing.
    const std::u8string text = name.filename().u8string();
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    if (view.size() == TemporaryPrefix.size() + TemporaryDigits &&
        view.starts_with(TemporaryPrefix) && IsHexDigits(view.substr(TemporaryPrefix.size()))) {
        return true;
    }
    return IsEarlierTemporaryName(view);
}

#ifdef _WIN32

namespace {

// This must run straight after the failing call, before another API call replaces the thread's
// last error.
std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

std::int64_t FileTimeNs(const FILETIME& time) {
    // 100-ns ticks; the epoch does not matter as long as it is the same on both readings.
    return static_cast<std::int64_t>((std::uint64_t(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime) *
           100;
}

std::error_code StampOfHandle(HANDLE file, FileStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
        return LastError();
    }
    // The volume serial and the 64-bit file index play the part that st_dev and st_ino play on
    // POSIX.
    stamp.Identity = {info.dwVolumeSerialNumber,
                      (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    stamp.Size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    stamp.ModifiedNs = FileTimeNs(info.ftLastWriteTime);
    return {};
}

HANDLE OpenForReading(const fs::path& path) {
    // Delete sharing is not granted, so while this handle is open, an attempt from elsewhere to
    // delete or rename the file fails.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

std::error_code StampOf(const fs::path& path, FileStamp& stamp) {
    // Access 0 asks only for metadata, and backup semantics lets the call open a folder as well as
    // a file.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    const std::error_code error = StampOfHandle(file, stamp);
    CloseHandle(file);
    return error;
}

SourceFile::~SourceFile() {
    if (handle_) {
        CloseHandle(handle_);
    }
}

std::error_code SourceFile::Open(const fs::path& path, FileStamp& stamp) {
    std::error_code error;
    // If the check itself fails it returns false, and the open below then reports its own error.
    if (fs::is_directory(path, error)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    // The handle is stored before stamping, so the destructor closes it even when StampOfHandle
    // fails.
    handle_ = file;
    return StampOfHandle(file, stamp);
}

std::error_code SourceFile::Read(char* data, size_t size, size_t& read) {
    read = 0;
    while (read < size) {
        // ReadFile takes a DWORD count, so requests are capped at 1 GiB each; a 3 GiB read takes
        // three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - read, 1u << 30));
        DWORD done = 0;
        if (!ReadFile(handle_, data + read, chunk, &done, nullptr)) {
            return LastError();
        }
        // Zero bytes means end of file. read is then below size, which ReadWholeFile treats as a
        // file cut short.
        if (done == 0) {
            return {};
        }
        read += done;
    }
    return {};
}

TemporaryFile::~TemporaryFile() {
    Discard();
}

void TemporaryFile::Discard() noexcept {
    if (handle_) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
    if (!name_.empty()) {
        DeleteFileW(name_.c_str());
        name_.clear();
    }
}

// ownerOnly is not used here. CREATE_NEW fails with ERROR_FILE_EXISTS on a taken name, so up to 8
// random names are tried before file_exists is returned; any other error ends the attempts at
// once.
std::error_code TemporaryFile::Create(const fs::path& folder, bool) {
    folder_ = folder;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path name = TemporaryName(folder);
        // Share mode 0 keeps any other opener out while the content is written. The hidden
        // attribute is cleared again in PutInPlaceOf.
        HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = file;
            name_ = name;
            return {};
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return LastError();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code TemporaryFile::Write(std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!WriteFile(handle_, bytes.data() + written, chunk, &done, nullptr)) {
            return LastError();
        }
        written += done;
    }
    return {};
}

std::error_code TemporaryFile::Flush() {
    return FlushFileBuffers(handle_) ? std::error_code() : LastError();
}

void TemporaryFile::StartWriteBack() noexcept {
    // The cache manager writes back lazily; there is no call to start it for one file.
}

std::error_code TemporaryFile::FlushFileSystem() {
    // Flushing a volume needs administrator rights.
    return std::make_error_code(std::errc::not_supported);
}

// The identity is read from the open handle so that callers can recognize the file after it takes
// the original's name.
std::error_code TemporaryFile::TakeOwnershipOf(const fs::path&) {
    // A new file takes the folder's inherited access rules; there is nothing to copy.
    FileStamp stamp;
    const std::error_code error = StampOfHandle(handle_, stamp);
    identity_ = stamp.Identity;
    return error;
}

std::error_code TemporaryFile::PutInPlaceOf(const fs::path& name) {
    // The handle was opened without delete sharing and must be closed before the move.
    CloseHandle(handle_);
    handle_ = nullptr;
    // Drops the hidden attribute, so the file does not stay hidden under the page's name.
    SetFileAttributesW(name_.c_str(), FILE_ATTRIBUTE_NORMAL);
    // REPLACE_EXISTING overwrites the original, and WRITE_THROUGH returns only once the move has
    // been flushed. On failure name_ is kept, so Discard deletes the temporary.
    if (!MoveFileExW(name_.c_str(), name.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return LastError();
    }
    name_.clear();
    return {};
}

std::error_code HardLink(const fs::path& existing, const fs::path& link) {
    // CreateHardLinkW takes the new name first, the reverse of this function's parameters.
    return CreateHardLinkW(link.c_str(), existing.c_str(), nullptr) ? std::error_code()
                                                                    : LastError();
}

// Picks out the errors that mean no link can be made on this volume or for this file, as opposed
// to other failures.
bool LinksImpossible(std::error_code error) {
    return error.value() == ERROR_NOT_SUPPORTED || error.value() == ERROR_INVALID_FUNCTION ||
           error.value() == ERROR_TOO_MANY_LINKS || error.value() == ERROR_NOT_SAME_DEVICE;
}

std::error_code CopyKeepingTimes(const fs::path& from, const fs::path& to, FileStamp& copied) {
    // CopyFile carries the attributes and the modification time over.
    if (!CopyFileW(from.c_str(), to.c_str(), TRUE)) {
        return LastError();
    }
    // The source is stamped after the copy, so the stamp describes what was copied. On any later
    // failure the target is deleted, so no copy that was not flushed remains.
    if (const std::error_code error = StampOf(from, copied)) {
        DeleteFileW(to.c_str());
        return error;
    }
    HANDLE file = CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = file != INVALID_HANDLE_VALUE && FlushFileBuffers(file);
    const std::error_code error = flushed ? std::error_code() : LastError();
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    if (error) {
        DeleteFileW(to.c_str());
    }
    return error;
}

void FlushFolderToDisk(const fs::path&) {
    // NTFS journals renames; there is no folder handle to flush.
}

ReplacedFiles::~ReplacedFiles() = default;

void ReplacedFiles::Hold(const fs::path&) noexcept {
    // An open handle would stop the rename (no FILE_SHARE_DELETE by other openers).
}

void ReplacedFiles::ReleaseAll() noexcept {}

void IgnoreFileSizeLimitSignal() noexcept {
    // Windows has no such signal: a write past a quota fails with its error.
}

fs::path ProgramFolder() noexcept {
    try {
        // GetModuleFileNameW returns the buffer size when the name was cut short, so the buffer
        // doubles (260, then 520…) until the length fits.
        std::wstring name(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
            if (length == 0) {
                return {};
            }
            if (length < name.size()) {
                name.resize(length);
                return fs::path(name).parent_path();
            }
            name.resize(name.size() * 2);
        }
    } catch (const std::exception&) {
        return {};
    }
}

void RaiseOpenFileLimit() noexcept {
    // Handles have no limit of this kind.
}

std::optional<std::size_t> DescriptorsLeft() noexcept {
    return std::nullopt;
}

// On Windows the last write time stands in for a status change.
std::error_code LastChangeOf(const fs::path& path, fs::file_time_type& when) {
    std::error_code error;
    when = fs::last_write_time(path, error);
    return error;
}

#else

namespace {

std::error_code Errno() {
    // A quota is a disk that is full for this user.
    return {errno == EDQUOT ? ENOSPC : errno, std::generic_category()};
}

FileStamp StampOfStat(const struct stat& status) {
    FileStamp stamp;
    stamp.Identity = {static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
    stamp.Size = static_cast<std::uint64_t>(status.st_size);
    // Whole seconds scaled to ns plus the ns part: tv_sec 2 and tv_nsec 5 give 2000000005.
    stamp.ModifiedNs =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return stamp;
}

std::error_code WriteAll(int fd, const char* data, size_t size) {
    size_t written = 0;
    while (written < size) {
        // A write of 0 bytes on a nonzero request becomes io_error instead of looping forever.
        // EINTR simply retries.
        const ssize_t done = ::write(fd, data + written, size - written);
        if (done > 0) {
            written += static_cast<size_t>(done);
        } else if (done < 0 && errno == EINTR) {
            continue;
        } else {
            return done < 0 ? Errno() : std::make_error_code(std::errc::io_error);
        }
    }
    return {};
}

// Reads up to size bytes; fewer only at the end of the file.
std::error_code ReadAll(int fd, char* data, size_t size, size_t& read) {
    // EINTR retries the read; 0 ends it early with no error, and read then says how much arrived.
    read = 0;
    while (read < size) {
        const ssize_t done = ::read(fd, data + read, size - read);
        if (done > 0) {
            read += static_cast<size_t>(done);
        } else if (done == 0) {
            return {};
        } else if (errno != EINTR) {
            return Errno();
        }
    }
    return {};
}

// Closes its descriptor on scope exit. Copying is deleted so two objects never close the same
// descriptor, and a failed open (-1) tests false.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

} // namespace

#ifdef __linux__

// The names of a file's extended attributes, each ended by a NUL; empty where the file
// system has none.
std::error_code AttributeNames(const char* path, int fd, std::string& names) {
    for (;;) {
        // A null path means the open descriptor is used instead. A call with size 0 asks for the
        // length, a second call fetches the list, and ERANGE repeats both. ENOTSUP gives an empty
        // list and no error.
        const ssize_t size = path ? ::listxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? std::error_code() : Errno();
        }
        names.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = path ? ::listxattr(path, names.data(), names.size())
                                 : ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            return {};
        }
        if (errno != ERANGE) { // else it grew meanwhile
            return Errno();
        }
    }
}

std::error_code AttributeValue(const char* path, int fd, const char* name, std::string& value) {
    for (;;) {
        // The same two-step read as AttributeNames, but a file system without attributes is
        // reported as an error here.
        const ssize_t size =
            path ? ::getxattr(path, name, nullptr, 0) : ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) {
            return Errno();
        }
        value.assign(static_cast<size_t>(size), '\0');
        const ssize_t got = path ? ::getxattr(path, name, value.data(), value.size())
                                 : ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return {};
        }
        if (errno != ERANGE) {
            return Errno();
        }
    }
}

std::vector<std::string_view> SplitNames(std::string_view names) {
    // Each entry ends at a NUL, so the last NUL leaves no empty entry: "user.a\0security.x\0"
    // gives two. The views point into names, which must outlive them.
    std::vector<std::string_view> split;
    for (size_t end = 0; (end = names.find('\0')) != std::string_view::npos;
         names.remove_prefix(end + 1)) {
        split.push_back(names.substr(0, end));
    }
    return split;
}

#endif

std::error_code StampOf(const fs::path& path, FileStamp& stamp) {
    struct stat status {};
    // stat follows symbolic links, so the stamp describes the target.
    if (::stat(path.c_str(), &status) != 0) {
        return Errno();
    }
    stamp = StampOfStat(status);
    return {};
}

SourceFile::~SourceFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::error_code SourceFile::Open(const fs::path& path, FileStamp& stamp) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; such a file is then rejected
    // as not regular. On later errors fd_ stays set and the destructor closes it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
        return Errno();
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        return Errno();
    }
    if (S_ISDIR(status.st_mode)) {
        return std::make_error_code(std::errc::is_a_directory);
    }
    if (!S_ISREG(status.st_mode)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    if (status.st_size < 0) {
        return std::make_error_code(std::errc::file_too_large);
    }
    stamp = StampOfStat(status);
    return {};
}

std::error_code SourceFile::Read(char* data, size_t size, size_t& read) {
    return ReadAll(fd_, data, size, read);
}

TemporaryFile::~TemporaryFile() {
    Discard();
}

void TemporaryFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!name_.empty()) {
        ::unlink(name_.c_str());
        name_.clear();
    }
}

std::error_code TemporaryFile::Create(const fs::path& folder, bool ownerOnly) {
    folder_ = folder;
    // ownerOnly gives 0600; otherwise 0666, reduced by the process's mask.
    const mode_t mode = ownerOnly ? 0600 : 0666; // the latter less the user's mask
#ifdef O_TMPFILE
    // An unnamed file gets its name through /proc; a system without it (a bare chroot)
    // takes the short name from the start.
    static const bool procAvailable = ::access("/proc/self/fd", X_OK) == 0;
    // procAvailable is computed once per process by the static initializer.
    if (procAvailable) {
        // O_TMPFILE creates a file with no name in the folder. name_ stays empty, which
        // PutInPlaceOf takes as the sign to give the file a name by linking it.
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            return {};
        }
        // File systems without unnamed files say so in one of these ways; other errors
        // (no permission, no space) would stop a named file as well.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return Errno();
        }
    }
#endif
    // Fallback with named files. O_EXCL fails with EEXIST on a taken name, and up to 8 names are
    // tried.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path name = TemporaryName(folder);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            name_ = name;
            return {};
        }
        if (errno != EEXIST) {
            return Errno();
        }
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code TemporaryFile::Write(std::string_view bytes) {
    return WriteAll(fd_, bytes.data(), bytes.size());
}

std::error_code TemporaryFile::Flush() {
    return ::fsync(fd_) == 0 ? std::error_code() : Errno();
}

// Offset 0 and count 0 cover the whole file. The write-back is only started here, without waiting
// for it to finish.
void TemporaryFile::StartWriteBack() noexcept {
#ifdef __linux__
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

std::error_code TemporaryFile::FlushFileSystem() {
#ifdef __linux__
    // syncfs flushes the whole file system that holds the file, not just this file.
    return ::syncfs(fd_) == 0 ? std::error_code() : Errno();
#else
    return std::make_error_code(std::errc::not_supported);
#endif
}

std::error_code TemporaryFile::TakeAttributesOf(const fs::path& original) {
#ifdef __linux__
    // Both name lists are read before any change, and a failure in either reports
    // AttributesNotKept.
    std::string originalNames;
    std::string ownNames;
    if (AttributeNames(original.c_str(), -1, originalNames) ||
        AttributeNames(nullptr, fd_, ownNames)) {
        return OwnershipError::AttributesNotKept;
    }
    const std::vector<std::string_view> wanted = SplitNames(originalNames);
    std::string value;
    std::string own;
    for (const std::string_view name : wanted) {
        const std::string key(name);
        if (AttributeValue(original.c_str(), -1, key.c_str(), value)) {
            return OwnershipError::AttributesNotKept;
        }
        // Set only where it differs: a security label the file got already may be one the
        // user could not set.
        if (!AttributeValue(nullptr, fd_, key.c_str(), own) && own == value) {
            continue;
        }
        // Flags 0 create the attribute or replace its current value.
        if (::fsetxattr(fd_, key.c_str(), value.data(), value.size(), 0) != 0) {
            return OwnershipError::AttributesNotKept;
        }
    }
    // What the new file got from its folder alone (a default access control list) goes.
    for (const std::string_view name : SplitNames(ownNames)) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) {
            continue;
        }
        const std::string key(name);
        // ENODATA means the attribute is already gone. security.* attributes the process may not
        // remove are left without an error.
        if (::fremovexattr(fd_, key.c_str()) != 0 && errno != ENODATA &&
            !key.starts_with("security.")) {
            return OwnershipError::AttributesNotKept;
        }
    }
#else
    (void)original;
#endif
    return {};
}

std::error_code TemporaryFile::TakeOwnershipOf(const fs::path& original) {
    // Both files are stat'ed before any change. identity_ is recorded from the descriptor, which
    // keeps the same device and file number across the later rename.
    struct stat owner {};
    struct stat self {};
    if (::stat(original.c_str(), &owner) != 0 || ::fstat(fd_, &self) != 0) {
        return Errno();
    }
    identity_ = {static_cast<std::uint64_t>(self.st_dev), static_cast<std::uint64_t>(self.st_ino)};
    // Each call only where something differs: most files are the user's own.
    if ((owner.st_uid != self.st_uid || owner.st_gid != self.st_gid) &&
        ::fchown(fd_, owner.st_uid, owner.st_gid) != 0) {
        // Another owner, or a group the user is not a member of: the new file would change
        // who may read and write the page.
        return OwnershipError::OwnerNotKept;
    }
    // Attributes are copied after the owner and before the mode, the order the comment below
    // depends on.
    if (const std::error_code error = TakeAttributesOf(original)) {
        return error;
    }
    // Last: changing the owner may clear set-user-ID bits, and an access control list
    // sets the group bits to its mask.
    if (::fstat(fd_, &self) != 0) {
        return Errno();
    }
    // 07777 covers the permission bits together with the set-user-ID, set-group-ID and sticky
    // bits.
    if ((owner.st_mode & 07777) == (self.st_mode & 07777)) {
        return {};
    }
    return ::fchmod(fd_, owner.st_mode & 07777) == 0 ? std::error_code() : Errno();
}

std::error_code TemporaryFile::PutInPlaceOf(const fs::path& name) {
    if (name_.empty()) {
        // The unnamed file gets a short name only for the instant before the rename.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        // AT_SYMLINK_FOLLOW makes linkat link the file that the /proc entry points to, which is
        // how an unnamed file gets a name. Up to 8 random names are tried.
        for (int attempt = 0; attempt < 8 && name_.empty(); ++attempt) {
            const fs::path candidate = TemporaryName(folder_);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) ==
                0) {
                name_ = candidate;
            } else if (errno != EEXIST) {
                return Errno();
            }
        }
        if (name_.empty()) {
            return std::make_error_code(std::errc::file_exists);
        }
    }
    // rename replaces the target's name in one step within a file system. On failure name_ is
    // kept, so Discard unlinks the temporary name.
    if (::rename(name_.c_str(), name.c_str()) != 0) {
        return Errno();
    }
    name_.clear();
    return {};
}

std::error_code HardLink(const fs::path& existing, const fs::path& link) {
    // link fails when the link's name already exists.
    return ::link(existing.c_str(), link.c_str()) == 0 ? std::error_code() : Errno();
}

bool LinksImpossible(std::error_code error) {
    // FAT and similar say EPERM; a file at its link limit says EMLINK.
    switch (error.value()) {
    case EPERM:
    case EMLINK:
    case EXDEV:
    case ENOSYS:
    case EOPNOTSUPP:
        // The category check makes sure these numbers are read as POSIX errors and not as another
        // category's values.
        return error.category() == std::generic_category();
    default:
        return false;
    }
}

std::error_code CopyKeepingTimes(const fs::path& from, const fs::path& to, FileStamp& copied) {
    // The copy is created with O_EXCL and the source's permission bits, so an existing file is
    // never overwritten.
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (!source) {
        return Errno();
    }
    struct stat status {};
    if (::fstat(source.get(), &status) != 0) {
        return Errno();
    }
    const Descriptor copy(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777));
    if (!copy) {
        return Errno();
    }
    std::error_code error;
    std::string buffer(size_t{1} << 20, '\0');
    // Reading goes on only while a read filled the whole 1 MiB buffer. A 2.5 MiB file takes reads
    // of 1, 1 and 0.5 MiB; an exactly 1 MiB file ends with a read of 0 bytes, and 0 bytes are
    // written.
    for (size_t read = buffer.size(); !error && read == buffer.size();) {
        error = ReadAll(source.get(), buffer.data(), buffer.size(), read);
        if (!error) {
            error = WriteAll(copy.get(), buffer.data(), read);
        }
    }
    if (!error) {
        // The result of fchown is ignored: where the process may not change the owner, the copy
        // keeps the process's owner.
        [[maybe_unused]] const int ignored = ::fchown(copy.get(), status.st_uid, status.st_gid);
        // Sets both the access time and the modification time back to the source's, then fsync
        // makes the copy durable before it is stamped.
        const timespec times[2] = {status.st_atim, status.st_mtim};
        if (::fchmod(copy.get(), status.st_mode & 07777) != 0 ||
            ::futimens(copy.get(), times) != 0 || ::fsync(copy.get()) != 0) {
            error = Errno();
        }
    }
    // After the copy: a change made while it read shows in the stamp.
    struct stat after {};
    if (!error && ::fstat(source.get(), &after) != 0) {
        error = Errno();
    }
    if (!error) {
        copied = StampOfStat(after);
    }
    if (error) {
        ::unlink(to.c_str());
    }
    return error;
}

void FlushFolderToDisk(const fs::path& folder) {
    // fsync on the folder makes a rename or link within it durable. A folder that cannot be opened
    // is skipped silently.
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory) {
        ::fsync(directory.get());
    }
}

ReplacedFiles::~ReplacedFiles() {
    ReleaseAll();
}

void ReplacedFiles::Hold(const fs::path& name) noexcept {
    try {
        // Reserving first means the push_back below cannot throw inside this noexcept function. On
        // bad_alloc the file is simply not held.
        held_.reserve(held_.size() + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    // A path-only descriptor keeps the file without reading it or counting as a use.
#ifdef O_PATH
    const int fd = ::open(name.c_str(), O_PATH | O_CLOEXEC);
#else
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
#endif
    if (fd >= 0) {
        held_.push_back(fd);
    }
}

namespace {

// The total includes the calling thread, so the pool has 15 threads.
constexpr size_t ReleasingThreads = 16;

// Kept for the life of the program: starting threads for every few dozen files cost more
// than the freeing itself on disks that free quickly.
TaskThreads& Releasers() {
    static TaskThreads releasers(ReleasingThreads - 1);
    return releasers;
}

} // namespace

void ReplacedFiles::ReleaseAll() noexcept {
    // The shared atomic counter hands each index to exactly one thread, so every descriptor is
    // closed once.
    std::atomic<size_t> next{0};
    const auto release = [&]() noexcept {
        for (size_t i = next++; i < held_.size(); i = next++) {
            ::close(held_[i]);
        }
    };
    std::vector<std::future<void>> helpers;
    try {
        // Helpers number the smaller of 16 and the file count, less one: 5 files give 4 helpers
        // plus the caller, and 1 file gives none.
        while (helpers.size() + 1 < std::min(ReleasingThreads, held_.size())) {
            helpers.push_back(Releasers().Run(release));
        }
    } catch (const std::exception&) {
        // Fewer helpers: the same work, taking longer.
    }
    release();
    // All helpers must finish before held_ is cleared and before next and release go out of scope,
    // since the helpers use them by reference.
    for (std::future<void>& helper : helpers) {
        helper.wait();
    }
    held_.clear();
}

void IgnoreFileSizeLimitSignal() noexcept {
    // Left at its default, SIGXFSZ ends the process on a write past the size limit. Ignored, the
    // write fails with EFBIG, which WriteAll returns.
    std::signal(SIGXFSZ, SIG_IGN);
}

fs::path ProgramFolder() noexcept {
    try {
        std::error_code error;
        // /proc/self/exe is the link to the running program; where it cannot be read, an empty
        // path is returned.
        const fs::path self = fs::read_symlink("/proc/self/exe", error);
        return error ? fs::path() : self.parent_path();
    } catch (const std::exception&) {
        return {};
    }
}

void RaiseOpenFileLimit() noexcept {
    rlimit limit{};
    // Only the soft limit is raised, up to the hard limit; a failure of setrlimit is ignored.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::optional<std::size_t> DescriptorsLeft() noexcept {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    // Those open now, where the system lists them; else a few, for the standard streams
    // and what a library keeps open.
    std::size_t open = 16;
    std::error_code error;
    if (fs::directory_iterator listing("/proc/self/fd", error); !error) {
        open = 0;
        for (; !error && listing != fs::directory_iterator(); listing.increment(error)) {
            ++open;
        }
    }
    const auto soft = static_cast<std::size_t>(
        std::min<rlim_t>(limit.rlim_cur, std::numeric_limits<std::size_t>::max()));
    // For example, a soft limit of 1024 with 40 entries listed gives 984. A count at or above the
    // limit gives 0.
    return soft > open ? soft - open : 0;
}

std::error_code LastChangeOf(const fs::path& path, fs::file_time_type& when) {
    struct stat status {};
    // lstat reads a symbolic link itself, not its target. Its status change time is converted to
    // file_clock through system_clock.
    if (::lstat(path.c_str(), &status) != 0) {
        return Errno();
    }
    // Linking a name to a file changes its status, not its contents.
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_ctim.tv_sec) +
            std::chrono::nanoseconds(status.st_ctim.tv_nsec)));
    when = fs::file_time_type(std::chrono::file_clock::from_sys(changed));
    return {};
}

#endif

// The buffer is sized from the stamp taken at open, and only that many bytes are read, even if the
// file grows afterwards.
std::error_code ReadWholeFile(const fs::path& path, Bytes& content, FileStamp& stamp) {
    SourceFile file;
    if (const std::error_code error = file.Open(path, stamp)) {
        return error;
    }
    // A size above the buffer's max_size is reported as file_too_large instead of attempting the
    // allocation.
    if (stamp.Size > content.max_size()) {
        return std::make_error_code(std::errc::file_too_large);
    }
    content.assign(static_cast<size_t>(stamp.Size), '\0');
    size_t read = 0;
    if (const std::error_code error = file.Read(content.data(), content.size(), read)) {
        return error;
    }
    // A file cut short while it was read must not be taken for its whole content.
    return read == content.size() ? std::error_code() : std::make_error_code(std::errc::io_error);
}

} // namespace veltran

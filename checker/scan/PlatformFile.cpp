/*
 * Supports replacing a file through a temporary sibling, on Windows and on POSIX systems. A
 * SourceFile opens the original, accepting only a regular file, and records its identity, size and
 * modification time. A TemporaryFile is created in the same folder, filled by Write and
 * CopyRestOf, given the source's owner, extended attributes and mode by KeepAttributesOf, flushed,
 * and then renamed over the real name by PutInPlaceOf. FlushTogether flushes several temporaries
 * by device, and an optional observer is told of each flush and rename. Leftovers are recognised
 * by their fixed name pattern and removed by RemoveLeftoverTemporaries.
 */
#include "PlatformFile.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace quarrin::platform {

namespace fs = std::filesystem;

namespace {

// A temporary name is these 9 characters, 8 lowercase hex digits and these 4 characters, 21 in
// all; IsTemporaryName accepts only that exact shape.
constexpr std::string_view TemporaryPrefix = ".quarrin-";
constexpr std::string_view TemporarySuffix = ".tmp";
constexpr int TemporaryDigits = 8;

// Short and of fixed length, so that a name near the file system's limit still gets one, and
// recognisable as the checker's own.
fs::path TemporaryName(const fs::path& folder) {
    // One generator per thread, seeded once, so threads making names never share its state.
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char Digits[] = "0123456789abcdef";
    std::string name(TemporaryPrefix);
    std::uint64_t bits = random();
    // The low 32 bits are used four at a time, least significant first; bits ending in 0x3a give
    // "a3" as the first two digits.
    for (int i = 0; i < TemporaryDigits; ++i, bits >>= 4)
        name += Digits[bits & 15];
    name += TemporarySuffix;
    return folder / name;
}

// Guards observer, which any thread may set or call.
std::mutex observerLock;
std::function<void(WriteStep, const fs::path&)> observer;

} // namespace

bool IsTemporaryName(const fs::path& name) {
    const std::string text = name.filename().string();
    if (text.size() != TemporaryPrefix.size() + TemporaryDigits + TemporarySuffix.size() ||
        !text.starts_with(TemporaryPrefix) || !text.ends_with(TemporarySuffix))
        return false;
    for (std::size_t i = TemporaryPrefix.size(); i < TemporaryPrefix.size() + TemporaryDigits;
         ++i) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

void SetWriteObserver(std::function<void(WriteStep, const fs::path&)> watcher) {
    const std::lock_guard lock(observerLock);
    observer = std::move(watcher);
}

void ReportWriteStep(WriteStep step, const fs::path& name) {
    // The watcher is copied under the lock and called outside it, so a watcher that calls
    // SetWriteObserver does not deadlock, and a replacement made meanwhile does not affect the
    // call in progress.
    std::function<void(WriteStep, const fs::path&)> watcher;
    {
        const std::lock_guard lock(observerLock);
        watcher = observer;
    }
    if (watcher)
        watcher(step, name);
}

std::vector<std::error_code> FlushTogether(const std::vector<TemporaryFile*>& files) {
    std::vector<std::error_code> errors(files.size());
    // A single file is simply flushed, with no grouping by device.
    if (files.size() == 1) {
        errors[0] = files[0]->Flush();
        return errors;
    }
    // One flush of each file system; where that cannot be done, each file alone.
    std::map<std::uint64_t, std::vector<std::size_t>> byDevice;
    for (std::size_t i = 0; i < files.size(); ++i)
        byDevice[files[i]->Device()].push_back(i);
    for (const auto& [device, members] : byDevice) {
        // One file-system flush, made through the first member, serves every member on that
        // device; where it is not supported each member is flushed alone, and any other result is
        // shared by all of them.
        const std::error_code error = files[members.front()]->FlushFileSystem();
        for (std::size_t i : members)
            errors[i] = error == std::errc::not_supported ? files[i]->Flush() : error;
    }
    return errors;
}

#ifdef _WIN32

namespace {

std::error_code LastError() {
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// Returns an empty identity on failure and then leaves size and modified unchanged; the write time
// counts 100-nanosecond ticks, so multiplying by 100 gives nanoseconds.
FileIdentity IdentityOfHandle(HANDLE file, std::uint64_t* size, std::int64_t* modified) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info))
        return {};
    if (size)
        *size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (modified)
        *modified =
            static_cast<std::int64_t>((std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32) |
                                      info.ftLastWriteTime.dwLowDateTime) *
            100;
    return {info.dwVolumeSerialNumber,
            (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

} // namespace

std::optional<FileStamp> StampOf(const fs::path& path) {
    // No access rights are asked for and backup semantics are set, so folders can be stamped as
    // well; full sharing keeps other users of the file unblocked.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    FileStamp stamp;
    stamp.Identity = IdentityOfHandle(file, &stamp.Size, &stamp.ModifiedNs);
    CloseHandle(file);
    return stamp;
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    const auto stamp = StampOf(path);
    return stamp ? std::optional(stamp->Identity) : std::nullopt;
}

SourceFile::~SourceFile() {
    if (handle_)
        CloseHandle(handle_);
}

std::error_code SourceFile::Open(const fs::path& path) {
    path_ = path;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError();
    // The handle is stored before the type check, so the destructor closes it even when the file
    // is refused.
    handle_ = file;
    // Anything that is not a disk file, such as a pipe, is refused.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return std::make_error_code(std::errc::invalid_argument);
    stamp_.Identity = IdentityOfHandle(file, &stamp_.Size, &stamp_.ModifiedNs);
    return {};
}

// Fills up to size bytes and stops short only at end of file, where the result is empty.
std::error_code SourceFile::Read(std::string& bytes, std::size_t size) {
    bytes.assign(size, '\0');
    std::size_t filled = 0;
    while (filled < size) {
        DWORD got = 0;
        if (!ReadFile(handle_, bytes.data() + filled, static_cast<DWORD>(size - filled), &got,
                      nullptr))
            return LastError();
        if (got == 0)
            break;
        filled += got;
    }
    bytes.resize(filled);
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

std::error_code TemporaryFile::Create(const fs::path& folder, unsigned) {
    folder_ = folder;
    // CREATE_NEW fails on an existing name, so up to 100 random names are tried; mode is not used
    // here.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path name = TemporaryName(folder);
        HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            handle_ = file;
            name_ = name;
            identity_ = IdentityOfHandle(file, nullptr, nullptr);
            device_ = identity_.Device;
            return {};
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code TemporaryFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD put = 0;
        // Each call is capped at 1 GiB so that the count fits a DWORD; a partial write just moves
        // on by what was written.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(handle_, bytes.data(), size, &put, nullptr))
            return LastError();
        bytes.remove_prefix(put);
    }
    return {};
}

std::error_code TemporaryFile::CopyRestOf(SourceFile& source) {
    std::string buffer;
    while (true) {
        // Chunks of 256 KiB are read from the source's current position until it reports end of
        // file.
        if (const std::error_code error = source.Read(buffer, 1 << 18))
            return error;
        if (buffer.empty())
            return {};
        if (const std::error_code error = Write(buffer))
            return error;
    }
}

KeepFailure TemporaryFile::KeepAttributesOf(const SourceFile& source, bool) {
    // The new file's security comes from its folder, as for any file made there.
    std::error_code error;
    // Only permission bits as std::filesystem sees them are copied, and keepOwner is not used.
    fs::permissions(name_, fs::status(source.Path(), error).permissions(), error);
    if (error)
        return {KeepFailure::Permissions, {}, error};
    return {};
}

std::error_code TemporaryFile::Flush() {
    if (!FlushFileBuffers(handle_))
        return LastError();
    ReportWriteStep(WriteStep::Flushed, {});
    return {};
}

std::error_code TemporaryFile::FlushFileSystem() {
    // Never supported here, so FlushTogether flushes each file alone.
    return std::make_error_code(std::errc::not_supported);
}

std::error_code TemporaryFile::TakeTemporaryName() {
    return {};
}

std::error_code TemporaryFile::PutInPlaceOf(const fs::path& name) {
    // The handle is closed first, as the file was opened with no sharing allowed.
    CloseHandle(handle_);
    handle_ = nullptr;
    if (!MoveFileExW(name_.c_str(), name.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    // The name is cleared so that Discard does not delete the file now under the real name.
    name_.clear();
    ReportWriteStep(WriteStep::Renamed, name);
    return {};
}

std::error_code LinkOpenFileAs(const SourceFile& source, const fs::path& name) {
    // A hard link under a temporary name in the target folder is then moved over the target, so
    // the name is replaced in one step; if the move fails the link is deleted.
    const fs::path linked = TemporaryName(name.parent_path());
    if (!CreateHardLinkW(linked.c_str(), source.Path().c_str(), nullptr))
        return LastError();
    if (!MoveFileExW(linked.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const std::error_code error = LastError();
        DeleteFileW(linked.c_str());
        return error;
    }
    return {};
}

std::size_t RemoveLeftoverTemporaries(const fs::path& folder, std::chrono::seconds minimumAge) {
    std::size_t removed = 0;
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!IsTemporaryName(entry.path()) || !entry.is_regular_file(error))
            continue;
        // A timestamp that cannot be read also skips the file.
        if (now - entry.last_write_time(error) < minimumAge || error)
            continue;
        if (fs::remove(entry.path(), error))
            ++removed;
    }
    return removed;
}

// Nothing to do on Windows.
void KeepRunningPastFileSizeLimit() {}

#else

namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

FileStamp StampOfStatus(const struct stat& status) {
    // Identity is device and inode; the modification time becomes nanoseconds, so 2 s and 5 ns
    // give 2000000005.
    return {{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)},
            static_cast<std::uint64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                status.st_mtim.tv_nsec};
}

std::error_code WriteAll(int handle, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(handle, bytes, size);
        // An interrupted write is retried; a write of zero bytes is treated as an I/O error, so
        // the loop cannot spin forever.
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? LastError() : std::make_error_code(std::errc::io_error);
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return {};
}

// A name of this program's own, for an instant: the caller renames it onto the real name.
std::error_code LinkUnderTemporaryName(int handle, const fs::path& folder, fs::path& name) {
    // Linking through /proc/self/fd links the open file itself, which also gives a name to a file
    // opened with O_TMPFILE; existing names are retried up to 100 times.
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return {};
        if (errno != EEXIST)
            return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
}

bool ProcAvailable() {
    // Checked once per process and then cached.
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// The names of the file's extended attributes; none where the file system keeps none.
std::error_code AttributeNames(int handle, std::vector<std::string>& names) {
    std::string list;
    while (true) {
        // The size is asked for first and then the list is read; if the list grew in between,
        // ERANGE starts a new round. ENOTSUP counts as success with no names.
        const ssize_t size = ::flistxattr(handle, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::error_code() : LastError();
        list.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(handle, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return LastError();
    }
    // Names are separated by NUL bytes: "user.a\0user.b\0" gives two names.
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find('\0', start);
        names.push_back(list.substr(start, end - start));
        start = end == std::string::npos ? list.size() : end + 1;
    }
    return {};
}

std::error_code AttributeValue(int handle, const std::string& name, std::string& value) {
    while (true) {
        // Same size-then-read loop as for the names, retried while the value grows.
        const ssize_t size = ::fgetxattr(handle, name.c_str(), nullptr, 0);
        if (size < 0)
            return LastError();
        value.assign(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::fgetxattr(handle, name.c_str(), value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return {};
        }
        if (errno != ERANGE)
            return LastError();
    }
}

} // namespace

std::optional<FileStamp> StampOf(const fs::path& path) {
    // stat follows links, so the stamp is that of the file a link points to.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return StampOfStatus(status);
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    const auto stamp = StampOf(path);
    return stamp ? std::optional(stamp->Identity) : std::nullopt;
}

SourceFile::~SourceFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::error_code SourceFile::Open(const fs::path& path) {
    path_ = path;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the fstat check then refuses
    // it. fd_ is stored even when the open is refused, so the destructor still closes it.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd_ < 0 || ::fstat(fd_, &status) != 0)
        return LastError();
    if (!S_ISREG(status.st_mode))
        return std::make_error_code(std::errc::invalid_argument);
    stamp_ = StampOfStatus(status);
    mode_ = status.st_mode;
    owner_ = status.st_uid;
    group_ = status.st_gid;
    return {};
}

std::error_code SourceFile::Read(std::string& bytes, std::size_t size) {
    bytes.assign(size, '\0');
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd_, bytes.data() + filled, size - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError();
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // The string is shortened at end of file; a full read keeps size bytes.
    bytes.resize(filled);
    return {};
}

TemporaryFile::~TemporaryFile() {
    Discard();
}

void TemporaryFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    // Only a named temporary is unlinked; an unnamed O_TMPFILE file disappears when its descriptor
    // is closed.
    if (!name_.empty()) {
        ::unlink(name_.c_str());
        name_.clear();
    }
}

std::error_code TemporaryFile::Create(const fs::path& folder, unsigned mode) {
    folder_ = folder;
#ifdef O_TMPFILE
    // An unnamed file is named through /proc when it is put in place; a system without /proc
    // (a bare chroot) takes the short name from the start.
    if (ProcAvailable()) {
        // The mode is applied at creation, as it is for the named file below.
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        // File systems without unnamed files say so in one of these ways; other errors (no
        // permission, no space) would stop a named file as well.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return LastError();
    }
#endif
    // Runs only when no unnamed file was made: up to 100 random names, each created exclusively.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        const fs::path name = TemporaryName(folder);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0)
            name_ = name;
        else if (errno != EEXIST)
            return LastError();
    }
    if (fd_ < 0)
        return std::make_error_code(std::errc::file_exists);
    struct stat status {};
    if (::fstat(fd_, &status) != 0)
        return LastError();
    // The file's own device and inode, for FlushTogether to group by device.
    identity_ = StampOfStatus(status).Identity;
    device_ = identity_.Device;
    return {};
}

std::error_code TemporaryFile::Write(std::string_view bytes) {
    return WriteAll(fd_, bytes.data(), bytes.size());
}

std::error_code TemporaryFile::CopyRestOf(SourceFile& source) {
    std::vector<char> buffer(1 << 18);
    while (true) {
        // Reads straight from the source's descriptor, carrying on from wherever earlier Read
        // calls left its position.
        const ssize_t got = ::read(source.fd_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return LastError();
        if (got == 0)
            return {};
        if (const std::error_code error =
                WriteAll(fd_, buffer.data(), static_cast<std::size_t>(got)))
            return error;
    }
}

KeepFailure TemporaryFile::KeepAttributesOf(const SourceFile& source, bool keepOwner) {
    struct stat self {};
    if (::fstat(fd_, &self) != 0)
        return {KeepFailure::Other, {}, LastError()};
    // The owner first: a change of owner clears the file's capabilities and set-ID bits.
    // A member of the file's group who is not its owner may keep the group, never the owner.
    if (keepOwner && (self.st_uid != source.owner_ || self.st_gid != source.group_) &&
        ::fchown(fd_, source.owner_, source.group_) != 0)
        return {KeepFailure::Owner, {}, LastError()};

    std::vector<std::string> names;
    if (const std::error_code error = AttributeNames(source.fd_, names))
        return {KeepFailure::Attribute, {}, error};
    std::string value;
    std::string present;
    for (const std::string& name : names) {
        if (const std::error_code error = AttributeValue(source.fd_, name, value))
            return {KeepFailure::Attribute, name, error};
        if (::fsetxattr(fd_, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        const std::error_code error = LastError();
        // One the system gives every new file there (a security label) may be refused and
        // still be the same.
        if (!AttributeValue(fd_, name, present) && present == value)
            continue;
        return {KeepFailure::Attribute, name, error};
    }

    // Last, after the ACL, whose mask is the group's bits: the source's group bits are its mask.
    const mode_t wanted = source.mode_ & 07777;
    if (::fchmod(fd_, wanted) != 0)
        return {KeepFailure::Permissions, {}, LastError()};
    // The system drops set-group-ID in silence for a group the user is not in.
    if (::fstat(fd_, &self) != 0)
        return {KeepFailure::Other, {}, LastError()};
    // The mode is read back because a refused bit is not reported as an error.
    if ((self.st_mode & 07777) != wanted)
        return {
            KeepFailure::Permissions, {}, std::make_error_code(std::errc::operation_not_permitted)};
    return {};
}

std::error_code TemporaryFile::Flush() {
    // fsync covers both the file's data and its metadata.
    if (::fsync(fd_) != 0)
        return LastError();
    ReportWriteStep(WriteStep::Flushed, {});
    return {};
}

std::error_code TemporaryFile::FlushFileSystem() {
#ifdef __linux__
    // syncfs flushes the whole file system holding the file, which covers every member of a device
    // group at once.
    if (::syncfs(fd_) != 0)
        return LastError();
    ReportWriteStep(WriteStep::Flushed, {});
    return {};
#else
    return std::make_error_code(std::errc::not_supported);
#endif
}

std::error_code TemporaryFile::TakeTemporaryName() {
    // A file that already has a name keeps it; only an unnamed file gets linked into folder_.
    if (!name_.empty())
        return {};
    fs::path linked;
    if (const std::error_code error = LinkUnderTemporaryName(fd_, folder_, linked))
        return error;
    name_ = linked;
    return {};
}

std::error_code TemporaryFile::PutInPlaceOf(const fs::path& name) {
    if (const std::error_code error = TakeTemporaryName())
        return error;
    // rename replaces the target in one step, so readers see either the old file or the new one.
    if (::rename(name_.c_str(), name.c_str()) != 0)
        return LastError();
    // The name is cleared so that Discard does not unlink the file now under the real name.
    name_.clear();
    ReportWriteStep(WriteStep::Renamed, name);
    return {};
}

std::error_code LinkOpenFileAs(const SourceFile& source, const fs::path& name) {
    // A bare file name has an empty parent, so the temporary link goes in the current folder.
    const fs::path folder = name.has_parent_path() ? name.parent_path() : fs::path(".");
    fs::path linked;
    if (ProcAvailable()) {
        if (const std::error_code error = LinkUnderTemporaryName(source.fd_, folder, linked))
            return error;
    } else {
        linked = TemporaryName(folder);
        // Without /proc the link is made by path, so it names whatever is at that path at this
        // moment.
        if (::link(source.path_.c_str(), linked.c_str()) != 0)
            return LastError();
    }
    // On failure the temporary link is removed, so no leftover remains.
    if (::rename(linked.c_str(), name.c_str()) != 0) {
        const std::error_code error = LastError();
        ::unlink(linked.c_str());
        return error;
    }
    return {};
}

std::size_t RemoveLeftoverTemporaries(const fs::path& folder, std::chrono::seconds minimumAge) {
    DIR* listing = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as zero removals.
    if (!listing)
        return 0;
    const int handle = ::dirfd(listing);
    // Both this value and st_mtim count seconds since the Unix epoch, so their difference is the
    // file's age.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat status {};
        // AT_SYMLINK_NOFOLLOW makes a link with such a name count as not regular, so it is left
        // alone, and so are files another user owns.
        if (::fstatat(handle, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
            continue;
        const auto age = now - std::chrono::seconds(status.st_mtim.tv_sec);
        if (age >= minimumAge && ::unlinkat(handle, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

void KeepRunningPastFileSizeLimit() {
    // By default, a write past the file-size limit ends the process with SIGXFSZ; once the signal
    // is ignored, that write fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif

} // namespace quarrin::platform

#include "PlatformFile.h"

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fstream>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quarrin::platform {

namespace fs = std::filesystem;

namespace {

// Short and of fixed length, so that a name near the file system's limit still gets one, and
// recognisable as the checker's own.
fs::path TemporaryName(const fs::path& folder) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char Digits[] = "0123456789abcdef";
    std::string name = ".quarrin-";
    std::uint64_t bits = random();
    for (int i = 0; i < 8; ++i, bits >>= 4)
        name += Digits[bits & 15];
    name += ".tmp";
    return folder / name;
}

fs::path FolderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

} // namespace

#ifdef _WIN32

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

ReplaceOutcome ReplaceWithContentOf(const fs::path& source, const fs::path& destination,
                                    const ReplaceOptions& options) {
    std::ifstream in(source, std::ios::binary);
    if (!in)
        return {ReplaceResult::Failed, std::make_error_code(std::errc::no_such_file_or_directory)};
    std::string prefix(options.DropPrefix.size(), '\0');
    in.read(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    if (prefix != options.DropPrefix)
        return {ReplaceResult::PrefixMissing, {}};
    const fs::path temporary = TemporaryName(FolderOf(destination));
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        out.close();
        if (!out || in.bad())
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        fs::permissions(temporary, fs::status(source).permissions(), error);
    if (!error && options.Backup && fs::exists(destination))
        fs::copy_file(destination, *options.Backup, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, destination, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return {ReplaceResult::Failed, error};
    }
    return {};
}

std::error_code ReplaceWithBytes(const fs::path& destination, std::string_view bytes) {
    const fs::path temporary = TemporaryName(FolderOf(destination));
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        fs::rename(temporary, destination, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return error;
}

void KeepRunningPastFileSizeLimit() {}

#else

namespace {

std::error_code LastError() {
    return {errno, std::system_category()};
}

class Handle {
  public:
    explicit Handle(int value) : value_(value) {}
    ~Handle() {
        if (value_ >= 0)
            ::close(value_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    int Get() const { return value_; }
    /** Closes now, with the error close reports (some file systems report a failed write only
     *  there). */
    std::error_code Close() {
        const int value = std::exchange(value_, -1);
        return ::close(value) == 0 ? std::error_code() : LastError();
    }

  private:
    int value_;
};

bool WriteAll(int handle, const char* bytes, std::size_t size, std::error_code& error) {
    while (size > 0) {
        const ssize_t put = ::write(handle, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = put < 0 ? LastError() : std::make_error_code(std::errc::io_error);
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool CopyRest(int from, int to, std::error_code& error) {
    std::vector<char> buffer(1 << 18);
    while (true) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = LastError();
            return false;
        }
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(got), error))
            return false;
    }
}

// Creates a new temporary file in the folder: only ever a name of our own.
int CreateTemporary(const fs::path& folder, fs::path& name, std::error_code& error,
                    mode_t mode = 0600) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName(folder);
        const int handle = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle >= 0)
            return handle;
        if (errno != EEXIST)
            break;
    }
    error = LastError();
    return -1;
}

// Fills the temporary file; the caller removes it when this fails.
bool FillTemporary(int from, const struct stat& source, int to, bool keepOwner,
                   std::error_code& error) {
    if (!CopyRest(from, to, error))
        return false;
    if (keepOwner && ::fchown(to, source.st_uid, source.st_gid) != 0) {
        error = LastError();
        return false;
    }
    if (::fchmod(to, source.st_mode & 07777) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

// The backup is the destination itself under a second name, put in place by a rename, so an
// older backup is replaced whole or not at all.
bool LinkBackup(const fs::path& destination, const fs::path& backup, std::error_code& error) {
    fs::path linked;
    for (int attempt = 0; attempt < 100; ++attempt) {
        linked = TemporaryName(FolderOf(backup));
        if (::link(destination.c_str(), linked.c_str()) == 0)
            break;
        if (errno != EEXIST) {
            error = LastError();
            return false;
        }
    }
    if (::rename(linked.c_str(), backup.c_str()) != 0) {
        error = LastError();
        ::unlink(linked.c_str());
        return false;
    }
    return true;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

ReplaceOutcome ReplaceWithContentOf(const fs::path& source, const fs::path& destination,
                                    const ReplaceOptions& options) {
    const auto failed = [](std::error_code error) {
        return ReplaceOutcome{ReplaceResult::Failed, error};
    };
    Handle in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat status {};
    if (in.Get() < 0 || ::fstat(in.Get(), &status) != 0)
        return failed(LastError());
    if (!S_ISREG(status.st_mode))
        return failed(std::make_error_code(std::errc::invalid_argument));

    if (!options.DropPrefix.empty()) {
        std::string prefix(options.DropPrefix.size(), '\0');
        std::size_t filled = 0;
        while (filled < prefix.size()) {
            const ssize_t got = ::read(in.Get(), prefix.data() + filled, prefix.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return failed(LastError());
            if (got == 0)
                break;
            filled += static_cast<std::size_t>(got);
        }
        if (filled < prefix.size() || prefix != options.DropPrefix)
            return {ReplaceResult::PrefixMissing, {}};
    }

    std::error_code error;
    fs::path temporary;
    Handle out(CreateTemporary(FolderOf(destination), temporary, error));
    if (out.Get() < 0)
        return failed(error);
    bool done = FillTemporary(in.Get(), status, out.Get(), options.KeepOwner, error);
    if (done && (error = out.Close()))
        done = false;
    if (done && options.Backup)
        done = LinkBackup(destination, *options.Backup, error);
    if (done && ::rename(temporary.c_str(), destination.c_str()) != 0) {
        error = LastError();
        done = false;
    }
    if (!done) {
        ::unlink(temporary.c_str());
        return failed(error);
    }
    return {};
}

std::error_code ReplaceWithBytes(const fs::path& destination, std::string_view bytes) {
    std::error_code error;
    fs::path temporary;
    // A new file gets the permissions the user's mask gives any new file.
    Handle out(CreateTemporary(FolderOf(destination), temporary, error, 0666));
    if (out.Get() < 0)
        return error;
    bool done = WriteAll(out.Get(), bytes.data(), bytes.size(), error);
    if (done && (error = out.Close()))
        done = false;
    if (done && ::rename(temporary.c_str(), destination.c_str()) != 0) {
        error = LastError();
        done = false;
    }
    if (!done)
        ::unlink(temporary.c_str());
    return error;
}

void KeepRunningPastFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

#endif

} // namespace quarrin::platform

/*
 * Wraps the two platform calls the command line needs. It asks whether a stream is a terminal, and
 * it gives a file a key that is the same for every path naming it. On Windows the key is the
 * volume serial number plus the 64-bit file index, and elsewhere it is the device and inode
 * numbers from stat. A path that cannot be opened or examined yields std::nullopt rather than a
 * key.
 */
#include "CommandLinePlatform.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltran::cli {

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

std::optional<FileKey> FileKeyOf(const std::filesystem::path& path) {
#ifdef _WIN32
    // Access 0 only queries metadata, and the broad share flags avoid blocking other openers.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder as well as a file.
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(file, &info) != 0;
    // The handle is closed before ok is tested, so it is released on both paths.
    CloseHandle(file);
    if (!ok) {
        return std::nullopt;
    }
    // The index is split into two 32-bit halves; shifting the high half up by 32 and OR-ing in the
    // low half rebuilds the whole number.
    return FileKey{info.dwVolumeSerialNumber,
                   std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
#else
    struct stat status {};
    // stat follows symbolic links, so a link and its target give the same device and inode.
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileKey{static_cast<std::uint64_t>(status.st_dev),
                   static_cast<std::uint64_t>(status.st_ino)};
#endif
}

} // namespace veltran::cli

#include "FileStore.h"

#include "PlatformFile.h"

#include <fstream>
#include <random>
#include <string>

namespace veltran {
namespace fs = std::filesystem;

namespace {

// A hidden name in the same folder, so that the final rename stays on one file system.
fs::path SideName(const fs::path& file, const std::string& purpose) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    fs::path side = file.parent_path() / ".";
    side.concat(file.filename().native());
    side.concat("." + purpose + "-" + std::to_string(random() % 1000000000) + ".tmp");
    return side;
}

// Writes the bytes under a fresh side name; returns that name, or an empty path.
fs::path WriteSideFile(const fs::path& file, const Bytes& bytes) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path side = SideName(file, "veltran");
        std::error_code error;
        if (fs::exists(fs::symlink_status(side, error))) {
            continue;
        }
        return WriteNewFileDurably(side, bytes) ? side : fs::path();
    }
    return {};
}

fs::path CopySideFile(const fs::path& file) {
    std::error_code error;
    const fs::path side = SideName(file, "backup");
    if (!fs::copy_file(file, side, fs::copy_options::none, error) || !FlushFileToDisk(side)) {
        fs::remove(side, error);
        return {};
    }
    CopyOwnership(file, side);
    return side;
}

} // namespace

std::optional<Bytes> ReadFileBytes(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    stream.seekg(0, std::ios::end);
    const std::streamoff length = stream.tellg();
    if (length < 0) {
        return std::nullopt;
    }
    stream.seekg(0, std::ios::beg);
    Bytes bytes(static_cast<size_t>(length), '\0');
    if (length > 0 && !stream.read(bytes.data(), length)) {
        return std::nullopt;
    }
    return bytes;
}

bool ReplaceFileContent(const fs::path& path, const Bytes& content, bool keepBackup) {
    std::error_code error;
    const fs::path file = fs::is_symlink(path, error) ? fs::canonical(path, error) : path;
    if (error) {
        return false;
    }
    const fs::file_status status = fs::status(file, error);
    if (error || !fs::is_regular_file(status)) {
        return false;
    }

    const fs::path newFile = WriteSideFile(file, content);
    if (newFile.empty()) {
        return false;
    }
    CopyOwnership(file, newFile);
    // After the owner: changing the owner may clear set-user-ID bits.
    fs::permissions(newFile, status.permissions(), fs::perm_options::replace, error);
    if (error) {
        fs::remove(newFile, error);
        return false;
    }

    if (keepBackup) {
        // A copy renamed onto the backup name: an older backup is replaced in one step
        // and the source keeps its name all the while.
        const fs::path backupCopy = CopySideFile(file);
        fs::path backup = file;
        backup += ".bak";
        if (backupCopy.empty() || (fs::rename(backupCopy, backup, error), error)) {
            std::error_code ignored;
            if (!backupCopy.empty()) {
                fs::remove(backupCopy, ignored);
            }
            fs::remove(newFile, ignored);
            return false;
        }
    }

    fs::rename(newFile, file, error);
    if (error) {
        std::error_code ignored;
        fs::remove(newFile, ignored);
        return false;
    }
    FlushFolderToDisk(file.parent_path().empty() ? fs::path(".") : file.parent_path());
    return true;
}

} // namespace veltran

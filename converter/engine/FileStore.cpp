#include "FileStore.h"

namespace veltran {
namespace fs = std::filesystem;

namespace {

bool Is(std::error_code error, std::errc condition) {
    return error == std::make_error_condition(condition);
}

FailureReason ReasonOfRead(std::error_code error) {
    if (Is(error, std::errc::permission_denied) || Is(error, std::errc::operation_not_permitted)) {
        return FailureReason::NoPermission;
    }
    if (Is(error, std::errc::is_a_directory) || Is(error, std::errc::invalid_argument)) {
        return FailureReason::NotAFile;
    }
    if (Is(error, std::errc::file_too_large) || Is(error, std::errc::value_too_large)) {
        return FailureReason::FileTooLarge;
    }
    return FailureReason::CannotRead;
}

FailureReason ReasonOfWrite(std::error_code error) {
    if (Is(error, std::errc::no_space_on_device)) {
        return FailureReason::DiskFull;
    }
    if (Is(error, std::errc::file_too_large)) {
        return FailureReason::FileTooLarge;
    }
    if (Is(error, std::errc::permission_denied) || Is(error, std::errc::operation_not_permitted) ||
        Is(error, std::errc::read_only_file_system)) {
        return FailureReason::NoPermission;
    }
    return FailureReason::CannotWrite;
}

fs::path FolderOf(const fs::path& file) {
    return file.parent_path().empty() ? fs::path(".") : file.parent_path();
}

fs::path BackupName(const fs::path& file) {
    fs::path backup = file;
    backup += ".bak";
    return backup;
}

} // namespace

FileContent ReadFileContent(const fs::path& path) {
    FileContent read;
    if (const std::error_code error = ReadWholeFile(path, read.Content, read.Stamp)) {
        read.Reason = ReasonOfRead(error);
        read.Content.clear();
    }
    return read;
}

std::optional<Bytes> ReadFileBytes(const fs::path& path) {
    FileContent read = ReadFileContent(path);
    if (read.Reason != FailureReason::None) {
        return std::nullopt;
    }
    return std::move(read.Content);
}

FailureReason ResolveFile(const fs::path& path, fs::path& file) {
    std::error_code error;
    file = fs::is_symlink(fs::symlink_status(path, error)) ? fs::canonical(path, error) : path;
    if (error) {
        return ReasonOfRead(error);
    }
    const fs::file_status status = fs::status(file, error);
    if (error) {
        return ReasonOfRead(error);
    }
    return fs::is_regular_file(status) ? FailureReason::None : FailureReason::NotAFile;
}

FailureReason WriteTemporary(const fs::path& file, const Bytes& content,
                             std::unique_ptr<TemporaryFile>& temporary) {
    temporary = std::make_unique<TemporaryFile>();
    std::error_code error = temporary->Create(FolderOf(file));
    if (!error) {
        error = temporary->Write(content);
    }
    if (!error) {
        error = temporary->TakeOwnershipOf(file);
    }
    if (error) {
        temporary.reset();
        return ReasonOfWrite(error);
    }
    return FailureReason::None;
}

FailureReason FlushTemporary(TemporaryFile& temporary) {
    const std::error_code error = temporary.Flush();
    return error ? ReasonOfWrite(error) : FailureReason::None;
}

FailureReason CheckUnchanged(const fs::path& file, const FileStamp& stamp) {
    FileStamp now;
    if (StampOf(file, now) || now != stamp) {
        return FailureReason::ChangedDuringConversion;
    }
    return FailureReason::None;
}

FailureReason KeepBackup(const fs::path& file) {
    // Made under a temporary name and renamed onto the backup's: an older backup is
    // replaced in one step, and a crash leaves at most a temporary name behind.
    const fs::path folder = FolderOf(file);
    fs::path side;
    std::error_code error;
    for (int attempt = 0; attempt < 8; ++attempt) {
        side = TemporaryName(folder);
        error = HardLink(file, side);
        if (!Is(error, std::errc::file_exists)) {
            break;
        }
    }
    if (error && LinksImpossible(error)) {
        error = CopyKeepingTimes(file, side);
    }
    if (error) {
        return ReasonOfWrite(error);
    }
    fs::rename(side, BackupName(file), error);
    // When the backup already is this file (a run stopped between backup and rename
    // left it so), rename does nothing and the temporary name stays: it must go.
    std::error_code ignored;
    fs::remove(side, ignored);
    return error ? ReasonOfWrite(error) : FailureReason::None;
}

FailureReason PutInPlace(TemporaryFile& temporary, const fs::path& file) {
    const std::error_code error = temporary.PutInPlaceOf(file);
    return error ? ReasonOfWrite(error) : FailureReason::None;
}

void FlushFolder(const fs::path& file) {
    FlushFolderToDisk(FolderOf(file));
}

FailureReason ReplaceFileContent(const fs::path& path, const Bytes& content, bool keepBackup,
                                 const FileStamp& stamp) {
    fs::path file;
    FailureReason reason = ResolveFile(path, file);
    std::unique_ptr<TemporaryFile> temporary;
    if (reason == FailureReason::None) {
        reason = WriteTemporary(file, content, temporary);
    }
    if (reason == FailureReason::None) {
        reason = FlushTemporary(*temporary);
    }
    // Checked before the backup, so that a file being written keeps its older backup, and
    // again just before the rename, to keep the window for a lost change small.
    if (reason == FailureReason::None) {
        reason = CheckUnchanged(file, stamp);
    }
    if (reason == FailureReason::None && keepBackup) {
        reason = KeepBackup(file);
    }
    if (reason == FailureReason::None) {
        reason = CheckUnchanged(file, stamp);
    }
    if (reason == FailureReason::None) {
        reason = PutInPlace(*temporary, file);
    }
    if (reason == FailureReason::None) {
        FlushFolder(file);
    }
    return reason;
}

int RemoveStaleTemporaries(const fs::path& folder, fs::file_time_type olderThan) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (!IsTemporaryName(entry->path()) || !entry->is_regular_file(ignored) ||
            entry->last_write_time(ignored) >= olderThan || ignored) {
            continue;
        }
        if (fs::remove(entry->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace veltran

#include "FileStore.h"

#include <map>

namespace veltran {
namespace fs = std::filesystem;

namespace {

bool Is(std::error_code error, std::errc condition) {
    return error == std::make_error_condition(condition);
}

FailureReason ReasonOfRead(std::error_code error) {
    if (Is(error, std::errc::too_many_files_open) ||
        Is(error, std::errc::too_many_files_open_in_system)) {
        return FailureReason::TooManyOpenFiles;
    }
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
    if (error == OwnershipError::OwnerNotKept) {
        return FailureReason::CannotKeepOwner;
    }
    if (error == OwnershipError::AttributesNotKept) {
        return FailureReason::CannotKeepAttributes;
    }
    if (Is(error, std::errc::too_many_files_open) ||
        Is(error, std::errc::too_many_files_open_in_system)) {
        return FailureReason::TooManyOpenFiles;
    }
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

// Old contents held open at most: each is a descriptor.
constexpr size_t HeldAtMost = 64;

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
    fs::file_status status = fs::symlink_status(path, error);
    if (error) {
        return ReasonOfRead(error);
    }
    if (!fs::is_symlink(status)) {
        file = path;
        return fs::is_regular_file(status) ? FailureReason::None : FailureReason::NotAFile;
    }
    file = fs::canonical(path, error);
    if (error) {
        return ReasonOfRead(error);
    }
    status = fs::status(file, error);
    if (error) {
        return ReasonOfRead(error);
    }
    return fs::is_regular_file(status) ? FailureReason::None : FailureReason::NotAFile;
}

FailureReason OpenFileContent(const fs::path& path, SourceFile& file, FileStamp& stamp) {
    const std::error_code error = file.Open(path, stamp);
    return error ? ReasonOfRead(error) : FailureReason::None;
}

FailureReason ReadFileSlice(SourceFile& file, char* data, size_t size) {
    size_t read = 0;
    std::error_code error = file.Read(data, size, read);
    // A file cut short while it was read must not be taken for its whole content.
    if (!error && read != size) {
        error = std::make_error_code(std::errc::io_error);
    }
    return error ? ReasonOfRead(error) : FailureReason::None;
}

FailureReason CreateTemporary(const fs::path& file, std::unique_ptr<TemporaryFile>& temporary) {
    temporary = std::make_unique<TemporaryFile>();
    const std::error_code error = temporary->Create(FolderOf(file));
    if (error) {
        temporary.reset();
        return ReasonOfWrite(error);
    }
    return FailureReason::None;
}

FailureReason AppendToTemporary(TemporaryFile& temporary, std::string_view bytes) {
    const std::error_code error = temporary.Write(bytes);
    return error ? ReasonOfWrite(error) : FailureReason::None;
}

FailureReason FinishTemporary(const fs::path& file, TemporaryFile& temporary) {
    const std::error_code error = temporary.TakeOwnershipOf(file);
    return error ? ReasonOfWrite(error) : FailureReason::None;
}

FailureReason WriteTemporary(const fs::path& file, const Bytes& content,
                             std::unique_ptr<TemporaryFile>& temporary) {
    FailureReason reason = CreateTemporary(file, temporary);
    if (reason == FailureReason::None) {
        reason = AppendToTemporary(*temporary, content);
    }
    if (reason == FailureReason::None) {
        reason = FinishTemporary(file, *temporary);
    }
    if (reason != FailureReason::None) {
        temporary.reset();
    }
    return reason;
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

FailureReason KeepBackup(const fs::path& file, const FileStamp& stamp) {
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
    // What the backup holds is checked, not the name: another run may have put its new
    // content under the name since this one read it, and a backup of that would replace
    // the original.
    FileStamp kept;
    if (!error) {
        error = StampOf(side, kept);
    } else if (LinksImpossible(error)) {
        error = CopyKeepingTimes(file, side, kept);
    }
    std::error_code ignored;
    if (!error && kept != stamp) {
        fs::remove(side, ignored);
        return FailureReason::ChangedDuringConversion;
    }
    if (error) {
        fs::remove(side, ignored);
        return ReasonOfWrite(error);
    }
    fs::rename(side, BackupName(file), error);
    // When the backup already is this file (a run stopped between backup and rename
    // left it so), rename does nothing and the temporary name stays: it must go.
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

FailureReason PrepareReplacement(const fs::path& path, const Bytes& content, bool keepBackup,
                                 const FileStamp& stamp, PreparedReplacement& prepared) {
    FailureReason reason = ResolveFile(path, prepared.File);
    if (reason == FailureReason::None) {
        // No write-back is started per file: the group's one flush writes small files
        // together, where a start for each costs more than it saves.
        reason = WriteTemporary(prepared.File, content, prepared.Temporary);
    }
    prepared.Stamp = stamp;
    prepared.KeepBackup = keepBackup;
    return reason;
}

namespace {

// One file alone takes its own flush; more take one flush of each file system they are on,
// or one each where the platform cannot flush a file system.
FailureReason FlushTemporaries(std::vector<PreparedReplacement>& group) {
    if (group.size() == 1) {
        return FlushTemporary(*group.front().Temporary);
    }
    std::map<std::uint64_t, TemporaryFile*> oneByDevice;
    for (PreparedReplacement& prepared : group) {
        oneByDevice.emplace(prepared.Stamp.Identity.Device, prepared.Temporary.get());
    }
    bool eachFileSystemFlushed = true;
    for (const auto& [device, temporary] : oneByDevice) {
        const std::error_code error = temporary->FlushFileSystem();
        if (error == std::errc::not_supported) {
            eachFileSystemFlushed = false;
            break;
        }
        if (error) {
            return ReasonOfWrite(error);
        }
    }
    if (eachFileSystemFlushed) {
        return FailureReason::None;
    }
    for (PreparedReplacement& prepared : group) {
        if (const FailureReason reason = FlushTemporary(*prepared.Temporary);
            reason != FailureReason::None) {
            return reason;
        }
    }
    return FailureReason::None;
}

FailureReason PutFlushedInPlace(PreparedReplacement& prepared, ReplacedFiles& replaced) {
    // The backup is made only of the very file that was read, so that a file changed or
    // replaced meanwhile (by a second run, say) keeps its older backup; the name is checked
    // again just before the rename, to keep the window for a lost change small.
    FailureReason reason = FailureReason::None;
    if (prepared.KeepBackup) {
        replaced.Hold(BackupName(prepared.File));
        reason = KeepBackup(prepared.File, prepared.Stamp);
    }
    if (reason == FailureReason::None) {
        reason = CheckUnchanged(prepared.File, prepared.Stamp);
    }
    if (reason == FailureReason::None) {
        replaced.Hold(prepared.File);
        reason = PutInPlace(*prepared.Temporary, prepared.File);
    }
    return reason;
}

} // namespace

std::vector<ReplacementOutcome> PutGroupInPlace(std::vector<PreparedReplacement> group) {
    std::vector<ReplacementOutcome> outcomes(group.size());
    const FailureReason flushed = FlushTemporaries(group);
    // One file at a time between naming its new content and the rename, so that a crash
    // leaves at most one temporary name; the old contents are freed many at once.
    ReplacedFiles replaced;
    std::map<fs::path, fs::path> fileByFolder; // one file of each folder touched
    for (size_t i = 0; i < group.size(); ++i) {
        PreparedReplacement& prepared = group[i];
        outcomes[i].Reason =
            flushed != FailureReason::None ? flushed : PutFlushedInPlace(prepared, replaced);
        outcomes[i].After = prepared.Temporary->Identity();
        prepared.Temporary.reset();
        if (replaced.Count() >= HeldAtMost) {
            replaced.ReleaseAll();
        }
        if (outcomes[i].Reason != FailureReason::None) {
            continue;
        }
        fileByFolder.emplace(FolderOf(prepared.File), prepared.File);
    }
    replaced.ReleaseAll();
    for (const auto& [folder, file] : fileByFolder) {
        FlushFolder(file);
    }
    return outcomes;
}

FailureReason ReplaceFileContent(const fs::path& path, const Bytes& content, bool keepBackup,
                                 const FileStamp& stamp) {
    PreparedReplacement prepared;
    const FailureReason reason = PrepareReplacement(path, content, keepBackup, stamp, prepared);
    if (reason != FailureReason::None) {
        return reason;
    }
    std::vector<PreparedReplacement> group;
    group.push_back(std::move(prepared));
    return PutGroupInPlace(std::move(group)).front().Reason;
}

FailureReason WriteWholeFile(const fs::path& path, std::string_view bytes) {
    fs::path file = path;
    std::error_code error;
    const bool replacing = fs::exists(path, error);
    if (replacing) {
        if (const FailureReason reason = ResolveFile(path, file); reason != FailureReason::None) {
            return reason;
        }
    }
    TemporaryFile temporary;
    error = temporary.Create(FolderOf(file), replacing);
    if (!error) {
        error = temporary.Write(bytes);
    }
    if (!error && replacing) {
        error = temporary.TakeOwnershipOf(file);
    }
    if (!error) {
        error = temporary.Flush();
    }
    if (!error) {
        error = temporary.PutInPlaceOf(file);
    }
    if (error) {
        return ReasonOfWrite(error);
    }
    FlushFolder(file);
    return FailureReason::None;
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
        // Nor by the moment its name was made: another run's temporary may be a link made a
        // moment ago to content written earlier (a backup's, to an original of any age).
        fs::file_time_type named;
        if (LastChangeOf(entry->path(), named) || named >= olderThan) {
            continue;
        }
        if (fs::remove(entry->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

} // namespace veltran

#pragma once

#include "PathText.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace quarrin::platform {

// The writes of the copy and of the mark removal, and the file identities they compare.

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

/** The identity of the file the path leads to (links followed); nothing when it has none. */
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

struct ReplaceOptions {
    /** Only a source that begins with these bytes is used, and they are left out of the copy. */
    std::string_view DropPrefix;
    /** The new file gets the source's owner as well as its permissions. */
    bool KeepOwner = false;
    /** Before the rename the old destination becomes this name too (a hard link, so it is the
     *  old file itself, timestamps and all); an older file of that name is replaced. */
    std::optional<std::filesystem::path> Backup;
};

enum class ReplaceResult { Replaced, PrefixMissing, Failed };

struct ReplaceOutcome {
    ReplaceResult Result = ReplaceResult::Replaced;
    std::error_code Error; // the system's reason when Failed
};

/**
 * Writes the source's content into a new temporary file in the destination's folder, with the
 * source's permissions, and renames it over the destination. However it fails (unreadable
 * source, full disk, file-size limit, a rename refused), the destination and the backup name
 * are as they were and no temporary file is left. A destination that is a link is replaced by
 * the file, never written through; so is one that is a hard link of a file elsewhere.
 */
ReplaceOutcome ReplaceWithContentOf(const std::filesystem::path& source,
                                    const std::filesystem::path& destination,
                                    const ReplaceOptions& options = {});

/** Writes the bytes into a new temporary file in the destination's folder and renames it over
 *  the destination; on failure the destination is as it was and no temporary file is left. */
std::error_code ReplaceWithBytes(const std::filesystem::path& destination, std::string_view bytes);

/** From here on a write past the process's file-size limit fails with its error instead of
 *  ending the program (POSIX delivers SIGXFSZ for it). */
void KeepRunningPastFileSizeLimit();

} // namespace quarrin::platform

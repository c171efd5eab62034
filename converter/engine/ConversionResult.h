#pragma once

#include <cstdint>
#include <string_view>

namespace veltran {

/** Why a file was not converted; None when it was. */
enum class FailureReason : std::uint8_t {
    None,
    CannotRead,              // missing, or the read failed
    NotAFile,                // a folder or a device under the name
    NoPermission,            // reading, writing the folder or keeping the backup refused
    EmptyText,               // code pages 936 and 950 cannot encode an empty text
    DiskFull,                // no space (or quota) left for the new content or the backup
    FileTooLarge,            // the file size limit, or more than memory can hold
    CannotWrite,             // any other failure while the new content was put in place
    NotGb2312,               // bytes that GB2312/GBK does not decode, or its user-defined area
    NotBig5,                 // bytes that BIG5 does not decode, or its user-defined area
    NotUtf8,                 // malformed UTF-8
    AlreadyUtf8,             // a GB or BIG5 source that is valid multi-byte UTF-8
    BinaryFile,              // a NUL byte: no page or script holds one
    ChangedDuringConversion, // size or modification time changed after the read
    SameFileAsEarlier,       // an earlier entry of the run named the same file
    TablesUnavailable,       // the code-page tables or the script dictionaries could not be read
    OutOfMemory,
    WouldLoseCharacters,  // strict: a character the target cannot hold
    DeclaresOtherCharset, // strict: a charset declaration names another encoding than the source
    Unchanged,            // the converted bytes equal the file's bytes: left exactly as it is
    CannotKeepOwner,      // the new file could not get the file's owner or group
    CannotKeepAttributes, // the new file could not get the file's extended attributes or ACL
    TooManyOpenFiles,     // the descriptor limit, met again after the run made room
};

/** How a run counts a file's outcome in its summary, its log and its exit status. */
enum class Verdict : std::uint8_t {
    Converted,
    Unchanged, // nothing to rewrite: the new bytes would be the old ones
    Skipped,   // left as it was on purpose: not in the source encoding, already in the target,
               // binary, refused by strict, or a second name for a file this run converted
    Failed,    // the conversion was tried and went wrong
};

Verdict VerdictOf(FailureReason reason) noexcept;

/** A file conversion's outcome, in the way of a status: cheap to copy, never thrown. */
struct ConversionResult {
    FailureReason Reason = FailureReason::None;

    bool Ok() const noexcept { return Reason == FailureReason::None; }
};

/** The reason in a few English words, for "FILE: reason" lines. */
std::string_view ReasonText(FailureReason reason) noexcept;

} // namespace veltran

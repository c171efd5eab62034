/*
 * Maps each FailureReason to the few English words shown for it and to the Verdict a run counts it
 * under. Both functions are noexcept and depend on nothing but the reason passed.
 */
#include "ConversionResult.h"

namespace veltran {

// Every enumerator has its own case, and each returns a string literal, so the view never dangles.
std::string_view ReasonText(FailureReason reason) noexcept {
    switch (reason) {
    case FailureReason::None:
        return "converted";
    case FailureReason::CannotRead:
        return "cannot read";
    case FailureReason::NotAFile:
        return "not a file";
    case FailureReason::NoPermission:
        return "no permission";
    case FailureReason::EmptyText:
        return "empty text for a code-page target";
    case FailureReason::DiskFull:
        return "disk full";
    case FailureReason::FileTooLarge:
        return "file too large";
    case FailureReason::CannotWrite:
        return "cannot write";
    case FailureReason::NotGb2312:
        return "not GB2312 as given";
    case FailureReason::NotBig5:
        return "not BIG5 as given";
    case FailureReason::NotUtf8:
        return "not UTF-8 as given";
    case FailureReason::AlreadyUtf8:
        return "already UTF-8";
    case FailureReason::BinaryFile:
        return "binary file";
    case FailureReason::ChangedDuringConversion:
        return "changed during conversion";
    case FailureReason::SameFileAsEarlier:
        return "same file as an earlier entry";
    case FailureReason::TablesUnavailable:
        return "code-page or script tables unavailable";
    case FailureReason::OutOfMemory:
        return "out of memory";
    case FailureReason::WouldLoseCharacters:
        return "would lose characters the target cannot hold";
    case FailureReason::DeclaresOtherCharset:
        return "declares another charset than given";
    case FailureReason::Unchanged:
        return "unchanged";
    case FailureReason::CannotKeepOwner:
        return "cannot keep the owner";
    case FailureReason::CannotKeepAttributes:
        return "cannot keep the attributes";
    case FailureReason::TooManyOpenFiles:
        return "too many open files";
    }
    // Reached only for a value that no enumerator names, such as a cast from another std::uint8_t.
    return "unknown failure";
}

// None is Converted and Unchanged is Unchanged. The reasons listed together leave the file as it
// was on purpose and are Skipped. The default makes every other reason Failed, for example
// DiskFull, CannotKeepOwner or TooManyOpenFiles.
Verdict VerdictOf(FailureReason reason) noexcept {
    switch (reason) {
    case FailureReason::None:
        return Verdict::Converted;
    case FailureReason::Unchanged:
        return Verdict::Unchanged;
    case FailureReason::SameFileAsEarlier:
    case FailureReason::NotGb2312:
    case FailureReason::NotBig5:
    case FailureReason::NotUtf8:
    case FailureReason::AlreadyUtf8:
    case FailureReason::BinaryFile:
    case FailureReason::WouldLoseCharacters:
    case FailureReason::DeclaresOtherCharset:
        return Verdict::Skipped;
    default:
        return Verdict::Failed;
    }
}

} // namespace veltran

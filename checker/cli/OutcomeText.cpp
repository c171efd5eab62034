/*
 * Turns the outcome records of a copy run and of a mark removal into the one-line English messages
 * the command line prints. Each function returns an empty string when there is nothing to report,
 * so a caller can print only the non-empty results. A failure message names the file or files,
 * then gives a reason, and adds the system's message where an error was recorded.
 */
#include "OutcomeText.h"

namespace quarrin::cli {

namespace {

// Adds the system's message in parentheses only when an error was recorded, so "cannot keep the
// owner" stays bare when Error is empty.
std::string WithReason(std::string text, const std::error_code& error) {
    return error ? text + " (" + error.message() + ")" : text;
}

} // namespace

std::string CopyFailureText(const CopyOutcome& outcome) {
    std::string why;
    switch (outcome.Result) {
    case CopyResult::Copied:
        return {};
    case CopyResult::SourceMissing:
        why = "the file no longer exists";
        break;
    case CopyResult::ListedSource:
        why = "it would replace one of the listed files";
        break;
    case CopyResult::FolderNotMade:
        why = WithReason("cannot create its folder", outcome.Error);
        break;
    case CopyResult::LeadsOutOfTarget:
        why = "a link in the target leads out of it";
        break;
    case CopyResult::TargetExists:
        why = "a file of that name is already there (--overwrite replaces it)";
        break;
    case CopyResult::SameNameAsEarlier:
        why = "an earlier listed file of the same name was copied there (--overwrite replaces it)";
        break;
    case CopyResult::AttributeNotKept:
        why = WithReason("cannot keep the attribute " + outcome.Attribute, outcome.Error);
        break;
    case CopyResult::CopyFailed:
        // Here the system's message is the whole reason; the fixed text is used only when no error
        // was recorded.
        why = outcome.Error ? outcome.Error.message() : "the copy failed";
        break;
    }
    // Names both ends, the listed file and the full name its copy was to take, for example "cannot
    // copy a.txt to /t/a.txt: the file no longer exists".
    return "cannot copy " + Utf8FromPathText(outcome.Source) + " to " +
           Utf8FromPathText(outcome.NewFile()) + ": " + why;
}

std::string ReplacementText(const CopyOutcome& outcome) {
    // A copy that was not made replaced nothing, whatever Replaced holds.
    if (!outcome.Copied())
        return {};
    const std::string newFile = Utf8FromPathText(outcome.NewFile());
    const std::string source = Utf8FromPathText(outcome.Source);
    switch (outcome.Replaced) {
    case CopyReplaced::Nothing:
        return {};
    case CopyReplaced::ExistingFile:
        return "replaced " + newFile + " with " + source;
    case CopyReplaced::EarlierCopy:
        return "replaced " + newFile + ", the copy of " + Utf8FromPathText(outcome.ReplacedCopyOf) +
               ", with " + source;
    }
    // Reached only for a Replaced value outside the three cases.
    return {};
}

std::string StripFailureText(const StripOutcome& outcome) {
    std::string why;
    switch (outcome.Result) {
    case StripResult::Stripped:
    // A file without a mark, or one already done, is not a failure and gets no text.
    case StripResult::NoMark:
    case StripResult::AlreadyDone:
        return {};
    case StripResult::ChangedMeanwhile:
        why = "changed during removal";
        break;
    case StripResult::OwnerNotKept:
        why = WithReason("cannot keep the owner", outcome.Error);
        break;
    case StripResult::AttributeNotKept:
        why = WithReason("cannot keep the attribute " + outcome.Attribute, outcome.Error);
        break;
    case StripResult::PermissionsNotKept:
        why = WithReason("cannot keep the permissions", outcome.Error);
        break;
    case StripResult::Failed:
        why = outcome.Error ? outcome.Error.message() : "the mark could not be removed";
        break;
    }
    return "cannot remove the mark from " + Utf8FromPathText(outcome.File) + ": " + why;
}

} // namespace quarrin::cli

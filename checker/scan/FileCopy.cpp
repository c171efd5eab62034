/*
 * Copies one file by writing it whole into a temporary file in the new file's folder, then
 * flushing that file and renaming it into place, and turns each outcome into text for the user.
 * PrepareCopy and PutCopyInPlace are separate so that a caller can prepare several copies, flush
 * them together and only then put them in place; CopyOneFile runs the same three steps for a
 * single file. A PreparedCopy carries the temporary file from the first step to the last, and it
 * must hold one when PutCopyInPlace is called.
 */
#include "FileCopy.h"

#include "PlatformFile.h"
#include "WriteGroup.h"

namespace quarrin {

namespace fs = std::filesystem;

// The special members are defined here, where TemporaryFile is a complete type, because the header
// only declares it and unique_ptr needs the full type to delete it.
PreparedCopy::PreparedCopy() = default;
PreparedCopy::PreparedCopy(PreparedCopy&&) noexcept = default;
PreparedCopy& PreparedCopy::operator=(PreparedCopy&&) noexcept = default;
PreparedCopy::~PreparedCopy() = default;

// Example: source '/s/a.txt' with destination '/out/' gives '/out/a.txt', while the destination
// '/out/b.txt' is returned as it is.
PathText CopyOutcome::NewFile() const {
    if (!EndsWithSeparator(Destination))
        return Destination;
    return (fs::path(Destination) / fs::path(Source).filename()).native();
}

std::string CopyOutcome::Message() const {
    switch (Result) {
    case CopyResult::Copied:
        return {};
    case CopyResult::SourceMissing:
        return "源文件不存在";
    default:
        return "复制文件时失败";
    }
}

std::string CopyOutcome::Detail() const {
    if (Result == CopyResult::Copied)
        return {};
    if (Result == CopyResult::SourceMissing)
        return "路径：" + Utf8FromPathText(Source);
    return "oldName=" + Utf8FromPathText(Source) + " newName=" + Utf8FromPathText(Destination);
}

// Message has one text for every failure except a missing source, but Reason names the specific
// cause and, when Error is set, appends the system's message in full-width parentheses.
std::string CopyOutcome::Reason() const {
    std::string reason;
    switch (Result) {
    case CopyResult::Copied:
        return {};
    case CopyResult::SourceMissing:
        reason = "源文件不存在";
        break;
    case CopyResult::ListedSource:
        reason = "目标是列表中的文件，不覆盖";
        break;
    case CopyResult::FolderNotMade:
        reason = "无法创建目录";
        break;
    case CopyResult::LeadsOutOfTarget:
        reason = "目标里的链接指向目标目录之外";
        break;
    case CopyResult::TargetExists:
        reason = "目标文件夹中已有同名文件，未覆盖";
        break;
    case CopyResult::SameNameAsEarlier:
        reason = "与列表中前面的文件同名，未覆盖";
        break;
    case CopyResult::AttributeNotKept:
        reason = "无法保留文件的扩展属性 " + Attribute;
        break;
    case CopyResult::CopyFailed:
        reason = "复制文件时失败";
        break;
    }
    if (Error)
        reason += "（" + Error.message() + "）";
    return reason;
}

bool PrepareCopy(const PathText& source, const PathText& destination, PreparedCopy& prepared,
                 CopyOutcome& outcome) {
    outcome.Source = source;
    outcome.Destination = destination;
    std::error_code error;
    // is_regular_file follows links, so a link to a file passes, while a missing path or a folder
    // counts as a missing source.
    if (!fs::is_regular_file(source, error)) {
        outcome.Result = CopyResult::SourceMissing;
        return false;
    }
    // NewFile is worked out before the identity check, because the check must compare the final
    // path and not the destination text.
    prepared.NewFile = outcome.NewFile();
    // Renaming a copy over the source itself would be no loss, but a file copied onto itself
    // is no copy either.
    if (platform::IdentityOf(prepared.NewFile) == platform::IdentityOf(source)) {
        outcome.Result = CopyResult::CopyFailed;
        outcome.Error = std::make_error_code(std::errc::file_exists);
        return false;
    }
    platform::SourceFile in;
    prepared.Temporary = std::make_unique<platform::TemporaryFile>();
    // The three steps run in order and stop at the first error. The temporary file is created in
    // the new file's folder, so the final rename happens inside that folder.
    if ((error = in.Open(source)) ||
        (error = prepared.Temporary->Create(FolderOf(prepared.NewFile))) ||
        (error = prepared.Temporary->CopyRestOf(in))) {
        outcome.Result = CopyResult::CopyFailed;
        outcome.Error = error;
        // Emptying Temporary leaves nothing prepared after a failure.
        prepared.Temporary.reset();
        return false;
    }
    // A copy is the user's own new file: it keeps everything of the source but its owner.
    if (const platform::KeepFailure kept = prepared.Temporary->KeepAttributesOf(in, false)) {
        outcome.Result = kept.Failed == platform::KeepFailure::Attribute
                             ? CopyResult::AttributeNotKept
                             : CopyResult::CopyFailed;
        outcome.Error = kept.Error;
        outcome.Attribute = kept.Name;
        prepared.Temporary.reset();
        return false;
    }
    platform::ReportWriteStep(platform::WriteStep::Prepared, prepared.NewFile);
    return true;
}

bool PutCopyInPlace(PreparedCopy& prepared, CopyOutcome& outcome) {
    if (const std::error_code error = prepared.Temporary->PutInPlaceOf(prepared.NewFile)) {
        outcome.Result = CopyResult::CopyFailed;
        outcome.Error = error;
        // Replaced is set to Nothing, so a failed rename never reports that it replaced a file,
        // whatever the caller had set before.
        outcome.Replaced = CopyReplaced::Nothing;
        return false;
    }
    return true;
}

CopyOutcome CopyOneFile(const PathText& source, const PathText& destination) {
    CopyOutcome outcome;
    PreparedCopy prepared;
    if (!PrepareCopy(source, destination, prepared, outcome))
        return outcome;
    // FlushTogether returns one error per file it is given; with a single file, the first error
    // belongs to this copy.
    if (const std::error_code error = platform::FlushTogether({prepared.Temporary.get()}).front()) {
        outcome.Result = CopyResult::CopyFailed;
        outcome.Error = error;
        return outcome;
    }
    // The result is already in outcome, so the returned bool is not needed here.
    PutCopyInPlace(prepared, outcome);
    return outcome;
}

} // namespace quarrin

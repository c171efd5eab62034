#include "FileCopy.h"

#include "PlatformFile.h"

namespace quarrin {

namespace fs = std::filesystem;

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
    case CopyResult::CopyFailed:
        reason = "复制文件时失败";
        break;
    }
    if (Error)
        reason += "（" + Error.message() + "）";
    return reason;
}

CopyOutcome CopyOneFile(const PathText& source, const PathText& destination) {
    CopyOutcome outcome{CopyResult::Copied, source, destination, {}};
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        outcome.Result = CopyResult::SourceMissing;
        return outcome;
    }
    fs::path newFile = destination;
    if (EndsWithSeparator(destination))
        newFile /= fs::path(source).filename();
    // Renaming a copy over the source itself would be no loss, but a file copied onto itself
    // is no copy either.
    if (platform::IdentityOf(newFile) == platform::IdentityOf(source)) {
        outcome.Result = CopyResult::CopyFailed;
        outcome.Error = std::make_error_code(std::errc::file_exists);
        return outcome;
    }
    const platform::ReplaceOutcome replaced = platform::ReplaceWithContentOf(source, newFile);
    if (replaced.Result != platform::ReplaceResult::Replaced) {
        outcome.Result = CopyResult::CopyFailed;
        outcome.Error = replaced.Error;
    }
    return outcome;
}

} // namespace quarrin

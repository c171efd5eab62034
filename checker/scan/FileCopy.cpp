#include "FileCopy.h"

namespace quarrin {

namespace fs = std::filesystem;

CopyOutcome CopyOneFile(const PathText& source, const PathText& destination) {
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return {CopyCode::SourceMissing, "源文件不存在", "路径：" + Utf8FromPathText(source)};

    fs::path newFile = destination;
    if (EndsWithSeparator(destination))
        newFile /= fs::path(source).filename();
    // copy_file refuses a destination that is the source itself, so nothing is truncated.
    if (!fs::copy_file(source, newFile, fs::copy_options::overwrite_existing, error) || error)
        return {CopyCode::CopyFailed, "复制文件时失败",
                "oldName=" + Utf8FromPathText(source) +
                    " newName=" + Utf8FromPathText(destination)};
    return {};
}

} // namespace quarrin

#include "FileCopy.h"

#include "FolderPaths.h"

namespace quarrin {

namespace fs = std::filesystem;

namespace {

fs::path NewFile(const PathText& source, const PathText& destination) {
    fs::path newFile = destination;
    if (EndsWithSeparator(destination))
        newFile /= fs::path(source).filename();
    return newFile;
}

CopyOutcome SourceMissing(const PathText& source) {
    return {CopyCode::SourceMissing, "源文件不存在", "路径：" + Utf8FromPathText(source)};
}

CopyOutcome CopyFailed(const PathText& source, const PathText& destination) {
    return {CopyCode::CopyFailed, "复制文件时失败",
            "oldName=" + Utf8FromPathText(source) + " newName=" + Utf8FromPathText(destination)};
}

} // namespace

CopyOutcome CopyOneFile(const PathText& source, const PathText& destination) {
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return SourceMissing(source);

    // copy_file refuses a destination that is the source itself, so nothing is truncated.
    if (!fs::copy_file(source, NewFile(source, destination), fs::copy_options::overwrite_existing,
                       error) ||
        error)
        return CopyFailed(source, destination);
    return {};
}

CopyOutcome CopyOneFileInside(const PathText& source, const PathText& destination,
                              const PathText& folder) {
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return SourceMissing(source);

    // A link in the target, to a folder or to a file, may lead anywhere: a copy would be
    // written through it into a file outside the target. Links are told by their own type,
    // not by resolving them, which some Windows volumes do not support.
    const fs::path newFile = NewFile(source, destination);
    const fs::file_type present = fs::symlink_status(newFile, error).type();
    if (present != fs::file_type::not_found && present != fs::file_type::regular)
        return CopyFailed(source, destination);
    if (!PlainFoldersBelow(folder, newFile.parent_path()))
        return CopyFailed(source, destination);
    return CopyOneFile(source, destination);
}

} // namespace quarrin

/*
 * Checks and normalises folder texts, and tests whether a path is reached from a folder through
 * real folders only.
 */
#include "FolderPaths.h"

namespace quarrin {

bool FolderPathExists(const PathText& text) {
    PathText folder = text;
    if (!EndsWithSeparator(folder))
        folder += Separator;
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}

PathText NormaliseFolderText(PathText text) {
    if (!EndsWithSeparator(text))
        text += Separator;
    return FoldCaseLikeFileSystem(std::move(text));
}

// Walks the relative path part by part and checks each step with symlink_status, so a link is seen
// as a link and not as what it points to. Example: folder '/t/' and path '/t/a/b' check '/t/a',
// then '/t/a/b'. A '..' part gives false, and so does an empty relative path, which
// lexically_relative returns when no relative form exists.
bool PlainFoldersBelow(const PathText& folder, const std::filesystem::path& path) {
    const std::filesystem::path relative = path.lexically_relative(folder);
    if (relative.empty())
        return false;
    std::filesystem::path step = folder;
    for (const std::filesystem::path& part : relative) {
        if (part == "..")
            return false;
        if (part.empty() || part == ".")
            continue;
        step /= part;
        std::error_code error;
        if (std::filesystem::symlink_status(step, error).type() !=
            std::filesystem::file_type::directory)
            return false;
    }
    return true;
}

} // namespace quarrin

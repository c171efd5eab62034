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

} // namespace quarrin

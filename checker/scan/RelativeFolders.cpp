/*
 * Maps a listed entry onto a target folder for the copy run. RelativePath strips the source root,
 * and LeavesTargetFolder rejects results that are absolute or climb with "..".
 * CreateRelativeFolders and CopyDestination are both built on these two.
 */
#include "RelativeFolders.h"

#include "FolderPaths.h"

namespace quarrin {

namespace fs = std::filesystem;

PathText RelativePath(const PathText& entry, const PathText& sourceRoot) {
    if (sourceRoot.empty())
        return entry;
    // A root without a drive ("/srv/", or a relative "site/") can come again further down
    // ("site/mysite/"); removing it there too would merge folder and file names.
    if (entry.starts_with(sourceRoot))
        return entry.substr(sourceRoot.size());
    PathText relative;
    std::size_t from = 0;
    // Example: entry "a/site/b/site/c" with root "site/" has matches at 2 and 9, which gives "a/"
    // + "b/" + "c" = "a/b/c".
    for (auto hit = entry.find(sourceRoot); hit != PathText::npos;
         hit = entry.find(sourceRoot, from)) {
        relative.append(entry, from, hit - from);
        from = hit + sourceRoot.size();
    }
    relative.append(entry, from);
    return relative;
}

bool LeavesTargetFolder(const PathText& relative) {
    const fs::path path(relative);
    // A root name catches a drive such as "C:"; a root directory catches a leading separator.
    if (path.has_root_name() || path.has_root_directory())
        return true;
    for (const fs::path& part : path) {
        if (part == "..")
            return true;
    }
    return false;
}

FoldersResult CreateRelativeFolders(const PathText& entry, const PathText& sourceRoot,
                                    const PathText& target, std::error_code& error) {
    const PathText relative = RelativePath(entry, sourceRoot);
    if (LeavesTargetFolder(relative))
        return FoldersResult::Ready;
    const auto lastSeparator = relative.rfind(Separator);
    // No separator means the file sits directly in the root, so no folder is needed.
    if (lastSeparator == PathText::npos)
        return FoldersResult::Ready;

    PathText folder = target;
    std::size_t from = 0;
    // The part after the last separator is the file name and is never created. Example:
    // "x/y/f.txt" with target "/t/" makes "/t/x", then "/t/x/y", and stops once from reaches 4.
    while (from <= lastSeparator) {
        const auto separator = relative.find(Separator, from);
        const PathText part = relative.substr(from, separator - from);
        from = separator + 1;
        // An empty part comes from a doubled separator and adds no level.
        if (part.empty())
            continue;
        folder += part;
        if (!FolderPathExists(folder)) {
            fs::create_directory(folder, error);
            if (error)
                return FoldersResult::NotMade;
        }
        // A link below the target may lead out of it: nothing is created through it.
        if (!PlainFoldersBelow(target, folder))
            return FoldersResult::LeadsOut;
        folder += Separator;
    }
    return FoldersResult::Ready;
}

PathText CopyDestination(const PathText& entry, const PathText& sourceRoot, const PathText& target,
                         bool keepFolders) {
    if (!keepFolders)
        return target;
    const PathText relative = RelativePath(entry, sourceRoot);
    // Such a path is sent to the target itself, which matches CreateRelativeFolders creating
    // nothing for it.
    if (LeavesTargetFolder(relative))
        return target;
    return target + relative;
}

} // namespace quarrin

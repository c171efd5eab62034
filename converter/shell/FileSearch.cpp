#include "FileSearch.h"

#include "NamePattern.h"

#include <deque>
#include <system_error>

namespace veltran {

namespace fs = std::filesystem;

namespace {

// A folder path ends in exactly the one separator that "/ empty" adds to it.
fs::path WithTrailingSeparator(const fs::path& folder) {
    return folder / fs::path();
}

} // namespace

PatternList::PatternList(std::u16string_view patternList) {
    for (;;) {
        const size_t bar = patternList.find(u'|');
        patterns_.emplace_back(patternList.substr(0, bar));
        if (bar == std::u16string_view::npos)
            return;
        patternList.remove_prefix(bar + 1);
    }
}

bool PatternList::Matches(const fs::path& name) const {
    const std::u32string upperName = UpperCaseName(name);
    for (const NamePattern& pattern : patterns_)
        if (pattern.Matches(upperName))
            return true;
    return false;
}

bool PatternList::IsMalformed() const {
    for (const NamePattern& pattern : patterns_)
        if (pattern.IsMalformed())
            return true;
    return false;
}

std::vector<fs::path> FindFiles(const fs::path& startFolder, std::u16string_view patternList,
                                bool recurse, std::vector<UnreadableFolder>* unreadable) {
    std::error_code error;
    const fs::path start = startFolder.empty() ? fs::current_path(error) : startFolder;
    if (start.empty())
        return {};
    const PatternList patterns(patternList.empty() ? std::u16string_view(u"*.*") : patternList);

    std::vector<fs::path> found;
    std::deque<fs::path> folders{WithTrailingSeparator(start)};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.front());
        folders.pop_front();
        fs::directory_iterator entry(folder, error);
        // A listing that fails half way keeps what it delivered so far.
        for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
            // The listing mostly knows each entry's kind already; asking the entry, not
            // the path, saves a file-system call per entry.
            std::error_code attributeError;
            const bool isLink = entry->is_symlink(attributeError);
            const bool isFolder = !attributeError && !isLink && entry->is_directory(attributeError);
            if (attributeError) {
                // Unknown kind: tried as a folder, so it is never returned as a file.
                folders.push_back(WithTrailingSeparator(entry->path()));
                continue;
            }
            if (recurse && isFolder) {
                folders.push_back(WithTrailingSeparator(entry->path()));
                continue;
            }
            if (recurse && isLink && entry->is_directory(attributeError))
                continue; // not followed: a link may lead back up the tree
            if (patterns.Matches(entry->path().filename()))
                found.push_back(entry->path());
        }
        // An entry of unknown kind that turns out not to be a folder is no folder's loss.
        if (error && error != std::errc::not_a_directory && unreadable)
            unreadable->push_back({folder, error});
        error.clear();
    }
    return found;
}

} // namespace veltran

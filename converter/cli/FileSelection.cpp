#include "FileSelection.h"

#include "FileLoading.h"
#include "FileSearch.h"

#include <system_error>

namespace veltran::cli {

namespace fs = std::filesystem;

namespace {

// Whether the file's name, or the name of a folder between the start folder and it,
// matches the exclude list, so that --exclude can leave out whole folders too.
bool IsExcluded(const fs::path& file, const fs::path& startFolder, const PatternList& exclude) {
    for (const fs::path& name : file.lexically_relative(startFolder)) {
        if (exclude.Matches(name)) {
            return true;
        }
    }
    return false;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

std::vector<fs::path> SelectFiles(const std::vector<fs::path>& paths,
                                  const SelectionOptions& options,
                                  std::vector<UnreadableFolder>* unreadable) {
    const PatternList exclude(options.exclude);
    std::vector<fs::path> selected;
    for (const fs::path& path : paths) {
        if (!IsFolder(path)) {
            selected.push_back(path);
            continue;
        }
        for (fs::path& found : FindFiles(path, options.include, options.recursive, unreadable)) {
            // Without recursion the search returns a matching subfolder like a file.
            if (!options.exclude.empty() && IsExcluded(found, path, exclude)) {
                continue;
            }
            if (!options.recursive && IsFolder(found)) {
                continue;
            }
            selected.push_back(std::move(found));
        }
    }
    if (options.containing.empty()) {
        return selected;
    }
    std::vector<fs::path> containing;
    for (fs::path& file : selected) {
        if (FileContainsText(file, options.containing, !options.ignoreCase, options.source)
                .value_or(true)) {
            containing.push_back(std::move(file));
        }
    }
    return containing;
}

} // namespace veltran::cli

#include "FolderScan.h"

#include "EncodingDetection.h"
#include "Extensions.h"

namespace quarrin {

namespace fs = std::filesystem;

namespace {

void ScanInto(const fs::path& folder, const PathText& extensionList, bool includeSubfolders,
              std::vector<PathText>& found) {
    // A folder that cannot be listed, or whose listing breaks off, gives what it gave so far.
    std::error_code listError;
    std::vector<fs::path> subfolders;
    for (fs::directory_iterator entries(folder, listError), end; !listError && entries != end;
         entries.increment(listError)) {
        const fs::directory_entry& entry = *entries;
        // These tests use the type the listing gave, so they cost no extra system call. Only
        // a folder itself is walked into; a link to one (a symbolic link, or a junction on
        // Windows, which is_symlink does not report) is not.
        std::error_code entryError;
        if (entry.symlink_status(entryError).type() == fs::file_type::directory) {
            if (includeSubfolders)
                subfolders.push_back(entry.path());
            continue;
        }
        // A link to a folder is not examined either, and only regular files are opened:
        // opening a pipe or a device could block or have effects.
        if (!entry.is_regular_file(entryError))
            continue;
        const PathText& path = entry.path().native();
        if (IsListedExtension(GetExtension(path), extensionList) &&
            DetectEncoding(entry.path()) == EncodingClass::Utf8Bom)
            found.push_back(path);
    }

    for (const fs::path& subfolder : subfolders)
        ScanInto(subfolder, extensionList, includeSubfolders, found);
}

} // namespace

std::vector<PathText> ScanFolder(const PathText& folder, const PathText& extensionList,
                                 bool includeSubfolders) {
    std::vector<PathText> found;
    ScanInto(folder, extensionList, includeSubfolders, found);
    return found;
}

} // namespace quarrin

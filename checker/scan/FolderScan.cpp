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
        // These tests use the type the listing gave, so they cost no extra system call.
        std::error_code entryError;
        const bool isLink = entry.is_symlink(entryError);
        if (!isLink && entry.is_directory(entryError)) {
            if (includeSubfolders)
                subfolders.push_back(entry.path());
            continue;
        }
        // A link to a folder is neither walked into nor examined, and only regular files are
        // opened: opening a pipe or a device could block or have effects.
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

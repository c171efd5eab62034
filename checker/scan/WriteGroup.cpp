/*
 * Gives a bare file name "." as its folder, and has each LeftoverSweep sweep a folder at most
 * once.
 */
#include "WriteGroup.h"

#include "PlatformFile.h"

namespace quarrin {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

void LeftoverSweep::Sweep(const std::filesystem::path& folder) {
    if (swept_.insert(folder).second)
        platform::RemoveLeftoverTemporaries(folder, LeftoverAge);
}

} // namespace quarrin

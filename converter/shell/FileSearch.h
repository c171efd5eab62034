#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace veltran {

/**
 * Every file under startFolder whose name matches one of the "|"-separated patterns
 * (see NamePattern), breadth-first: the start folder's matches first, then each
 * subfolder's in the order the folders were found; within a folder, the file system's
 * listing order. An empty startFolder means the current directory, an empty pattern
 * list "*.*"; an empty entry in the list matches nothing. Hidden files are included.
 *
 * With recurse off only the start folder is listed, and a subfolder whose name matches
 * is returned like a file. Links to folders are never followed. A folder that cannot be
 * listed adds nothing; the search goes on. Each result is the folder with its trailing
 * separator followed by the entry's name. Empty when nothing matches or the start
 * folder cannot be listed. Opens no file.
 */
std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& startFolder,
                                             std::u16string_view patternList, bool recurse);

} // namespace veltran

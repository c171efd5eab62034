#pragma once

#include "NamePattern.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace veltran {

/** The file types the converter offers when a folder is added. */
inline constexpr std::u16string_view DefaultFilePatterns = u"*.htm|*.html|*.vbs|*.js|*.asp|*.txt";

/**
 * A "|"-separated list of NamePattern, as FindFiles takes it: a name matches the list
 * when it matches one of its patterns. Each pattern is used exactly as written; an empty
 * entry matches nothing.
 */
class PatternList {
  public:
    explicit PatternList(std::u16string_view patternList);

    bool Matches(const std::filesystem::path& name) const;
    /** Whether one of the patterns is malformed (and so matches nothing). */
    bool IsMalformed() const;

  private:
    std::vector<NamePattern> patterns_;
};

/** A folder the search could not list, and why. */
struct UnreadableFolder {
    std::filesystem::path Folder; // with its trailing separator
    std::error_code Error;
};

/**
 * Every file under startFolder whose name matches one of the "|"-separated patterns
 * (see NamePattern), breadth-first: the start folder's matches first, then each
 * subfolder's in the order the folders were found; within a folder, the file system's
 * listing order. An empty startFolder means the current directory, an empty pattern
 * list "*.*"; an empty entry in the list matches nothing. Hidden files are included.
 *
 * With recurse off only the start folder is listed, and a subfolder whose name matches
 * is returned like a file. Links to folders are never followed. A folder that cannot be
 * listed (wholly or in part) adds what it listed, goes to unreadable (if given) with the
 * error, and the search goes on. Each result is the folder with its trailing separator
 * followed by the entry's name. Empty when nothing matches or the start folder cannot be
 * listed. Opens no file.
 */
std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& startFolder,
                                             std::u16string_view patternList, bool recurse,
                                             std::vector<UnreadableFolder>* unreadable = nullptr);

} // namespace veltran

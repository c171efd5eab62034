#pragma once

#include <filesystem>
#include <string>

namespace quarrin {

// Paths and path-like texts in the platform's own string type: wide on Windows,
// the file system's bytes elsewhere, so no name is ever re-encoded on the way.
using PathText = std::filesystem::path::string_type;
using PathChar = PathText::value_type;

inline constexpr PathChar Separator = std::filesystem::path::preferred_separator;

// Windows file systems ignore letter case; the others tell it apart.
#ifdef _WIN32
inline constexpr bool FileSystemIgnoresCase = true;
#else
inline constexpr bool FileSystemIgnoresCase = false;
#endif

/** Lower case of the text: the system's full mapping on Windows, ASCII letters elsewhere. */
PathText LowerCase(PathText text);

/** The lower case where the file system ignores case; the text unchanged where it does not,
 *  so that a folded path still names the same file. */
PathText FoldCaseLikeFileSystem(PathText text);

bool EndsWithSeparator(const PathText& text);

/** Converts a UTF-8 text (command line, messages) to a path text. */
PathText PathTextFromUtf8(const std::string& utf8);

/** UTF-8 form of a path text, for messages and the command line's output. */
std::string Utf8FromPathText(const PathText& text);

} // namespace quarrin

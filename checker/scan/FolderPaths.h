#pragma once

#include "PathText.h"

namespace quarrin {

/** True when the text, with a separator appended if it lacks one, names an existing folder.
 *  An empty text becomes the root and so exists: callers reject empty texts themselves. */
bool FolderPathExists(const PathText& text);

/** The form a folder text takes once validated: ending with one separator, and in lower case
 *  where the file system ignores case. */
PathText NormaliseFolderText(PathText text);

/** True when the folder path lies below the folder text (or is that folder) and every step
 *  from the folder down to it is a plain folder: none is a link, nor a Windows junction, that
 *  could lead out of the folder. */
bool PlainFoldersBelow(const PathText& folder, const std::filesystem::path& path);

} // namespace quarrin

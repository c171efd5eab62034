#pragma once

#include "PathText.h"

namespace quarrin {

/** True when the text, with a separator appended if it lacks one, names an existing folder.
 *  An empty text becomes the root and so exists: callers reject empty texts themselves. */
bool FolderPathExists(const PathText& text);

/** The form a folder text takes once validated: ending with one separator, and in lower case
 *  where the file system ignores case. */
PathText NormaliseFolderText(PathText text);

} // namespace quarrin

#pragma once

#include "PathText.h"

namespace quarrin {

/** The text after the last "." of the path, case kept; the whole path when it holds no ".".
 *  A "." in a folder name counts too: "my.site/readme" gives "site/readme". */
PathText GetExtension(const PathText& fullPath);

/** True when one "|"-separated entry of the list equals the extension, ignoring case.
 *  Entries are not trimmed; an empty list has no entries, but "a||b" holds an empty one. */
bool IsListedExtension(const PathText& extension, const PathText& extensionList);

} // namespace quarrin

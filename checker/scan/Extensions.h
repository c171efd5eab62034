#pragma once

#include "PathText.h"

#include <vector>

namespace quarrin {

/** The text after the last "." of the path, case kept; the whole path when it holds no ".".
 *  A "." in a folder name counts too: "my.site/readme" gives "site/readme". */
PathText GetExtension(const PathText& fullPath);

/** A "|"-separated extension list, split and lower-cased once for the many files of a scan.
 *  Entries are not trimmed; an empty list has no entries, but "a||b" holds an empty one. */
class ExtensionList {
  public:
    explicit ExtensionList(const PathText& list);
    /** True when one entry equals the extension, ignoring case. */
    bool Contains(const PathText& extension) const;

  private:
    std::vector<PathText> entries_;
};

/** True when one "|"-separated entry of the list equals the extension, ignoring case. */
bool IsListedExtension(const PathText& extension, const PathText& extensionList);

} // namespace quarrin

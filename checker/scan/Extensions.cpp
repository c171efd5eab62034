/*
 * Takes a path's extension and checks it, ignoring case, against a list of names separated by
 * bars.
 */
#include "Extensions.h"

#include <algorithm>

namespace quarrin {

PathText GetExtension(const PathText& fullPath) {
    const auto dot = fullPath.rfind(PathChar('.'));
    // Without a dot the whole text is returned, so "README" gives "README", while "a.tar.gz" gives
    // "gz".
    if (dot == PathText::npos)
        return fullPath;
    return fullPath.substr(dot + 1);
}

ExtensionList::ExtensionList(const PathText& list) {
    if (list.empty())
        return;
    // The list is lowercased once here, so Contains lowers only the query: "PHP|Html" holds "php"
    // and "html".
    const PathText lower = LowerCase(list);
    std::size_t start = 0;
    while (true) {
        const auto bar = lower.find(PathChar('|'), start);
        entries_.push_back(
            lower.substr(start, bar == PathText::npos ? PathText::npos : bar - start));
        if (bar == PathText::npos)
            return;
        start = bar + 1;
    }
}

bool ExtensionList::Contains(const PathText& extension) const {
    if (entries_.empty())
        return false;
    return std::find(entries_.begin(), entries_.end(), LowerCase(extension)) != entries_.end();
}

bool IsListedExtension(const PathText& extension, const PathText& extensionList) {
    return ExtensionList(extensionList).Contains(extension);
}

} // namespace quarrin

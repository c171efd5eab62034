#include "Extensions.h"

#include <string_view>

namespace quarrin {

PathText GetExtension(const PathText& fullPath) {
    const auto dot = fullPath.rfind(PathChar('.'));
    if (dot == PathText::npos)
        return fullPath;
    return fullPath.substr(dot + 1);
}

bool IsListedExtension(const PathText& extension, const PathText& extensionList) {
    if (extensionList.empty())
        return false;
    const PathText wanted = LowerCase(extension);
    const PathText list = LowerCase(extensionList);
    const std::basic_string_view<PathChar> rest(list);
    std::size_t start = 0;
    while (true) {
        const auto bar = rest.find(PathChar('|'), start);
        const auto entry = rest.substr(start, bar == PathText::npos ? PathText::npos : bar - start);
        if (entry == wanted)
            return true;
        if (bar == PathText::npos)
            return false;
        start = bar + 1;
    }
}

} // namespace quarrin

#include "PathText.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quarrin {

PathText LowerCase(PathText text) {
#ifdef _WIN32
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
#else
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<PathChar>(c - 'A' + 'a');
    }
#endif
    return text;
}

PathText FoldCaseLikeFileSystem(PathText text) {
    if constexpr (FileSystemIgnoresCase)
        return LowerCase(std::move(text));
    return text;
}

bool EndsWithSeparator(const PathText& text) {
    return !text.empty() && text.back() == Separator;
}

PathText PathTextFromUtf8(const std::string& utf8) {
    const std::u8string bytes(utf8.begin(), utf8.end());
    return std::filesystem::path(bytes).native();
}

std::string Utf8FromPathText(const PathText& text) {
    const std::u8string bytes = std::filesystem::path(text).u8string();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace quarrin

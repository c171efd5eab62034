/*
 * Helpers for PathText, the platform's native path string: case lowering and folding, a
 * trailing-separator test, and conversion from and to UTF-8 that leaves byte paths untouched.
 */
#include "PathText.h"

#include <type_traits>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quarrin {

PathText LowerCase(PathText text) {
#ifdef _WIN32
    if (!text.empty())
        CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
#else
    // Only ASCII A to Z change; other bytes, including those of multi-byte UTF-8 letters, pass
    // through unchanged.
    for (auto& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<PathChar>(c - 'A' + 'a');
    }
#endif
    return text;
}

PathText FoldCaseLikeFileSystem(PathText text) {
    // Where case matters the text comes back as it is, so names that differ only in case stay
    // distinct.
    if constexpr (FileSystemIgnoresCase)
        return LowerCase(std::move(text));
    return text;
}

bool EndsWithSeparator(const PathText& text) {
    return !text.empty() && text.back() == Separator;
}

PathText PathTextFromUtf8(const std::string& utf8) {
    // Where paths are bytes they are taken as they come: a name need not be UTF-8 at all.
    if constexpr (std::is_same_v<PathChar, char>) {
        return utf8;
    } else {
        const std::u8string bytes(utf8.begin(), utf8.end());
        // On wide systems the u8string constructor decodes the UTF-8 into the native encoding.
        return std::filesystem::path(bytes).native();
    }
}

std::string Utf8FromPathText(const PathText& text) {
    if constexpr (std::is_same_v<PathChar, char>) {
        return text;
    } else {
        const std::u8string bytes = std::filesystem::path(text).u8string();
        return std::string(bytes.begin(), bytes.end());
    }
}

} // namespace quarrin

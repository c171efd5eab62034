#include "ExportList.h"

#include "PlatformFile.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quarrin {

namespace {

std::string NarrowText(const PathText& text) {
#ifdef _WIN32
    constexpr UINT ChineseSimplified = 936;
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(ChineseSimplified, 0, text.data(), static_cast<int>(text.size()),
                            nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(ChineseSimplified, 0, text.data(), static_cast<int>(text.size()),
                        bytes.data(), size, nullptr, nullptr);
    return bytes;
#else
    // Names are kept as the file system's bytes, UTF-8 on the systems this runs on.
    return text;
#endif
}

} // namespace

std::string ExportText(const std::vector<PathText>& entries) {
    std::string text;
    for (const PathText& entry : entries) {
        text += NarrowText(entry);
        text += "\r\n";
    }
    return text;
}

bool ExportList(const std::vector<PathText>& entries, const std::filesystem::path& file) {
    // A list cut short (disk full) would pass for the whole one: the file is replaced whole.
    return !platform::ReplaceWithBytes(file, ExportText(entries));
}

} // namespace quarrin

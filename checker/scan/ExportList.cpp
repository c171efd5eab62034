#include "ExportList.h"

#include <fstream>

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
    const std::string text = ExportText(entries);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out.fail())
        return true;
    // A list cut short (disk full) would pass for the whole one: leave no file rather.
    std::error_code error;
    std::filesystem::remove(file, error);
    return false;
}

} // namespace quarrin

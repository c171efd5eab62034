#include "ExportList.h"

#include "PlatformFile.h"
#include "WriteGroup.h"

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

ExportResult ExportList(const std::vector<PathText>& entries, const std::filesystem::path& file) {
    // The list would take the place of a file it names, which is then lost.
    if (const auto identity = platform::IdentityOf(file)) {
        for (const PathText& entry : entries) {
            if (platform::IdentityOf(entry) == identity)
                return {ExportResult::ListedFile, {}};
        }
    }
    // A list cut short (disk full) would pass for the whole one: the file is replaced whole.
    const std::filesystem::path folder = FolderOf(file);
    LeftoverSweep().Sweep(folder);
    platform::TemporaryFile temporary;
    std::error_code error;
    if ((error = temporary.Create(folder, 0666)) ||
        (error = temporary.Write(ExportText(entries))) ||
        (error = platform::FlushTogether({&temporary}).front()) ||
        (error = temporary.PutInPlaceOf(file)))
        return {ExportResult::Failed, error};
    return {};
}

} // namespace quarrin

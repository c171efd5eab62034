#include "FileLoading.h"

#include "CaseFolding.h"
#include "CodePages.h"
#include "FileStore.h"
#include "IcuCodePage.h"

#include <algorithm>

namespace veltran {

bool HasUtf8Bom(std::string_view head) {
    return head.size() >= Utf8Bom.size() &&
           std::equal(Utf8Bom.begin(), Utf8Bom.end(), head.begin(),
                      [](unsigned char mark, char byte) {
                          return mark == static_cast<unsigned char>(byte);
                      });
}

std::u16string DecodeFileContent(std::string_view content, EncodingId source) {
    if (HasUtf8Bom(content)) {
        return Utf8Decode(content.substr(Utf8Bom.size()));
    }
    switch (source) {
    case EncUtf8:
        return Utf8Decode(content);
    case EncBig5:
        return DecodeCodePage(CodePage::Big5950, content);
    default:
        return DecodeCodePage(CodePage::Gbk936, content);
    }
}

std::optional<std::u16string> LoadFileText(const std::filesystem::path& path, EncodingId source) {
    const auto content = ReadFileBytes(path);
    if (!content) {
        return std::nullopt;
    }
    return DecodeFileContent(*content, source);
}

std::optional<bool> FileContainsText(const std::filesystem::path& path, std::u16string_view search,
                                     bool caseSensitive) {
    const auto text = LoadFileText(path, EncGb);
    if (!text) {
        return std::nullopt;
    }
    if (text->empty()) {
        return false;
    }
    if (caseSensitive) {
        return text->find(search) != std::u16string::npos;
    }
    return FoldCaseKeepingPositions(*text).find(FoldCaseKeepingPositions(search)) !=
           std::u16string::npos;
}

} // namespace veltran

#include "FileLoading.h"

#include "CaseFolding.h"
#include "ContentCodec.h"
#include "FileStore.h"

#include <algorithm>
#include <stdexcept>

namespace veltran {

bool HasUtf8Bom(std::string_view head) {
    return head.size() >= Utf8Bom.size() &&
           std::equal(Utf8Bom.begin(), Utf8Bom.end(), head.begin(),
                      [](unsigned char mark, char byte) {
                          return mark == static_cast<unsigned char>(byte);
                      });
}

std::u16string DecodeFileContent(std::string_view content, EncodingId source) {
    return DecodeContent(content, source, ScriptStep::Unchanged);
}

std::optional<std::u16string> LoadFileText(const std::filesystem::path& path, EncodingId source) {
    const auto content = ReadFileBytes(path);
    if (!content) {
        return std::nullopt;
    }
    try {
        return DecodeFileContent(*content, source);
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

std::optional<bool> FileContainsText(const std::filesystem::path& path, std::u16string_view search,
                                     bool caseSensitive, EncodingId source) {
    const auto text = LoadFileText(path, source);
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

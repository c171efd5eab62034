/*
 * Reads a file's bytes through ReadFileBytes, decodes them to UTF-16 with DecodeContent, and
 * searches that text for a string, either exactly or with both sides case-folded. Every failure
 * becomes nullopt, whether it is returned or thrown.
 */
#include "FileLoading.h"

#include "CaseFolding.h"
#include "ContentCodec.h"
#include "FileStore.h"

#include <algorithm>
#include <exception>

namespace veltran {

bool HasUtf8Bom(std::string_view head) {
    return head.size() >= Utf8Bom.size() &&
           std::equal(Utf8Bom.begin(), Utf8Bom.end(), head.begin(),
                      [](unsigned char mark, char byte) {
                          // The byte is cast to unsigned char, so a signed char holding a value
                          // above 127 still compares equal to the mark's value.
                          return mark == static_cast<unsigned char>(byte);
                      });
}

std::optional<std::u16string> LoadFileText(const std::filesystem::path& path,
                                           EncodingId source) noexcept {
    try {
        const auto content = ReadFileBytes(path);
        if (!content) {
            return std::nullopt;
        }
        return DecodeContent(*content, source, ScriptStep::Unchanged);
    } catch (const std::exception&) {
        // Out of memory: the folder add treats it like an unreadable file.
        return std::nullopt;
    }
}

std::optional<bool> FileContainsText(const std::filesystem::path& path, std::u16string_view search,
                                     bool caseSensitive, EncodingId source) noexcept {
    const auto text = LoadFileText(path, source);
    if (!text) {
        return std::nullopt;
    }
    // An empty text gives false even for an empty search. A non-empty text always contains an
    // empty search, because find returns position 0.
    if (text->empty()) {
        return false;
    }
    if (caseSensitive) {
        return text->find(search) != std::u16string::npos;
    }
    try {
        // Both sides go through the same folding. The folding may allocate, so an exception is
        // turned into nullopt to keep the function noexcept.
        return FoldCaseKeepingPositions(*text).find(FoldCaseKeepingPositions(search)) !=
               std::u16string::npos;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace veltran

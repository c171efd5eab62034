#include "FileConversion.h"

#include "CodePages.h"
#include "FileLoading.h"
#include "FileStore.h"
#include "IcuCodePage.h"
#include "ScriptMapping.h"

#include <utility>

namespace veltran {
namespace {

bool NeedsTraditional(EncodingId source, EncodingId target) {
    return target == EncBig5 || (target == EncUtf8 && source == EncBig5);
}

// Frees a large intermediate as soon as the next step no longer needs it.
template <typename String> void Release(String& s) {
    String().swap(s);
}

} // namespace

std::optional<Bytes> ConvertContent(Bytes content, EncodingId source, EncodingId target,
                                    bool applyRules, bool writeMark, const RuleTable& rules) {
    std::u16string text = DecodeFileContent(content, source);
    Release(content);

    if (applyRules) {
        text = ToSimplified(text);
        ApplyTextRules(text, rules);
        if (NeedsTraditional(source, target)) {
            text = ToTraditional(text);
        }
    } else if (NeedsTraditional(source, target)) {
        // Without rules in between, both mappings are one pass over one table.
        text = MapToTraditionalViaSimplified(text);
    } else {
        text = ToSimplified(text);
    }

    if (target == EncUtf8) {
        Bytes bytes = Utf8Encode(text);
        Release(text);
        if (writeMark) {
            bytes.insert(bytes.begin(), Utf8Bom.begin(), Utf8Bom.end());
        }
        return bytes;
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return EncodeCodePage(target == EncBig5 ? CodePage::Big5950 : CodePage::Gbk936, text);
}

bool ConvertFile(const std::filesystem::path& path, EncodingId source, EncodingId target,
                 bool keepBackup, bool applyRules, bool writeMark, const RuleTable& rules) {
    try {
        if (!ScriptMappingAvailable()) {
            return false;
        }
        auto content = ReadFileBytes(path);
        if (!content) {
            return false;
        }
        const auto converted =
            ConvertContent(std::move(*content), source, target, applyRules, writeMark, rules);
        return converted && ReplaceFileContent(path, *converted, keepBackup);
    } catch (...) {
        // Out of memory or a missing code-page table: a failed file, nothing else.
        return false;
    }
}

} // namespace veltran

#include "FileConversion.h"

#include "ContentCodec.h"
#include "FileStore.h"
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

// Rules must see the simplified text, so the traditional mapping waits for the encoding.
Bytes ConvertThroughText(Bytes content, EncodingId source, EncodingId target, bool applyRules,
                         const RuleTable& rules) {
    std::u16string text = DecodeContent(content, source, ScriptStep::ToSimplified);
    Release(content);
    if (applyRules) {
        ApplyTextRules(text, rules);
    }
    return EncodeContent(text, target,
                         NeedsTraditional(source, target) ? ScriptStep::ToTraditional
                                                          : ScriptStep::Unchanged);
}

} // namespace

std::optional<Bytes> ConvertContent(Bytes content, EncodingId source, EncodingId target,
                                    bool applyRules, bool writeMark, const RuleTable& rules) {
    std::optional<Bytes> bytes;
    if (!applyRules) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        bytes = TranscodeContent(content, source, target,
                                 NeedsTraditional(source, target)
                                     ? ScriptStep::ToTraditionalViaSimplified
                                     : ScriptStep::ToSimplified);
    }
    if (!bytes) {
        // Also for content with bytes that form no character: ICU substitutes them.
        bytes = ConvertThroughText(std::move(content), source, target, applyRules, rules);
    }
    // Every character gives at least one byte: no bytes means an empty text, which
    // code pages 936 and 950 cannot encode.
    if (bytes->empty() && target != EncUtf8) {
        return std::nullopt;
    }
    if (writeMark && target == EncUtf8) {
        bytes->insert(bytes->begin(), Utf8Bom.begin(), Utf8Bom.end());
    }
    return bytes;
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
        // Out of memory, a missing code-page table or content too large to decode: a failed
        // file, nothing else.
        return false;
    }
}

} // namespace veltran

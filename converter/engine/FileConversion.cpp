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

// The page's own characters change only where the target's script asks for it: a BIG5
// page written as traditional text stays as decoded (the way through the simplified
// script picks wrong forms: 製造 would come back as 制造), and a GB page keeps the
// characters of GB2312, which simplified text uses as they are (乾隆, 於).
ScriptStep PageStep(EncodingId source, EncodingId target) {
    const bool traditional = NeedsTraditional(source, target);
    switch (source) {
    case EncBig5:
        return traditional ? ScriptStep::Unchanged : ScriptStep::ToSimplified;
    case EncGb:
        return traditional ? ScriptStep::ToTraditionalViaSimplifiedOutsideGb2312
                           : ScriptStep::ToSimplifiedOutsideGb2312;
    default:
        return traditional ? ScriptStep::ToTraditionalViaSimplified : ScriptStep::ToSimplified;
    }
}

// What the rules put in is taken to be simplified text, brought to traditional for a
// traditional target.
ScriptStep RuleStep(EncodingId source, EncodingId target) {
    return NeedsTraditional(source, target) ? ScriptStep::ToTraditional : ScriptStep::Unchanged;
}

// Into BIG5 a step takes the forms BIG5 holds, as the one-pass conversion does.
const CharacterTable& OutputTable(ScriptStep step, EncodingId target) {
    return target == EncBig5 ? Big5OutputTable(step) : ScriptTable(step);
}

// Frees a large intermediate as soon as the next step no longer needs it.
template <typename String> void Release(String& s) {
    String().swap(s);
}

// Each run of units of one origin mapped by the table of that origin.
std::u16string MapByOrigin(const MarkedText& marked, const CharacterTable& page,
                           const CharacterTable& rule) {
    const std::u16string_view text = marked.text;
    std::u16string mapped;
    mapped.reserve(text.size());
    for (size_t start = 0; start < text.size();) {
        const bool fromRule = marked.fromRule[start];
        size_t end = start + 1;
        while (end < text.size() && marked.fromRule[end] == fromRule) {
            ++end;
        }
        mapped += MapText(fromRule ? rule : page, text.substr(start, end - start));
        start = end;
    }
    return mapped;
}

// The rules see the page in the simplified script, as they always have; each character
// is then brought to the target's script by the step of its origin.
Bytes ConvertThroughText(Bytes content, EncodingId source, EncodingId target, bool applyRules,
                         const RuleTable& rules) {
    MarkedText marked{DecodeContent(content, source, ScriptStep::Unchanged), {}};
    Release(content);
    marked.fromRule.assign(marked.text.size(), false);
    if (applyRules) {
        ApplyTextRules(marked, rules, ScriptTable(ScriptStep::ToSimplified));
    }
    std::u16string text = MapByOrigin(marked, OutputTable(PageStep(source, target), target),
                                      OutputTable(RuleStep(source, target), target));
    Release(marked.text);
    Release(marked.fromRule);
    return EncodeContent(text, target, ScriptStep::Unchanged);
}

} // namespace

std::optional<Bytes> ConvertContent(Bytes content, EncodingId source, EncodingId target,
                                    bool applyRules, bool writeMark, const RuleTable& rules) {
    std::optional<Bytes> bytes;
    if (!applyRules) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        bytes = TranscodeContent(content, source, target, PageStep(source, target));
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

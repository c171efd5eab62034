#include "FileConversion.h"

#include "ContentCodec.h"
#include "FileStore.h"
#include "MarkedText.h"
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

// Frees a large intermediate as soon as the next step no longer needs it.
template <typename String> void Release(String& s) {
    String().swap(s);
}

// The rules see the page in the simplified script, as they always have; each stretch is
// then encoded with the step of its origin.
Bytes ConvertThroughText(Bytes content, EncodingId source, EncodingId target, bool applyRules,
                         const RuleTable& rules) {
    MarkedText marked(DecodeContent(content, source, ScriptStep::Unchanged));
    Release(content);
    if (applyRules) {
        ApplyTextRules(marked, rules, ScriptTable(ScriptStep::ToSimplified));
    }
    const std::u16string_view text = marked.Text();
    Bytes bytes;
    const auto encode = [&](ScriptStep step) {
        return [&, step](size_t begin, size_t end) {
            Bytes part = EncodeContent(text.substr(begin, end - begin), target, step);
            if (bytes.empty()) {
                bytes.swap(part);
            } else {
                bytes += part;
            }
        };
    };
    ForEachOrigin(marked, encode(PageStep(source, target)), encode(RuleStep(source, target)));
    return bytes;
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

#include "FileConversion.h"

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileStore.h"
#include "MarkedText.h"
#include "ScriptMapping.h"
#include "SlicedConversion.h"

#include <new>
#include <optional>
#include <stdexcept>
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
            // The larger piece keeps its buffer: a page is not copied for a header.
            if (part.size() > bytes.size()) {
                part.insert(0, bytes);
                bytes.swap(part);
            } else {
                bytes += part;
            }
        };
    };
    ForEachOrigin(marked, encode(PageStep(source, target)), encode(RuleStep(source, target)));
    return bytes;
}

ConvertedContent Convert(Bytes content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    ConvertedContent converted;
    std::optional<Bytes> bytes;
    PageCounts counts;
    if (!options.ApplyRules) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        bytes = TranscodeContent(content, source, target, PageStep(source, target), &counts);
    }
    if (!options.Force) {
        // The one pass has seen most of what the check looks at.
        converted.Result.Reason =
            bytes ? CheckTranscodedContent(content, source, counts) : CheckContent(content, source);
        if (!converted.Result.Ok()) {
            return converted;
        }
    }
    if (!bytes) {
        // Also for content with bytes that form no character: ICU substitutes them.
        bytes = ConvertThroughText(std::move(content), source, target, options.ApplyRules,
                                   options.Rules);
    }
    // Every character gives at least one byte: no bytes means an empty text, which
    // code pages 936 and 950 cannot encode.
    if (bytes->empty() && target != EncUtf8) {
        converted.Result.Reason = FailureReason::EmptyText;
        return converted;
    }
    if (options.WriteMark && target == EncUtf8) {
        bytes->insert(bytes->begin(), Utf8Bom.begin(), Utf8Bom.end());
    }
    converted.Output = std::move(*bytes);
    return converted;
}

} // namespace

ConvertedContent ConvertContent(Bytes content, const ConversionOptions& options) noexcept {
    try {
        return Convert(std::move(content), options);
    } catch (const std::bad_alloc&) {
        return {{FailureReason::OutOfMemory}, {}};
    } catch (const std::length_error&) {
        return {{FailureReason::FileTooLarge}, {}};
    } catch (const std::exception&) {
        // ICU without the tables of code page 936 or 950.
        return {{FailureReason::TablesUnavailable}, {}};
    }
}

FailureReason PrepareConversion(const std::filesystem::path& path, const ConversionOptions& options,
                                PreparedReplacement& prepared) noexcept {
    try {
        if (!ScriptMappingAvailable()) {
            return FailureReason::TablesUnavailable;
        }
        FileContent read;
        SourceFile source;
        read.Reason = OpenFileContent(path, source, read.Stamp);
        if (read.Reason != FailureReason::None) {
            return read.Reason;
        }
        if (!options.ApplyRules && read.Stamp.Size > options.SliceBytes) {
            if (const std::optional<FailureReason> reason =
                    PrepareSlicedConversion(path, source, read.Stamp, options,
                                            PageStep(options.Source, options.Target), prepared)) {
                return *reason;
            }
            // Bytes that form no character: the whole content's way refuses or substitutes them.
            read = ReadFileContent(path);
        } else if (read.Stamp.Size > read.Content.max_size()) {
            read.Reason = FailureReason::FileTooLarge;
        } else {
            read.Content.assign(static_cast<size_t>(read.Stamp.Size), '\0');
            read.Reason = ReadFileSlice(source, read.Content.data(), read.Content.size());
        }
        if (read.Reason != FailureReason::None) {
            return read.Reason;
        }
        ConvertedContent converted = ConvertContent(std::move(read.Content), options);
        if (!converted.Result.Ok()) {
            return converted.Result.Reason;
        }
        return PrepareReplacement(path, converted.Output, options.KeepBackup, read.Stamp, prepared);
    } catch (const std::bad_alloc&) {
        return FailureReason::OutOfMemory;
    } catch (const std::exception&) {
        return FailureReason::TablesUnavailable;
    }
}

ConversionResult ConvertFile(const std::filesystem::path& path,
                             const ConversionOptions& options) noexcept {
    try {
        PreparedReplacement prepared;
        const FailureReason reason = PrepareConversion(path, options, prepared);
        if (reason != FailureReason::None) {
            return {reason};
        }
        std::vector<PreparedReplacement> group;
        group.push_back(std::move(prepared));
        return {PutGroupInPlace(std::move(group)).front().Reason};
    } catch (const std::bad_alloc&) {
        return {FailureReason::OutOfMemory};
    }
}

} // namespace veltran

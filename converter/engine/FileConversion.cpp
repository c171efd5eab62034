#include "FileConversion.h"

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileLoading.h"
#include "FileStore.h"
#include "MarkedText.h"
#include "PhraseMapping.h"
#include "ScriptMapping.h"
#include "SlicedConversion.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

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

void CheckDeclarations(std::u16string_view text, EncodingId contentEncoding, PageReport& report) {
    for (const auto& declaration : FindCharsetDeclarations(text)) {
        const auto name = text.substr(declaration.offset, declaration.length);
        if (EncodingOfCharsetName(name) != contentEncoding) {
            report.Mismatches.push_back({declaration.line, std::u16string(name), contentEncoding});
        }
    }
}

// By phrase the page's text is brought to the target's script whole, so its encoding
// changes nothing more. BIG5 text bound for a traditional target is in that script
// already: a way through the simplified script and back would turn 日曆 into 日歷.
// With Taiwan's vocabulary the way goes through the mainland's words.
std::vector<PhraseConversion> PhraseSteps(const ConversionOptions& options) {
    const bool traditional = NeedsTraditional(options.Source, options.Target);
    if (options.Source == EncBig5 && traditional) {
        return {};
    }
    const bool vocabulary = options.TaiwanVocabulary;
    std::vector<PhraseConversion> steps{vocabulary ? PhraseConversion::FromTaiwanVocabulary
                                                   : PhraseConversion::ToSimplified};
    if (traditional) {
        // BIG5 holds the Taiwan forms.
        steps.push_back(vocabulary ? PhraseConversion::ToTaiwanVocabulary
                                   : PhraseConversion::ToTaiwan);
    }
    return steps;
}

ScriptStep MapPageByPhrase(std::u16string& text, const ConversionOptions& options) {
    for (const PhraseConversion step : PhraseSteps(options)) {
        text = MapPhrases(step, text);
    }
    return ScriptStep::Unchanged;
}

// The page's text is mapped and reported on before the rules put anything in, so that the
// report's lines and columns are those of the file; the rules see the page in the
// simplified script, as they always have, and each stretch is then encoded with the step
// of its origin.
ConvertedContent ConvertThroughText(Bytes content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    ConvertedContent converted;
    PageReport& report = converted.Report;
    std::u16string text = DecodeContent(content, source, ScriptStep::Unchanged);
    const EncodingId contentEncoding = HasUtf8Bom(content) ? EncUtf8 : source;
    Release(content);
    const ScriptStep pageStep =
        options.Phrases ? MapPageByPhrase(text, options) : PageStep(source, target);
    // Before the declarations change, so that columns stay those of the file; the names
    // they write are ASCII, which every target holds.
    if (options.ReportLoss || options.Strict) {
        report.Lost = FindLostCharacters(text, target, pageStep);
    }
    if (options.FixCharset) {
        CheckDeclarations(text, contentEncoding, report);
        report.Rewrites = FixCharsetDeclarations(text, target);
    }
    if (options.Strict && !report.Lost.empty()) {
        converted.Result.Reason = FailureReason::WouldLoseCharacters;
        return converted;
    }
    if (options.Strict && !report.Mismatches.empty()) {
        converted.Result.Reason = FailureReason::DeclaresOtherCharset;
        return converted;
    }
    MarkedText marked(std::move(text));
    if (options.ApplyRules) {
        ApplyTextRules(marked, options.Rules, ScriptTable(ScriptStep::ToSimplified));
    }
    const std::u16string_view markedText = marked.Text();
    Bytes& bytes = converted.Output;
    const auto encode = [&](ScriptStep step) {
        return [&, step](size_t begin, size_t end) {
            Bytes part = EncodeContent(markedText.substr(begin, end - begin), target, step);
            // The larger piece keeps its buffer: a page is not copied for a header.
            if (part.size() > bytes.size()) {
                part.insert(0, bytes);
                bytes.swap(part);
            } else {
                bytes += part;
            }
        };
    };
    ForEachOrigin(marked, encode(pageStep), encode(RuleStep(source, target)));
    return converted;
}

ConvertedContent Convert(Bytes content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    std::optional<Bytes> bytes;
    PageCounts counts;
    if (!options.ApplyRules && !options.Phrases && !options.FixCharset) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        bytes = TranscodeContent(content, source, target, PageStep(source, target), &counts);
    }
    if (!options.Force) {
        // The one pass has seen most of what the check looks at.
        const FailureReason reason =
            bytes ? CheckTranscodedContent(content, source, counts) : CheckContent(content, source);
        if (reason != FailureReason::None) {
            return {{reason}, {}, {}};
        }
    }
    if (bytes && (options.ReportLoss || options.Strict) && LostSomething(content, *bytes, target)) {
        // Only where something was lost is the text walked again to say where.
        bytes.reset();
    }
    ConvertedContent converted;
    if (bytes) {
        converted.Output = std::move(*bytes);
    } else {
        // Also for content with bytes that form no character: ICU substitutes them.
        converted = ConvertThroughText(std::move(content), options);
        if (!converted.Result.Ok()) {
            return converted;
        }
    }
    // Every character gives at least one byte: no bytes means an empty text, which
    // code pages 936 and 950 cannot encode.
    if (converted.Output.empty() && target != EncUtf8) {
        converted.Result.Reason = FailureReason::EmptyText;
        return converted;
    }
    if (options.WriteMark && target == EncUtf8) {
        converted.Output.insert(converted.Output.begin(), Utf8Bom.begin(), Utf8Bom.end());
    }
    return converted;
}

// What needs the whole text (rules, phrases that may span a slice's end, declarations)
// takes the whole content's way, and so does a dry run, which writes nothing.
bool Sliceable(const ConversionOptions& options) {
    return !options.ApplyRules && !options.Phrases && !options.FixCharset && !options.DryRun;
}

bool TablesAvailable(const ConversionOptions& options) {
    if (!ScriptMappingAvailable()) {
        return false;
    }
    if (options.Phrases) {
        for (const PhraseConversion step : PhraseSteps(options)) {
            if (!PhraseMappingAvailable(step)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

ConvertedContent ConvertContent(Bytes content, const ConversionOptions& options) noexcept {
    try {
        return Convert(std::move(content), options);
    } catch (const std::bad_alloc&) {
        return {{FailureReason::OutOfMemory}, {}, {}};
    } catch (const std::length_error&) {
        return {{FailureReason::FileTooLarge}, {}, {}};
    } catch (const std::exception&) {
        // ICU without the tables of code page 936 or 950.
        return {{FailureReason::TablesUnavailable}, {}, {}};
    }
}

FailureReason PrepareConversion(const std::filesystem::path& path, const ConversionOptions& options,
                                PreparedReplacement& prepared, PageReport* report) noexcept {
    try {
        if (!TablesAvailable(options)) {
            return FailureReason::TablesUnavailable;
        }
        FileContent read;
        SourceFile source;
        read.Reason = OpenFileContent(path, source, read.Stamp);
        if (read.Reason != FailureReason::None) {
            return read.Reason;
        }
        if (Sliceable(options) && read.Stamp.Size > options.SliceBytes) {
            if (const std::optional<FailureReason> reason =
                    PrepareSlicedConversion(path, source, read.Stamp, options,
                                            PageStep(options.Source, options.Target), prepared)) {
                return *reason;
            }
            // Bytes that form no character, or characters lost that must be reported: the
            // whole content's way refuses or substitutes the bytes, and says where.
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
        if (report) {
            *report = std::move(converted.Report);
        }
        if (!converted.Result.Ok() || options.DryRun) {
            return converted.Result.Reason;
        }
        return PrepareReplacement(path, converted.Output, options.KeepBackup, read.Stamp, prepared);
    } catch (const std::bad_alloc&) {
        return FailureReason::OutOfMemory;
    } catch (const std::exception&) {
        return FailureReason::TablesUnavailable;
    }
}

ConversionResult ConvertFile(const std::filesystem::path& path, const ConversionOptions& options,
                             PageReport* report) noexcept {
    try {
        PreparedReplacement prepared;
        const FailureReason reason = PrepareConversion(path, options, prepared, report);
        if (reason != FailureReason::None || options.DryRun) {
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

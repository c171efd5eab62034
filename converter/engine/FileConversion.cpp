#include "FileConversion.h"

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileLoading.h"
#include "FileStore.h"
#include "MarkedText.h"
#include "PhraseMapping.h"
#include "ScriptMapping.h"
#include "SlicedConversion.h"
#include "TraditionalPage.h"

#include <algorithm>
#include <cstring>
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

// Text read as UTF-8 and bound for BIG5 is traditional already when it holds no character
// that only the mapping brings into BIG5: every character is then kept, for the way
// through the simplified script picks wrong forms (週 to 周, 皇后 to 皇後), and a BIG5 page
// taken to UTF-8 would not come back as it was.
bool KeepsItsScript(std::string_view content, EncodingId source, EncodingId target) {
    return target == EncBig5 && (source == EncUtf8 || HasUtf8Bom(content)) &&
           IsTraditionalForBig5(content, PageStep(source, target));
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

void CheckDeclarations(std::u16string_view text, EncodingId contentEncoding, PageKind kind,
                       PageReport& report) {
    // ASCII reads the same in each of the three encodings: no declaration can be wrong.
    if (IsAsciiText(text)) {
        return;
    }
    for (const auto& declaration : FindCharsetDeclarations(text, kind)) {
        const auto name = text.substr(declaration.offset, declaration.length);
        if (EncodingOfCharsetName(name) != contentEncoding) {
            report.Mismatches.push_back({declaration.line, std::u16string(name), contentEncoding});
        }
    }
}

// The declarations name the target afterwards; what names an old charset without being a
// declaration is listed for a maintainer, since rewriting it could break what it feeds. A
// page with the mark has that for its declaration: it gets no other.
void FixDeclarations(std::u16string& text, EncodingId contentEncoding, bool hadMark,
                     const ConversionOptions& options, PageReport& report) {
    CheckDeclarations(text, contentEncoding, options.Kind, report);
    report.StillNamed = FindCharsetMentions(text, options.Target);
    report.Rewrites = FixCharsetDeclarations(text, options.Target, options.Kind);
    if (options.Target == EncUtf8 && !options.WriteMark && !hadMark &&
        options.Kind == PageKind::Page) {
        if (std::optional<CharsetRewrite> added = DeclareUtf8(text)) {
            report.Rewrites.push_back(std::move(*added));
            std::stable_sort(report.Rewrites.begin(), report.Rewrites.end(),
                             [](const auto& a, const auto& b) { return a.line < b.line; });
        }
    }
}

// By phrase the page's text is brought to the target's script whole, so its encoding
// changes nothing more. BIG5 text bound for a traditional target, and text that keeps its
// script (KeepsItsScript), is in that script already: a way through the simplified script
// and back would turn 日曆 into 日歷. With Taiwan's vocabulary the way goes through the
// mainland's words.
std::vector<PhraseConversion> PhraseSteps(const ConversionOptions& options, bool keepsItsScript) {
    const bool traditional = NeedsTraditional(options.Source, options.Target);
    if ((options.Source == EncBig5 && traditional) || keepsItsScript) {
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

ScriptStep MapPageByPhrase(std::u16string& text, const ConversionOptions& options,
                           bool keepsItsScript) {
    for (const PhraseConversion step : PhraseSteps(options, keepsItsScript)) {
        text = MapPhrases(step, text);
    }
    return ScriptStep::Unchanged;
}

// The page's text is mapped and reported on before the rules put anything in, so that the
// report's lines and columns are those of the file; the rules see the page in the
// simplified script, as they always have, and each stretch is then encoded with the step
// of its origin.
ConvertedContent ConvertThroughText(std::string_view content, const ConversionOptions& options,
                                    bool keepsItsScript, ScriptStep step) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    ConvertedContent converted;
    PageReport& report = converted.Report;
    std::u16string text = DecodeContent(content, source, ScriptStep::Unchanged);
    const bool hadMark = HasUtf8Bom(content);
    const EncodingId contentEncoding = hadMark ? EncUtf8 : source;
    const ScriptStep pageStep =
        options.Phrases ? MapPageByPhrase(text, options, keepsItsScript) : step;
    // Before the declarations change, so that columns stay those of the file; the names
    // they write are ASCII, which every target holds.
    if (options.ReportLoss || options.Strict) {
        report.Lost = FindLostCharacters(text, target, pageStep);
        report.NonStandard = FindNonStandardCharacters(content, source);
    }
    if (options.FixCharset) {
        FixDeclarations(text, contentEncoding, hadMark, options, report);
    }
    if (options.Strict && (!report.Lost.empty() || !report.NonStandard.empty())) {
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

ConvertedContent Convert(std::string_view content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    const bool keepsItsScript = KeepsItsScript(content, source, target);
    const ScriptStep step = keepsItsScript ? ScriptStep::Unchanged : PageStep(source, target);
    std::optional<Bytes> bytes;
    PageCounts counts;
    if (!options.ApplyRules && !options.Phrases && !options.FixCharset) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        bytes = TranscodeContent(content, source, target, step, &counts);
    }
    // The one pass has seen most of what the check looks at.
    const FailureReason reason = bytes ? CheckTranscodedContent(content, source, target, counts)
                                       : CheckContent(content, source, target);
    if (reason != FailureReason::None && !(options.Force && ForceOverrides(reason))) {
        return {{reason}, {}, {}};
    }
    if (bytes && (options.ReportLoss || options.Strict) &&
        (LostSomething(content, *bytes, target) || counts.userDefined > 0)) {
        // Only where something was lost is the text walked again to say where.
        bytes.reset();
    }
    ConvertedContent converted;
    if (bytes) {
        converted.Output = std::move(*bytes);
    } else {
        // Also for content with bytes that form no character: ICU substitutes them.
        converted = ConvertThroughText(content, options, keepsItsScript, step);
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

// What needs the whole text (rules, declarations) takes the whole content's way, and so
// does a dry run, which writes nothing. Phrases hold no line break: slices of whole lines
// take them.
bool Sliceable(const ConversionOptions& options) {
    return !options.ApplyRules && !options.FixCharset && !options.DryRun;
}

// A file too large to be held whole is read once more before its slices convert, when
// its text could keep its script (KeepsItsScript): that is decided by the whole text.
FailureReason LargeFileStep(const std::filesystem::path& path, const FileStamp& stamp,
                            const ConversionOptions& options, ScriptStep& step) {
    if (options.Target != EncBig5) {
        return FailureReason::None;
    }
    SourceFile file;
    FileStamp again;
    if (const FailureReason reason = OpenFileContent(path, file, again);
        reason != FailureReason::None) {
        return reason;
    }
    if (!(again == stamp)) {
        return FailureReason::ChangedDuringConversion;
    }
    const size_t sliceBytes = std::max(options.SliceBytes, MinimumSliceBytes);
    // What a slice's end leaves for the next one (the mark, or a character cut short) is at
    // most four bytes.
    Bytes buffer(sliceBytes + 4, '\0');
    std::uint64_t left = stamp.Size;
    size_t carried = 0;
    if (options.Source != EncUtf8) {
        // Without the mark the file is read through a code page: the mapping stays.
        carried = static_cast<size_t>(std::min<std::uint64_t>(left, Utf8Bom.size()));
        if (const FailureReason reason = ReadFileSlice(file, buffer.data(), carried);
            reason != FailureReason::None) {
            return reason;
        }
        if (!HasUtf8Bom(std::string_view(buffer.data(), carried))) {
            return FailureReason::None;
        }
        left -= carried;
    }
    TraditionalPageCheck check(step);
    while (left > 0 && check.Traditional()) {
        const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(left, sliceBytes));
        if (const FailureReason reason = ReadFileSlice(file, buffer.data() + carried, wanted);
            reason != FailureReason::None) {
            return reason;
        }
        left -= wanted;
        const std::string_view slice(buffer.data(), carried + wanted);
        const size_t complete = left == 0 ? slice.size() : Utf8CompletePrefix(slice);
        check.Add(slice.substr(0, complete));
        carried = slice.size() - complete;
        std::memmove(buffer.data(), buffer.data() + complete, carried);
    }
    if (check.Traditional()) {
        step = ScriptStep::Unchanged;
    }
    return FailureReason::None;
}

// How many other names the file has: a conversion gives the name a new file, and the
// others keep the old content.
std::uintmax_t OtherNames(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t names = std::filesystem::hard_link_count(path, error);
    return error || names == 0 ? 0 : names - 1;
}

// By phrase the character mapping's tables serve only the rules and the question whether a
// page bound for BIG5 keeps its script; a conversion without them is spared their reading,
// which takes longer than mapping a few MB.
bool TablesAvailable(const ConversionOptions& options) {
    const bool characterMapping =
        !options.Phrases || options.ApplyRules || options.Target == EncBig5;
    if (characterMapping && !ScriptMappingAvailable()) {
        return false;
    }
    if (options.Phrases) {
        for (const PhraseConversion step : PhraseSteps(options, false)) {
            if (!PhraseMappingAvailable(step)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

ConvertedContent ConvertContent(std::string_view content,
                                const ConversionOptions& options) noexcept {
    try {
        return Convert(content, options);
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
        if (report) {
            report->OtherNames = OtherNames(path);
        }
        if (Sliceable(options) && read.Stamp.Size > options.SliceBytes) {
            ScriptStep step = PageStep(options.Source, options.Target);
            if (const FailureReason reason = LargeFileStep(path, read.Stamp, options, step);
                reason != FailureReason::None) {
                return reason;
            }
            // The step stays unless the whole text keeps its script.
            const bool keepsItsScript = step != PageStep(options.Source, options.Target);
            const SliceMapping mapping =
                options.Phrases
                    ? SliceMapping{ScriptStep::Unchanged, PhraseSteps(options, keepsItsScript)}
                    : SliceMapping{step, {}};
            if (const std::optional<FailureReason> reason = PrepareSlicedConversion(
                    path, source, read.Stamp, options, mapping, prepared, report)) {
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
        ConvertedContent converted = ConvertContent(read.Content, options);
        if (report) {
            converted.Report.OtherNames = report->OtherNames;
            *report = std::move(converted.Report);
        }
        // Decided before anything is written: a file already right keeps its inode, its
        // times and no backup, and a deploy tool finds nothing new to upload.
        if (converted.Result.Ok() && converted.Output == read.Content) {
            converted.Result.Reason = FailureReason::Unchanged;
        }
        Release(read.Content);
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

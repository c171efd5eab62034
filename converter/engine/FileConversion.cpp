#include "FileConversion.h"

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileLoading.h"
#include "FileStore.h"
#include "PhraseMapping.h"
#include "ScriptMapping.h"

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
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

// Whether the output has more "?" than the content: each extra one is a character the
// target could not hold. ("?" is never part of a multi-byte character in 936, 950 or UTF-8.)
bool LostSomething(std::string_view content, std::string_view output) {
    return std::count(output.begin(), output.end(), '?') >
           std::count(content.begin(), content.end(), '?');
}

void CheckDeclarations(std::u16string_view text, EncodingId contentEncoding, PageReport& report) {
    for (const auto& declaration : FindCharsetDeclarations(text)) {
        const auto name = text.substr(declaration.offset, declaration.length);
        if (EncodingOfCharsetName(name) != contentEncoding) {
            report.Mismatches.push_back({declaration.line, std::u16string(name), contentEncoding});
        }
    }
}

// Rules must see the simplified text, so the traditional mapping waits for the encoding.
// The page options ride along: they need the text, which the one-pass transcoding skips.
ConvertedContent ConvertThroughText(Bytes content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    const bool traditional = NeedsTraditional(source, target);
    ConvertedContent converted;
    PageReport& report = converted.Report;
    std::u16string text = DecodeContent(
        content, source, options.Phrases ? ScriptStep::Unchanged : ScriptStep::ToSimplified);
    const EncodingId contentEncoding = HasUtf8Bom(content) ? EncUtf8 : source;
    Release(content);
    // By phrase, BIG5 text bound for a traditional target is already in its script: a way
    // through the simplified script and back would turn 日曆 into 日歷.
    const bool phrases = options.Phrases && !(source == EncBig5 && traditional);
    if (phrases) {
        text = MapPhrases(PhraseConversion::ToSimplified, text);
    }
    if (options.ApplyRules) {
        ApplyTextRules(text, options.Rules);
    }
    ScriptStep encodeStep =
        traditional && !options.Phrases ? ScriptStep::ToTraditional : ScriptStep::Unchanged;
    if (phrases && traditional) {
        // BIG5 holds the Taiwan forms.
        text = MapPhrases(PhraseConversion::ToTaiwan, text);
    }
    // Before the declarations change, so that columns stay those of the file; the names
    // they write are ASCII, which every target holds.
    if (options.ReportLoss || options.Strict) {
        report.Lost = FindLostCharacters(text, target, encodeStep);
    }
    if (options.FixCharset) {
        CheckDeclarations(text, contentEncoding, report);
        report.Rewrites = FixCharsetDeclarations(text, target);
    }
    if (options.Strict && !report.Lost.empty()) {
        converted.Result.Reason = FailureReason::WouldLoseCharacters;
    } else if (options.Strict && !report.Mismatches.empty()) {
        converted.Result.Reason = FailureReason::DeclaresOtherCharset;
    } else {
        converted.Output = EncodeContent(text, target, encodeStep);
    }
    return converted;
}

ConvertedContent Convert(Bytes content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    ConvertedContent converted;
    if (!options.Force) {
        converted.Result.Reason = CheckContent(content, source);
        if (!converted.Result.Ok()) {
            return converted;
        }
    }
    bool transcoded = false;
    if (!options.ApplyRules && !options.Phrases && !options.FixCharset) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        auto bytes = TranscodeContent(content, source, target,
                                      NeedsTraditional(source, target)
                                          ? ScriptStep::ToTraditionalViaSimplified
                                          : ScriptStep::ToSimplified);
        // Only where something was lost is the text walked again to say where.
        transcoded = bytes.has_value() &&
                     !((options.ReportLoss || options.Strict) && LostSomething(content, *bytes));
        if (transcoded) {
            converted.Output = std::move(*bytes);
        }
    }
    if (!transcoded) {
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

ConversionResult ConvertFile(const std::filesystem::path& path, const ConversionOptions& options,
                             PageReport* report) noexcept {
    try {
        if (!ScriptMappingAvailable() ||
            (options.Phrases && !(PhraseMappingAvailable(PhraseConversion::ToSimplified) &&
                                  PhraseMappingAvailable(PhraseConversion::ToTaiwan)))) {
            return {FailureReason::TablesUnavailable};
        }
        FileContent read = ReadFileContent(path);
        if (read.Reason != FailureReason::None) {
            return {read.Reason};
        }
        ConvertedContent converted = ConvertContent(std::move(read.Content), options);
        if (report) {
            *report = std::move(converted.Report);
        }
        if (!converted.Result.Ok() || options.DryRun) {
            return converted.Result;
        }
        return {ReplaceFileContent(path, converted.Output, options.KeepBackup, read.Stamp)};
    } catch (const std::bad_alloc&) {
        return {FailureReason::OutOfMemory};
    } catch (const std::exception&) {
        return {FailureReason::TablesUnavailable};
    }
}

} // namespace veltran

#include "FileConversion.h"

#include "ContentCodec.h"
#include "FileStore.h"
#include "ScriptMapping.h"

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

// Every character gives at least one byte: no bytes means an empty text, which
// code pages 936 and 950 cannot encode.
ConvertedContent Convert(Bytes content, const ConversionOptions& options) {
    const EncodingId source = options.Source;
    const EncodingId target = options.Target;
    ConvertedContent converted;
    std::optional<Bytes> bytes;
    if (!options.ApplyRules) {
        // Without rules in between, both mappings ride along in one pass, bytes to bytes.
        bytes = TranscodeContent(content, source, target,
                                 NeedsTraditional(source, target)
                                     ? ScriptStep::ToTraditionalViaSimplified
                                     : ScriptStep::ToSimplified);
    }
    if (!bytes) {
        // Also for content with bytes that form no character: ICU substitutes them.
        bytes = ConvertThroughText(std::move(content), source, target, options.ApplyRules,
                                   options.Rules);
    }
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

ConversionResult ConvertFile(const std::filesystem::path& path,
                             const ConversionOptions& options) noexcept {
    try {
        if (!ScriptMappingAvailable()) {
            return {FailureReason::TablesUnavailable};
        }
        auto content = ReadFileBytes(path);
        if (!content) {
            return {FailureReason::CannotRead};
        }
        ConvertedContent converted = ConvertContent(std::move(*content), options);
        if (!converted.Result.Ok()) {
            return converted.Result;
        }
        if (!ReplaceFileContent(path, converted.Output, options.KeepBackup)) {
            return {FailureReason::CannotWrite};
        }
        return {};
    } catch (const std::bad_alloc&) {
        return {FailureReason::OutOfMemory};
    } catch (const std::exception&) {
        return {FailureReason::TablesUnavailable};
    }
}

} // namespace veltran

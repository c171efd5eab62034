#include "SlicedConversion.h"

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileLoading.h"
#include "LostCharacters.h"
#include "PageCodec.h"

#include <algorithm>
#include <cstring>

namespace veltran {
namespace {

// What a slice's end may leave for the next one: a character cut short, at most four bytes.
constexpr size_t CarriedAtMost = 4;

// Where the slice's bytes may end without cutting a character of what they are read as.
size_t CompletePrefix(std::string_view bytes, EncodingId readAs) {
    return readAs == EncUtf8 ? Utf8CompletePrefix(bytes)
                             : PageCompletePrefix(bytes, readAs == EncBig5 ? CodePage::Big5950
                                                                           : CodePage::Gbk936);
}

} // namespace

std::optional<FailureReason> PrepareSlicedConversion(const std::filesystem::path& path,
                                                     SourceFile& source, const FileStamp& stamp,
                                                     const ConversionOptions& options,
                                                     ScriptStep step,
                                                     PreparedReplacement& prepared) {
    const size_t sliceBytes = std::max(options.SliceBytes, MinimumSliceBytes);
    FailureReason reason = ResolveFile(path, prepared.File);
    if (reason == FailureReason::None) {
        reason = CreateTemporary(prepared.File, prepared.Temporary);
    }
    if (reason != FailureReason::None) {
        return reason;
    }
    Bytes buffer(sliceBytes + CarriedAtMost, '\0');
    TranscodedContentCheck check(options.Source, options.Target, false);
    PageCounts counts;
    bool first = true;
    bool marked = false;
    // Whether every slice came out as it went in: the file is then left as it is.
    bool identical = true;
    size_t carried = 0;
    std::uint64_t left = stamp.Size;
    std::uint64_t written = 0;
    while (left > 0 || carried > 0) {
        // Exactly the size of what was stamped: what is appended later is the file's change.
        const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(left, sliceBytes));
        reason = ReadFileSlice(source, buffer.data() + carried, wanted);
        if (reason != FailureReason::None) {
            break;
        }
        left -= wanted;
        const std::string_view slice(buffer.data(), carried + wanted);
        std::string_view text = slice;
        if (first) {
            first = false;
            marked = HasUtf8Bom(slice);
            identical = marked == (options.WriteMark && options.Target == EncUtf8);
            check = TranscodedContentCheck(options.Source, options.Target, marked);
            text.remove_prefix(marked ? Utf8Bom.size() : 0);
            if (options.WriteMark && options.Target == EncUtf8) {
                reason = AppendToTemporary(
                    *prepared.Temporary,
                    std::string_view(reinterpret_cast<const char*>(Utf8Bom.data()),
                                     Utf8Bom.size()));
            }
        }
        const size_t complete =
            left == 0 ? slice.size() : CompletePrefix(slice, marked ? EncUtf8 : options.Source);
        text.remove_suffix(slice.size() - complete);
        const std::optional<Bytes> converted =
            TranscodePiece(text, options.Source, marked, options.Target, step, &counts);
        // Only where a character became "?" is the text needed to say where it stands.
        if (!converted ||
            ((options.ReportLoss || options.Strict) &&
             (LostSomething(text, *converted, options.Target) || counts.userDefined > 0))) {
            prepared.Temporary.reset();
            return std::nullopt;
        }
        check.Add(slice.substr(0, complete));
        identical = identical && *converted == text;
        if (reason == FailureReason::None) {
            reason = AppendToTemporary(*prepared.Temporary, *converted);
        }
        if (reason != FailureReason::None) {
            break;
        }
        // The disk takes each slice while the next converts: the flush at the end finds
        // little left to write.
        prepared.Temporary->StartWriteBack();
        written += converted->size();
        carried = slice.size() - complete;
        std::memmove(buffer.data(), buffer.data() + complete, carried);
    }
    if (reason == FailureReason::None) {
        reason = check.Verdict(counts);
        if (options.Force && ForceOverrides(reason)) {
            reason = FailureReason::None;
        }
    }
    // Every character gives at least one byte: no bytes means an empty text, which code
    // pages 936 and 950 cannot encode.
    if (reason == FailureReason::None && written == 0 && options.Target != EncUtf8) {
        reason = FailureReason::EmptyText;
    }
    if (reason == FailureReason::None && identical) {
        reason = FailureReason::Unchanged;
    }
    if (reason == FailureReason::None) {
        reason = FinishTemporary(prepared.File, *prepared.Temporary);
    }
    if (reason != FailureReason::None) {
        prepared.Temporary.reset();
        return reason;
    }
    prepared.Temporary->StartWriteBack();
    prepared.Stamp = stamp;
    prepared.KeepBackup = options.KeepBackup;
    return FailureReason::None;
}

} // namespace veltran

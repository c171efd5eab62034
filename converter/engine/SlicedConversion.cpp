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

// What a slice's end may leave for the next one character by character: a character cut
// short, at most four bytes.
constexpr size_t CarriedAtMost = 4;

// Where the slice's bytes may end without cutting a character of what they are read as.
size_t CompletePrefix(std::string_view bytes, EncodingId readAs) {
    return readAs == EncUtf8 ? Utf8CompletePrefix(bytes)
                             : PageCompletePrefix(bytes, readAs == EncBig5 ? CodePage::Big5950
                                                                           : CodePage::Gbk936);
}

// Where the slice's bytes may end without cutting a phrase: after the last line break,
// which is never part of another character in these encodings; 0 when there is none.
size_t AfterLastLine(std::string_view bytes) {
    const size_t lineBreak = bytes.rfind('\n');
    return lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
}

// The characters the slices lose, numbered as in the whole file: a slice by phrase begins
// where a line does, so only the lines before it move them.
struct SlicedLoss {
    size_t linesBefore = 0;
    std::vector<LostCharacter> lost;
    std::vector<NonStandardCharacter> nonStandard;

    template <typename Found> void Add(std::vector<Found> found, std::vector<Found>& into) const {
        for (Found& character : found) {
            character.line += linesBefore;
            into.push_back(std::move(character));
        }
    }
};

// A slice of whole lines through its text: decoded, mapped by each phrase conversion in
// turn, encoded, and where asked its lost characters found. nullopt as TranscodePiece, and
// with Strict when something is lost: the whole content's way refuses it with its report.
std::optional<Bytes> MapLinesByPhrase(std::string_view piece, bool marked,
                                      const ConversionOptions& options,
                                      const std::vector<PhraseConversion>& phrases,
                                      PageCounts& counts, SlicedLoss& loss) {
    const size_t userDefinedBefore = counts.userDefined;
    std::optional<std::u16string> text = DecodePiece(piece, options.Source, marked, &counts);
    if (!text) {
        return std::nullopt;
    }
    for (const PhraseConversion phrase : phrases) {
        *text = MapPhrases(phrase, *text);
    }
    Bytes bytes = EncodeContent(*text, options.Target, ScriptStep::Unchanged);
    if (options.ReportLoss || options.Strict) {
        // Only where a character became "?", or one of the user-defined area came in, is the
        // slice walked again to say where.
        if (LostSomething(piece, bytes, options.Target)) {
            loss.Add(FindLostCharacters(*text, options.Target), loss.lost);
        }
        if (counts.userDefined > userDefinedBefore) {
            loss.Add(FindNonStandardCharacters(piece, marked ? EncUtf8 : options.Source),
                     loss.nonStandard);
        }
        if (options.Strict && !(loss.lost.empty() && loss.nonStandard.empty())) {
            return std::nullopt;
        }
        loss.linesBefore += static_cast<size_t>(std::count(piece.begin(), piece.end(), '\n'));
    }
    return bytes;
}

} // namespace

std::optional<FailureReason> PrepareSlicedConversion(const std::filesystem::path& path,
                                                     SourceFile& source, const FileStamp& stamp,
                                                     const ConversionOptions& options,
                                                     const SliceMapping& mapping,
                                                     PreparedReplacement& prepared,
                                                     PageReport* report) {
    const size_t sliceBytes = std::max(options.SliceBytes, MinimumSliceBytes);
    const bool byPhrase = !mapping.Phrases.empty();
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
    SlicedLoss loss;
    bool first = true;
    bool marked = false;
    // The mark's bytes at the buffer's start, until the slice they begin is converted.
    size_t markBytes = 0;
    // Whether every slice came out as it went in: the file is then left as it is.
    bool identical = true;
    size_t carried = 0;
    std::uint64_t left = stamp.Size;
    std::uint64_t written = 0;
    while (left > 0 || carried > 0) {
        // Exactly the size of what was stamped: what is appended later is the file's change.
        // A slice by phrase carries a line cut short, which may be longer than a slice.
        const size_t room = carried < sliceBytes ? sliceBytes - carried : sliceBytes;
        const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(left, room));
        buffer.resize(std::max(buffer.size(), carried + wanted));
        reason = ReadFileSlice(source, buffer.data() + carried, wanted);
        if (reason != FailureReason::None) {
            break;
        }
        left -= wanted;
        const std::string_view slice(buffer.data(), carried + wanted);
        if (first) {
            first = false;
            marked = HasUtf8Bom(slice);
            markBytes = marked ? Utf8Bom.size() : 0;
            identical = marked == (options.WriteMark && options.Target == EncUtf8);
            check = TranscodedContentCheck(options.Source, options.Target, marked);
            if (options.WriteMark && options.Target == EncUtf8) {
                reason = AppendToTemporary(
                    *prepared.Temporary,
                    std::string_view(reinterpret_cast<const char*>(Utf8Bom.data()),
                                     Utf8Bom.size()));
                if (reason != FailureReason::None) {
                    break;
                }
            }
        }
        const size_t complete = left == 0 ? slice.size()
                                : byPhrase
                                    ? AfterLastLine(slice)
                                    : CompletePrefix(slice, marked ? EncUtf8 : options.Source);
        if (complete <= markBytes && left > 0) {
            // No line ends in the slice yet: the next one continues it.
            carried = slice.size();
            continue;
        }
        const std::string_view text = slice.substr(markBytes, complete - markBytes);
        const std::optional<Bytes> converted =
            byPhrase ? MapLinesByPhrase(text, marked, options, mapping.Phrases, counts, loss)
                     : TranscodePiece(text, options.Source, marked, options.Target, mapping.Step,
                                      &counts);
        // Character by character, only where a character became "?" is the text needed to
        // say where it stands.
        if (!converted ||
            (!byPhrase && (options.ReportLoss || options.Strict) &&
             (LostSomething(text, *converted, options.Target) || counts.userDefined > 0))) {
            prepared.Temporary.reset();
            return std::nullopt;
        }
        check.Add(slice.substr(0, complete));
        markBytes = 0;
        identical = identical && *converted == text;
        reason = AppendToTemporary(*prepared.Temporary, *converted);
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
    // What content the check let through loses, as the whole content's way reports it.
    if (reason == FailureReason::None && report != nullptr) {
        report->Lost = std::move(loss.lost);
        report->NonStandard = std::move(loss.nonStandard);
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

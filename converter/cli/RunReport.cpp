/*
 * Formats the lines the command line prints about a run: notes on lost or nonstandard characters,
 * charset rewrites and leftover names, dry-run verdicts and the closing summary. Each line starts
 * with the file name, then the line and column where the record has them, then a fixed phrase.
 * UTF-16 text is encoded to UTF-8 for the terminal, and encodings are named through
 * EncodingReportName.
 */
#include "RunReport.h"

#include "ContentCodec.h"
#include "RunLog.h"

#include <cstdio>

namespace veltran::cli {
namespace {

// The character as the terminal can show it.
std::string Printable(char32_t c) {
    return EncodeContent(PrintableCharacter(c), EncUtf8, ScriptStep::Unchanged);
}

std::string Utf8(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

} // namespace

// Any encoding other than GB and BIG5 is reported as UTF-8.
std::string EncodingReportName(EncodingId encoding) {
    switch (encoding) {
    case EncGb:
        return "GB2312";
    case EncBig5:
        return "BIG5";
    default:
        return "UTF-8";
    }
}

std::string LostCharacterLine(const std::string& file, const LostCharacter& lost,
                              EncodingId target) {
    char code[16];
    // At least four uppercase hex digits: 0xA9 gives U+00A9, 0x1F600 gives U+1F600.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lost.codePoint));
    return file + ":" + std::to_string(lost.line) + ":" + std::to_string(lost.column) + ": " +
           code + " '" + Printable(lost.codePoint) + "' has no " + EncodingReportName(target) +
           " form";
}

std::string NonStandardLine(const std::string& file, const NonStandardCharacter& character) {
    std::string bytes;
    for (const char byte : character.bytes) {
        char hex[4];
        // Each byte becomes a space and two hex digits, read as unsigned so that 0x88 prints 88
        // and not a sign-extended value; bytes 0x88 0x62 give " 88 62".
        std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
        bytes += hex;
    }
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character.codePoint));
    // One byte takes the singular, "byte 81 has", and more take "bytes ... have".
    return file + ":" + std::to_string(character.line) + ":" + std::to_string(character.column) +
           ": " + (character.bytes.size() == 1 ? "byte" : "bytes") + bytes +
           (character.bytes.size() == 1 ? " has" : " have") + " no standard character (" + code +
           ")";
}

std::string OtherNamesLine(const std::string& file, std::uintmax_t otherNames) {
    return file + ": " + std::to_string(otherNames) +
           (otherNames == 1 ? " other name keeps" : " other names keep") + " the old content";
}

std::string RewriteLine(const std::string& file, const CharsetRewrite& rewrite) {
    return file + ":" + std::to_string(rewrite.line) + ": charset " +
           (rewrite.from.empty() ? std::string("(none)") : Utf8(rewrite.from)) + " -> " +
           Utf8(rewrite.to);
}

std::string StillNamedLine(const std::string& file, const CharsetMention& mention) {
    return file + ":" + std::to_string(mention.line) + ": still names " + Utf8(mention.name) +
           " (not a declaration; check it)";
}

std::string MismatchLine(const std::string& file, const CharsetMismatch& mismatch) {
    return file + ":" + std::to_string(mismatch.Line) + ": declares charset " +
           Utf8(mismatch.Name) + ", but the file is read as " + EncodingReportName(mismatch.ReadAs);
}

std::string DryRunLine(const std::string& file, FailureReason reason) {
    // Any verdict other than the three named falls through to would fail.
    switch (VerdictOf(reason)) {
    case Verdict::Converted:
        return file + ": would convert";
    case Verdict::Unchanged:
        return file + ": would leave unchanged";
    case Verdict::Skipped:
        return file + ": would skip: " + std::string(ReasonText(reason));
    default:
        return file + ": would fail: " + std::string(ReasonText(reason));
    }
}

std::string LostCountText(std::size_t count, EncodingId target) {
    return std::to_string(count) + (count == 1 ? " character" : " characters") + " without a " +
           EncodingReportName(target) + " form";
}

std::string SummaryLine(const RunCounts& counts, EncodingId target, bool dryRun) {
    // Counts 3, 1, 0 and 2 give "converted 3, unchanged 1, skipped 0, failed 2"; a dry run gives
    // "dry run: would convert 3, leave unchanged 1, skip 0, fail 2".
    std::string line = dryRun ? "dry run: would convert " : "converted ";
    line += std::to_string(counts.converted) + (dryRun ? ", leave unchanged " : ", unchanged ") +
            std::to_string(counts.unchanged) + (dryRun ? ", skip " : ", skipped ") +
            std::to_string(counts.skipped) + (dryRun ? ", fail " : ", failed ") +
            std::to_string(counts.failed);
    // Each character clause appears only when its count is above zero.
    if (counts.lostCharacters > 0) {
        line += "; " + LostCountText(counts.lostCharacters, target) + " in " +
                std::to_string(counts.filesLosingCharacters) +
                (counts.filesLosingCharacters == 1 ? " file" : " files");
    }
    if (counts.nonStandardCharacters > 0) {
        line += "; " + std::to_string(counts.nonStandardCharacters) +
                (counts.nonStandardCharacters == 1 ? " character" : " characters") +
                " with no standard character";
    }
    return line;
}

} // namespace veltran::cli

// How many characters a conversion rewrites on text that is already in the target's
// script: traditional phrases of OpenCC's dictionaries in BIG5 (also on their way back from
// UTF-8), simplified ones in GB2312.
// Each corpus goes through the engine's conversion and, beside it, through the mapping
// every page took before (all text by way of the full simplified mapping); the counts
// and the most frequent rewrites are printed for both.
//   script-change-count
#include "ContentCodec.h"
#include "Corpus.h"
#include "FileConversion.h"

#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Decodes UTF-8 to one char32_t per code point by way of iconv's UTF-32LE, four bytes each;
// refused or empty input comes back empty.
std::u32string ToCodePoints(const std::string& utf8) {
    const std::string utf32 = Iconv("UTF-32LE", "UTF-8", utf8);
    std::u32string text(utf32.size() / 4, U'\0');
    std::copy_n(utf32.data(), text.size() * 4, reinterpret_cast<char*>(text.data()));
    return text;
}

std::string ToUtf8(std::u32string_view text) {
    return Iconv("UTF-8", "UTF-32LE",
                 std::string(reinterpret_cast<const char*>(text.data()), text.size() * 4));
}

// Keys takes each entry's key; Values takes every value of an entry, not only the default.
enum class Side { Keys, Values };

// The phrases (more than one character) on one side of a dictionary that the code page
// holds, as UTF-8, one line each in the corpus.
void AddPhrases(std::vector<std::string>& phrases, const char* dictionary, Side side,
                const char* codePage) {
    const std::string path = std::string(BENCH_OPENCC_DATA_DIR "/") + dictionary;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // A missing dictionary adds nothing; main stops only when every dictionary of a corpus is
    // missing, since the corpus is then empty.
    if (!file) {
        return;
    }
    const auto lexicon = opencc::MarisaDict::NewFromFile(file)->GetLexicon();
    std::fclose(file);
    for (const auto& entry : *lexicon) {
        const std::vector<std::string> texts =
            side == Side::Keys ? std::vector<std::string>{entry->Key()} : entry->Values();
        for (const std::string& phrase : texts) {
            // Single characters are left out, and so is any phrase the code page cannot encode, so
            // the joined corpus passes iconv later.
            if (ToCodePoints(phrase).size() > 1 && !Iconv(codePage, "UTF-8", phrase).empty()) {
                phrases.push_back(phrase);
            }
        }
    }
}

// Duplicates are dropped because one phrase can come from several dictionaries, as one's key and
// another's value; every line ends in a newline, which Compare uses to count phrases.
std::string OnePhraseALine(std::vector<std::string> phrases) {
    std::sort(phrases.begin(), phrases.end());
    phrases.erase(std::unique(phrases.begin(), phrases.end()), phrases.end());
    std::string text;
    for (const auto& phrase : phrases) {
        text += phrase + "\n";
    }
    return text;
}

// Characters before, characters that differ, lines with at least one difference, and the
// occurrences of each before and after pair.
struct Count {
    size_t characters = 0;
    size_t changed = 0;
    size_t linesChanged = 0;
    std::map<std::pair<char32_t, char32_t>, size_t> rewrites;
};

Count Compare(std::u32string_view before, std::u32string_view after) {
    Count count;
    count.characters = before.size();
    // Counting by position needs equal lengths; on a mismatch only the character total is filled
    // in.
    if (before.size() != after.size()) {
        std::fprintf(stderr, "the conversion changed the number of characters\n");
        return count;
    }
    bool lineChanged = false;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            ++count.changed;
            ++count.rewrites[{before[i], after[i]}];
            lineChanged = true;
        }
        // A line is counted at its newline; "ab" and "cd", each ending in a newline, against "aB"
        // and "cd" give changed 1, linesChanged 1 and b→B once.
        if (before[i] == U'\n') {
            count.linesChanged += lineChanged ? 1 : 0;
            lineChanged = false;
        }
    }
    return count;
}

void Print(const char* label, const Count& count) {
    std::printf("  %-34s %7zu of %zu characters changed, %zu phrases\n", label, count.changed,
                count.characters, count.linesChanged);
    std::vector<std::pair<size_t, std::pair<char32_t, char32_t>>> top;
    for (const auto& [pair, n] : count.rewrites) {
        top.emplace_back(n, pair);
    }
    // Reverse sort puts the most frequent rewrites first, equal counts the larger pair first; at
    // most twelve are printed, none when nothing changed.
    std::sort(top.rbegin(), top.rend());
    std::string line = "   ";
    for (size_t i = 0; i < top.size() && i < 12; ++i) {
        const std::u32string pair{top[i].second.first, U'→', top[i].second.second};
        line += " " + ToUtf8(pair) + " " + std::to_string(top[i].first);
    }
    if (!top.empty()) {
        std::printf("%s\n", line.c_str());
    }
}

// The input code page decodes the reference text, targetCodePage decodes the output and is empty
// for UTF-8 targets, and stepBefore is the script step of the old path.
struct Run {
    const char* name;
    const std::string& input;
    const char* inputCodePage;
    veltran::EncodingId source;
    veltran::EncodingId target;
    const char* targetCodePage;
    veltran::ScriptStep stepBefore;
};

void Measure(const Run& run) {
    const std::u32string original = ToCodePoints(Iconv("UTF-8", run.inputCodePage, run.input));
    const auto decodeOutput = [&](const std::string& bytes) {
        return ToCodePoints(
            run.target == veltran::EncUtf8 ? bytes : Iconv("UTF-8", run.targetCodePage, bytes));
    };
    // Both outputs are decoded to code points and compared with the original, so each difference
    // is a rewrite of text already in the target's script.
    const auto before =
        veltran::TranscodeContent(run.input, run.source, run.target, run.stepBefore);
    const auto now =
        veltran::ConvertContent(run.input, {.Source = run.source, .Target = run.target});
    // A failure on either path skips the run, printing neither count.
    if (!before || !now.Result.Ok()) {
        std::fprintf(stderr, "%s: the conversion failed\n", run.name);
        return;
    }
    std::printf("%s\n", run.name);
    Print("before (by way of simplified):", Compare(original, decodeOutput(*before)));
    Print("now:", Compare(original, decodeOutput(now.Output)));
}

} // namespace

int main() {
    using veltran::EncBig5;
    using veltran::EncGb;
    using veltran::EncUtf8;
    using veltran::ScriptStep;

    std::vector<std::string> traditional;
    // Traditional phrases come from TSPhrases keys and STPhrases and TWPhrases values in CP950;
    // simplified ones from STPhrases keys and TSPhrases values in GB2312.
    AddPhrases(traditional, "TSPhrases.ocd2", Side::Keys, "CP950");
    AddPhrases(traditional, "STPhrases.ocd2", Side::Values, "CP950");
    AddPhrases(traditional, "TWPhrases.ocd2", Side::Values, "CP950");
    std::vector<std::string> simplified;
    AddPhrases(simplified, "STPhrases.ocd2", Side::Keys, "GB2312");
    AddPhrases(simplified, "TSPhrases.ocd2", Side::Values, "GB2312");
    const std::string big5 = Iconv("CP950", "UTF-8", OnePhraseALine(traditional));
    const std::string gb2312 = Iconv("GB2312", "UTF-8", OnePhraseALine(simplified));
    if (big5.empty() || gb2312.empty()) {
        std::fprintf(stderr, "OpenCC's dictionaries could not be read\n");
        return 1;
    }
    std::printf("BIG5 corpus: %zu bytes; GB2312 corpus: %zu bytes\n", big5.size(), gb2312.size());
    // The BIG5 corpus as a BIG5 to UTF-8 conversion leaves it, on its way back.
    const std::string big5AsUtf8 = Iconv("UTF-8", "CP950", big5);
    // GB to GB decodes its output as CP936, which holds every GB2312 character, so output outside
    // GB2312 still decodes.
    const std::vector<Run> runs{
        {"BIG5 to UTF-8", big5, "CP950", EncBig5, EncUtf8, "",
         ScriptStep::ToTraditionalViaSimplified},
        {"BIG5 to BIG5", big5, "CP950", EncBig5, EncBig5, "CP950",
         ScriptStep::ToTraditionalViaSimplified},
        {"GB to UTF-8", gb2312, "GB2312", EncGb, EncUtf8, "", ScriptStep::ToSimplified},
        {"GB to GB", gb2312, "GB2312", EncGb, EncGb, "CP936", ScriptStep::ToSimplified},
        {"UTF-8 (from BIG5) back to BIG5", big5AsUtf8, "UTF-8", EncUtf8, EncBig5, "CP950",
         ScriptStep::ToTraditionalViaSimplified},
    };
    for (const Run& run : runs) {
        Measure(run);
    }
    return 0;
}

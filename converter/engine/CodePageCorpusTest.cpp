// The content check over a corpus of the pages a legacy site holds: Chinese texts of 1 to
// 50 characters in GB and in BIG5, names, addresses, menus and tables among them, and
// paragraphs in single-byte code pages. Each variant is checked as GB and as BIG5; the test
// prints the false refusals and false acceptances it found, and fails on any that matter.

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace veltran {
namespace {

// Below this many Chinese characters a page may read as either code page: it is accepted
// in both, and the figures count it apart.
constexpr size_t ChoiceMinCharacters = 5;
constexpr size_t LongestCut = 50;

std::vector<std::u16string> ReadLines(const std::string& name) {
    std::ifstream in(std::string(VELTRAN_CORPUS_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::u16string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(DecodeContent(line, EncUtf8, ScriptStep::Unchanged));
        }
    }
    return lines;
}

bool IsChinese(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

// The text up to and with its count-th Chinese character; the whole text if it has fewer.
std::u16string FirstCharacters(std::u16string_view text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsChinese(text[i]) && ++seen == count) {
            return std::u16string(text.substr(0, i + 1));
        }
    }
    return std::u16string(text);
}

size_t ChineseCount(std::u16string_view text) {
    size_t count = 0;
    for (const char16_t c : text) {
        count += IsChinese(c) ? 1 : 0;
    }
    return count;
}

std::string Page(std::string_view body) {
    return "<html><head><title>page</title></head>\n<body>\n<p>" + std::string(body) +
           "</p>\n</body></html>\n";
}

// UTF-8 text in a code page the converter does not write, through ICU's converter.
std::string Encoded(const std::string& encoding, std::u16string_view text) {
    const std::string utf8 = EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
    std::string out(utf8.size() * 2 + 16, '\0');
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        ucnv_convert(encoding.c_str(), "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                     utf8.data(), static_cast<int32_t>(utf8.size()), &error);
    EXPECT_TRUE(U_SUCCESS(error)) << encoding;
    out.resize(U_SUCCESS(error) ? static_cast<size_t>(length) : 0);
    return out;
}

const char* Name(EncodingId page) {
    return page == EncBig5 ? "BIG5" : "GB";
}

struct Tally {
    size_t pages = 0;
    size_t falseRefusals = 0;
    // Refused as already UTF-8: every byte of the page also forms UTF-8 (学 D1 A7 is U+0467),
    // and content that reads as UTF-8 is never converted from GB or BIG5.
    size_t readAsUtf8 = 0;
    size_t falseAcceptances = 0;     // run in the other page, from ChoiceMinCharacters up
    size_t shortPages = 0;           // fewer Chinese characters
    size_t shortAcceptedAsOther = 0; // of those, accepted in the other page too
};

// One Chinese text written in its page, checked as that page and as the other.
void CheckChinese(std::u16string_view text, std::string_view bytes, EncodingId page, Tally& tally) {
    const std::string content = Page(bytes);
    const EncodingId other = page == EncGb ? EncBig5 : EncGb;
    ++tally.pages;
    const FailureReason own = CheckContent(content, page, EncUtf8);
    if (own == FailureReason::AlreadyUtf8) {
        ++tally.readAsUtf8;
    } else if (own != FailureReason::None) {
        ++tally.falseRefusals;
        ADD_FAILURE() << Name(page) << " page refused as " << Name(page) << ": "
                      << EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
    }
    const bool acceptedAsOther = CheckContent(content, other, EncUtf8) == FailureReason::None;
    if (ChineseCount(text) < ChoiceMinCharacters) {
        ++tally.shortPages;
        tally.shortAcceptedAsOther += acceptedAsOther ? 1 : 0;
    } else if (acceptedAsOther) {
        ++tally.falseAcceptances;
        ADD_FAILURE() << Name(page) << " page accepted as " << Name(other) << ": "
                      << EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
    }
}

// The text whole and cut to its first 1 to LongestCut Chinese characters, each cut once.
std::vector<std::u16string> Cuts(std::u16string_view text) {
    std::vector<std::u16string> cuts;
    const size_t count = ChineseCount(text);
    for (size_t n = 1; n <= std::min(count, LongestCut); ++n) {
        cuts.push_back(FirstCharacters(text, n));
    }
    if (count > LongestCut) {
        cuts.emplace_back(text);
    }
    return cuts;
}

void Print(const char* what, const Tally& tally) {
    std::cout << what << ": " << tally.pages << " pages, " << tally.falseRefusals
              << " refused in their own code page (and " << tally.readAsUtf8 << " as valid UTF-8), "
              << tally.falseAcceptances << " accepted in the other (from " << ChoiceMinCharacters
              << " Chinese characters up); under " << ChoiceMinCharacters << ": "
              << tally.shortAcceptedAsOther << " of " << tally.shortPages
              << " accepted in the other\n";
}

TEST(CodePageCorpus, ChinesePagesAreAcceptedOnlyInTheirOwnCodePage) {
    Tally gb;
    Tally big5;
    Tally gbTraditional; // GB pages written in GBK's traditional forms
    for (const std::u16string& text : ReadLines("simplified.txt")) {
        for (const std::u16string& cut : Cuts(text)) {
            CheckChinese(cut, EncodeContent(cut, EncGb, ScriptStep::Unchanged), EncGb, gb);
            CheckChinese(cut, EncodeContent(cut, EncBig5, ScriptStep::ToTraditional), EncBig5,
                         big5);
        }
    }
    for (const std::u16string& text : ReadLines("traditional.txt")) {
        for (const std::u16string& cut : Cuts(text)) {
            CheckChinese(cut, EncodeContent(cut, EncBig5, ScriptStep::Unchanged), EncBig5, big5);
            CheckChinese(cut, EncodeContent(cut, EncGb, ScriptStep::ToSimplified), EncGb, gb);
            CheckChinese(cut, EncodeContent(cut, EncGb, ScriptStep::Unchanged), EncGb,
                         gbTraditional);
        }
    }
    Print("GB pages", gb);
    Print("GB pages in traditional characters", gbTraditional);
    Print("BIG5 pages", big5);
}

// Sentences end at ". ", "! " or "? "; a script's comment is one sentence.
std::vector<std::u16string> Sentences(std::u16string_view text) {
    std::vector<std::u16string> sentences;
    size_t start = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == u'.' || text[i] == u'!' || text[i] == u'?') && text[i + 1] == u' ') {
            sentences.emplace_back(text.substr(start, i + 1 - start));
            start = i + 2;
        }
    }
    sentences.emplace_back(text.substr(start));
    return sentences;
}

TEST(CodePageCorpus, SingleByteTextIsNeitherGbNorBig5) {
    size_t texts = 0;
    size_t accepted = 0;
    for (const std::u16string& line : ReadLines("western.txt")) {
        const size_t tab = line.find(u'\t');
        ASSERT_NE(tab, std::u16string::npos);
        const std::string encoding =
            EncodeContent(line.substr(0, tab), EncUtf8, ScriptStep::Unchanged);
        const std::u16string paragraph = line.substr(tab + 1);
        std::vector<std::u16string> variants = Sentences(paragraph);
        if (variants.size() > 1) {
            variants.push_back(paragraph);
        }
        for (const std::u16string& text : variants) {
            if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
                continue; // ASCII reads the same in every code page
            }
            const std::string content = Page(Encoded(encoding, text));
            for (const EncodingId page : {EncGb, EncBig5}) {
                ++texts;
                if (CheckContent(content, page, EncUtf8) == FailureReason::None) {
                    ++accepted;
                    ADD_FAILURE() << encoding << " text accepted as " << Name(page) << ": "
                                  << EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
                }
            }
        }
    }
    std::cout << "Single-byte texts: " << texts << " checks (sentences and paragraphs, as GB "
              << "and as BIG5), " << accepted << " accepted\n";
}

} // namespace
} // namespace veltran

#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileConversion.h"
#include "PageCodec.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace veltran {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadBytes;
using test::Repeat;
using test::TempFolder;
using test::WriteBytes;

std::string Gb(std::u16string_view text) {
    return EncodeContent(text, EncGb, ScriptStep::Unchanged);
}

std::string Utf8(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

std::string Big5(std::u16string_view text) {
    return EncodeContent(text, EncBig5, ScriptStep::Unchanged);
}

const std::u16string Simplified = u"本公司成立于一九九八年，是一家专业从事网站建设、软件开发和"
                                  u"网络服务的高新技术企业。我们坚持以客户为中心。";
const std::u16string Traditional = u"本公司成立於一九九八年，是一家專業從事網站建設、軟件開發和"
                                   u"網絡服務的高新技術企業。我們堅持以客戶為中心。";
const std::string Mark = "\xEF\xBB\xBF";

struct SliceCase {
    const char* name;
    std::string content;
    EncodingId source;
    EncodingId target;
    bool force = false;
    bool writeMark = false;
};

// Small slices put their edges inside characters of every length, inside the mark, and
// next to malformed bytes; whatever the slice size, the file must end exactly as the
// whole content's conversion and check say.
// What converting a file with this content gives: the content's own result, but a file
// whose bytes would not change is left as it is.
FailureReason FileReasonOf(const ConvertedContent& expected, std::string_view content) {
    return expected.Result.Ok() && expected.Output == content ? FailureReason::Unchanged
                                                              : expected.Result.Reason;
}

TEST(SlicedConversion, EverySliceSizeGivesWhatTheWholeContentGives) {
    const std::string gbPage = "<p>" + Gb(Simplified) + "</p>\n";
    // Emoji take four bytes in UTF-8; the arrow three, the accented letter two.
    const std::string utf8Mixed = Repeat("<i>\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80</i>", 8) +
                                  EncodeContent(Traditional, EncUtf8, ScriptStep::Unchanged);
    const std::vector<SliceCase> cases{
        {"GB markup and text", Repeat(gbPage, 3), EncGb, EncUtf8},
        {"GB text without a byte below 0x40", Repeat(Gb(u"中文测试"), 30), EncGb, EncUtf8},
        {"GB to BIG5", Repeat(gbPage, 3), EncGb, EncBig5},
        {"BIG5 to UTF-8", Repeat("<p>" + Big5(Traditional) + "</p>", 3), EncBig5, EncUtf8},
        {"UTF-8 of every length to BIG5", utf8Mixed, EncUtf8, EncBig5},
        {"UTF-8 to UTF-8 with the mark written", utf8Mixed, EncUtf8, EncUtf8, false, true},
        // Whether the page keeps its script is decided by the whole page, read once before.
        {"traditional UTF-8 to BIG5", Repeat(Utf8(u"<p>週末製造日曆皇后</p>\n"), 3), EncUtf8,
         EncBig5},
        {"a simplified character late in the page to BIG5",
         Repeat(Utf8(u"<p>週末製造日曆皇后</p>\n"), 3) + Utf8(u"这"), EncUtf8, EncBig5},
        {"marked UTF-8 named GB", Mark + utf8Mixed, EncGb, EncGb},
        {"page already converted, read as GB", utf8Mixed, EncGb, EncUtf8},
        // 中国语言 in UTF-8 also forms characters of code page 936: only the check refuses it.
        {"UTF-8 that decodes as GB, read as GB",
         Repeat("<p>\xE4\xB8\xAD\xE5\x9B\xBD\xE8\xAF\xAD\xE8\xA8\x80</p>\n", 6), EncGb, EncUtf8},
        {"already converted, forced", utf8Mixed, EncGb, EncUtf8, true},
        {"UTF-8 ending in a cut sequence, read as UTF-8", utf8Mixed + "\xE4\xB8", EncUtf8, EncBig5},
        {"lead byte without its trail at the end", gbPage + Gb(u"中文") + "\xD6", EncGb, EncUtf8},
        {"lead byte without its trail inside", Repeat(gbPage + "\xD6 ", 2), EncGb, EncUtf8},
        {"malformed, forced", Repeat(gbPage + "\xD6 ", 2), EncGb, EncUtf8, true},
        {"NUL late in the file", Repeat(gbPage, 3) + "\0"s, EncGb, EncUtf8},
        {"BIG5 paragraph run as GB", Repeat("<p>" + Big5(Traditional) + "</p>", 2), EncGb, EncUtf8},
        // Letters of a single-byte code page cut anywhere: each pair still sees its
        // neighbours across a slice's edge.
        {"Latin-1 paragraph named GB",
         Repeat("<p>Gr\xF6\xDF"
                "e der St\xE4"
                "dte, M\xFC"
                "nchen.</p>\n",
                3),
         EncGb, EncUtf8},
        {"GB user-defined share above the limit", Repeat("\xAA\xA1", 10) + Repeat(Gb(u"中文"), 20),
         EncGb, EncUtf8},
    };
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    for (const auto& c : cases) {
        const ConversionOptions whole{
            .Source = c.source, .Target = c.target, .WriteMark = c.writeMark, .Force = c.force};
        const ConvertedContent expected = ConvertContent(c.content, whole);
        const FailureReason reason = FileReasonOf(expected, c.content);
        for (size_t slice = MinimumSliceBytes; slice < 48; ++slice) {
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            WriteBytes(file, c.content);
            ConversionOptions sliced = whole;
            sliced.SliceBytes = slice;
            EXPECT_EQ(ConvertFile(file, sliced).Reason, reason);
            EXPECT_EQ(ReadBytes(file), expected.Result.Ok() ? expected.Output : c.content);
            // A refused file keeps its name untouched and nothing of the new content stays.
            EXPECT_EQ(folder.Names(), std::set<std::string>{"page.htm"});
        }
    }
}

// Sequences a lenient decoder takes for characters: each is refused as not UTF-8, by the
// whole content's way and by slices alike, and with the mark in front of a GB file too.
TEST(SlicedConversion, MalformedUtf8IsRefusedAsNotUtf8) {
    const std::string page = EncodeContent(Simplified, EncUtf8, ScriptStep::Unchanged);
    const std::vector<std::pair<const char*, std::string>> malformed{
        {"overlong form of '<' in three bytes", "\xE0\x81\xBC"},
        {"overlong form of '/' in two bytes", "\xC0\xAF"},
        {"U+110000, above the last code point", "\xF4\x90\x80\x80"},
        {"lead byte F5, above the last code point", "\xF5\x80\x80\x80"},
        {"a surrogate, U+D800", "\xED\xA0\x80"},
    };
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    for (const auto& [name, bytes] : malformed) {
        const std::string content = Repeat(page, 4) + "<p>" + bytes + "</p>" + page;
        for (const auto& [source, head] : {std::pair{EncUtf8, ""s}, std::pair{EncGb, Mark}}) {
            SCOPED_TRACE(std::string(name) + (source == EncGb ? ", marked, named GB" : ""));
            ConversionOptions options{.Source = source, .Target = EncGb};
            EXPECT_EQ(ConvertContent(head + content, options).Result.Reason,
                      FailureReason::NotUtf8);
            options.SliceBytes = 64;
            WriteBytes(file, head + content);
            EXPECT_EQ(ConvertFile(file, options).Reason, FailureReason::NotUtf8);
            EXPECT_EQ(ReadBytes(file), head + content);
        }
    }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The process's peak memory (in KiB) is the instrument: the whole content's way holds the
// file and its new content at once, slices hold a few of them. 0 when a large file of these
// lines converted within a small growth of the peak, 2 when it grew as a whole read does.
int LargeFileConversionVerdict(const std::string& line, const ConversionOptions& options) {
    constexpr size_t FileBytes = size_t{48} << 20;
    constexpr long GrowthAllowedKiB = 16 << 10;
    const auto peakKiB = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    TempFolder folder;
    const std::string chunk = Repeat(line, static_cast<int>((1 << 20) / line.size()));
    {
        std::ofstream out(folder / "large.htm", std::ios::binary);
        for (size_t written = 0; written < FileBytes; written += chunk.size()) {
            out << chunk;
        }
    }
    WriteBytes(folder / "small.htm", line);
    // The tables and dictionaries are loaded before the peak is read.
    const bool warmed = ConvertFile(folder / "small.htm", options).Ok();
    const long before = peakKiB();
    const bool converted = ConvertFile(folder / "large.htm", options).Ok();
    const long growth = peakKiB() - before;
    const std::string expected = ConvertContent(line, options).Output;
    std::string head(expected.size(), '\0');
    std::ifstream(folder / "large.htm", std::ios::binary)
        .read(head.data(), static_cast<long>(head.size()));
    if (!warmed || !converted || head != expected) {
        return 1;
    }
    return growth < GrowthAllowedKiB ? 0 : 2;
}

TEST(SlicedConversionDeathTest, LargeWellFormedFileIsConvertedInSlicesNeverWhole) {
    // In a process of its own, whose peak is this conversion's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ConversionOptions options{
        .Source = EncGb, .Target = EncUtf8, .SliceBytes = size_t{1} << 20};
    EXPECT_EXIT(std::_Exit(LargeFileConversionVerdict("<p>" + Gb(Simplified) + "</p>\n", options)),
                testing::ExitedWithCode(0), "");
}

// As the command line maps by phrase, with the loss report.
TEST(SlicedConversionDeathTest, LargeFileMappedByPhraseIsConvertedInSlicesNeverWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ConversionOptions options{.Source = EncBig5,
                                    .Target = EncGb,
                                    .Phrases = true,
                                    .ReportLoss = true,
                                    .SliceBytes = size_t{1} << 20};
    EXPECT_EXIT(std::_Exit(LargeFileConversionVerdict(Big5(Traditional + u"乾隆頭髮\n"), options)),
                testing::ExitedWithCode(0), "");
}
#endif

struct CutCase {
    const char* name;
    std::string bytes;
    size_t expected;
};

// Where a slice may end: a cut character waits for the next slice; bytes that form none
// are no reason to wait.
TEST(SlicedConversion, SlicesEndBetweenCharacters) {
    const std::string zhong = Gb(u"中");
    const std::vector<CutCase> gbCases{
        {"ASCII then a pair", "ab" + zhong, 4},
        {"a lead byte at the end", "ab" + zhong + "\xD6", 4},
        {"pairs only, then a lead byte", Gb(u"中文测试") + "\xD6", 8},
        {"a pair whose trail byte is a letter", "a" + Gb(u"丂"), 3},
        {"malformed before the end", "a\xD6 b", 4},
    };
    for (const auto& c : gbCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageCompletePrefix(c.bytes, CodePage::Gbk936), c.expected);
    }
    const std::vector<CutCase> utf8Cases{
        {"ASCII", "ab", 2},
        {"a sequence cut short", "a\xE4\xB8", 1},
        {"a whole last sequence waits too", "a\xE4\xB8\xAD", 1},
        {"a four-byte sequence cut short", "a\xF0\x9F\x98", 1},
        {"continuation bytes alone", "a\x80\x80\x80\x80", 5},
    };
    for (const auto& c : utf8Cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8CompletePrefix(c.bytes), c.expected);
    }
}

TEST(SlicedConversion, TheBackupIsTheOriginalFile) {
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    const std::string content = Repeat("<p>" + Gb(Simplified) + "</p>\n", 4);
    WriteBytes(file, content);
    EXPECT_TRUE(ConvertFile(file, {.KeepBackup = true, .SliceBytes = 64}).Ok());
    EXPECT_EQ(ReadBytes(folder / "page.htm.bak"), content);
    EXPECT_EQ(ReadBytes(file), ConvertContent(content, {}).Output);
}

// The command line's options need the whole text or must not write: a file large enough to
// slice gets from them exactly what the whole content's conversion gives, with its report.
TEST(SlicedConversion, PageOptionsGetWhatTheWholeContentGives) {
    const std::string korean = "\xED\x95\x9C"; // 한 in UTF-8: neither code page has it
    const std::string utf8Page =
        Repeat(EncodeContent(Simplified, EncUtf8, ScriptStep::Unchanged) + "\n", 3);
    const std::string lossy = utf8Page + "<p>" + korean + "</p>\n" + utf8Page;
    struct Case {
        const char* name;
        std::string content;
        ConversionOptions options;
    };
    const std::vector<Case> cases{
        {"lost characters reported",
         lossy,
         {.Source = EncUtf8, .Target = EncGb, .ReportLoss = true}},
        {"lost characters refused", lossy, {.Source = EncUtf8, .Target = EncBig5, .Strict = true}},
        {"nothing lost, reported",
         utf8Page,
         {.Source = EncUtf8, .Target = EncGb, .ReportLoss = true}},
        {"phrases",
         Repeat(Big5(u"頭髮乾淨，皇后。"), 8),
         {.Source = EncBig5, .Target = EncGb, .Phrases = true}},
        {"declarations",
         "<meta charset=\"gb2312\">\n" + Repeat(Gb(Simplified), 2),
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true}},
        {"dry run",
         lossy,
         {.Source = EncUtf8, .Target = EncGb, .ReportLoss = true, .DryRun = true}},
    };
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConvertedContent expected = ConvertContent(c.content, c.options);
        WriteBytes(file, c.content);
        ConversionOptions sliced = c.options;
        sliced.SliceBytes = 32;
        PageReport report;
        EXPECT_EQ(ConvertFile(file, sliced, &report).Reason, expected.Result.Reason);
        const bool written = expected.Result.Ok() && !c.options.DryRun;
        EXPECT_EQ(ReadBytes(file), written ? expected.Output : c.content);
        EXPECT_EQ(report.Lost.size(), expected.Report.Lost.size());
        EXPECT_EQ(report.Rewrites.size(), expected.Report.Rewrites.size());
        EXPECT_EQ(folder.Names(), std::set<std::string>{"page.htm"});
    }
}

// "line:column U+XXXX" for each character, to compare reports whole.
template <typename Found> std::vector<std::string> Places(const std::vector<Found>& found) {
    std::vector<std::string> places;
    for (const Found& character : found) {
        char codePoint[16] = "";
        std::snprintf(codePoint, sizeof codePoint, " U+%04X",
                      static_cast<unsigned>(character.codePoint));
        places.push_back(std::to_string(character.line) + ":" + std::to_string(character.column) +
                         codePoint);
    }
    return places;
}

struct PhraseCase {
    const char* name;
    std::string content;
    ConversionOptions options;
};

// Slices by phrase end at line ends: cut anywhere else, 头发 would come out 頭發 and 乾隆 as
// 干隆. Every slice size puts the cuts at other places, in long lines and short ones; the
// file must end exactly as the whole content's conversion says, with the same report.
TEST(SlicedConversion, PhrasesInSlicesGiveWhatTheWholeContentGives) {
    const std::u16string simplified = u"她的头发很干净，皇后的日历。\n头发\n\n" + Simplified +
                                      u"\r\n一行的末尾是头\n发在下一行。\n";
    const std::u16string traditional = u"乾隆的頭髮很乾淨，皇后的日曆。\n頭髮\n\n" + Traditional +
                                       u"\r\n一行的末尾是頭\n髮在下一行。\n";
    const std::vector<PhraseCase> cases{
        {"GB to BIG5", Repeat(Gb(simplified), 3), {.Source = EncGb, .Target = EncBig5}},
        {"BIG5 to GB", Repeat(Big5(traditional), 3), {.Source = EncBig5, .Target = EncGb}},
        {"BIG5 to UTF-8 keeps the page's characters",
         Repeat(Big5(traditional), 3),
         {.Source = EncBig5, .Target = EncUtf8}},
        {"no line break at the end",
         Repeat(Gb(simplified), 2) + Gb(u"头发"),
         {.Source = EncGb, .Target = EncBig5}},
        {"one line longer than every slice",
         Repeat(Gb(u"头发干净"), 40) + "\n" + Gb(simplified),
         {.Source = EncGb, .Target = EncBig5}},
        {"marked UTF-8 named GB, mark written",
         Mark + Repeat(Utf8(traditional), 2),
         {.Source = EncGb, .Target = EncUtf8, .WriteMark = true}},
        {"Taiwan's words",
         Repeat(Gb(u"软件和鼠标的头发\n" + simplified), 2),
         {.Source = EncGb, .Target = EncBig5, .TaiwanVocabulary = true}},
        // Whether the page keeps its script is decided by the whole page, read once before.
        {"traditional UTF-8 to BIG5",
         Repeat(Utf8(u"<p>週末製造日曆皇后</p>\n"), 4),
         {.Source = EncUtf8, .Target = EncBig5}},
        {"a simplified character late in the page to BIG5",
         Repeat(Utf8(u"<p>週末製造日曆皇后</p>\n"), 4) + Utf8(u"这"),
         {.Source = EncUtf8, .Target = EncBig5}},
        {"lead byte without its trail inside",
         Repeat(Gb(simplified) + "\xD6 ", 2),
         {.Source = EncGb, .Target = EncBig5}},
        {"already converted", Repeat(Utf8(simplified), 2), {.Source = EncGb, .Target = EncBig5}},
        {"simplified GB that stays as it is",
         Repeat(Gb(simplified), 3),
         {.Source = EncGb, .Target = EncGb}},
    };
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    for (const auto& c : cases) {
        ConversionOptions whole = c.options;
        whole.Phrases = true;
        whole.ReportLoss = true;
        const ConvertedContent expected = ConvertContent(c.content, whole);
        const FailureReason reason = FileReasonOf(expected, c.content);
        for (size_t slice = MinimumSliceBytes; slice < 48; ++slice) {
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            WriteBytes(file, c.content);
            ConversionOptions sliced = whole;
            sliced.SliceBytes = slice;
            PageReport report;
            EXPECT_EQ(ConvertFile(file, sliced, &report).Reason, reason);
            EXPECT_EQ(ReadBytes(file), expected.Result.Ok() ? expected.Output : c.content);
            EXPECT_EQ(Places(report.Lost), Places(expected.Report.Lost));
            EXPECT_EQ(Places(report.NonStandard), Places(expected.Report.NonStandard));
            EXPECT_EQ(folder.Names(), std::set<std::string>{"page.htm"});
        }
    }
}

// What becomes "?", and what the source gives no standard character for, stands at its line
// and column in the file whichever slice found it; Strict refuses the file as whole.
TEST(SlicedConversion, PhraseSlicesReportLossWhereItStands) {
    const std::string korean = "\xED\x95\x9C"; // 한 in UTF-8: neither code page has it
    const std::string lines = Utf8(u"头发很干净。\n") + korean + Utf8(u"皇后\n\n日历") + korean +
                              "\n" + Utf8(Simplified) + korean + "\n";
    const std::string userDefined = "\xFA\x40"; // BIG5's first user-defined character
    // Two in the file: more would make the check take it for another encoding.
    const std::string big5Lines =
        Big5(u"頭髮很乾淨。\n皇后\n日曆") + userDefined + "\n" + Big5(Traditional) + "\n";
    const std::vector<PhraseCase> cases{
        {"lost, reported", Repeat(lines, 3), {.Source = EncUtf8, .Target = EncBig5}},
        {"lost after the mark, reported",
         Mark + Repeat(lines, 2),
         {.Source = EncGb, .Target = EncGb}},
        {"user-defined, reported", big5Lines + big5Lines, {.Source = EncBig5, .Target = EncGb}},
        {"lost, refused", Repeat(lines, 2), {.Source = EncUtf8, .Target = EncGb, .Strict = true}},
        {"user-defined, refused",
         big5Lines + big5Lines,
         {.Source = EncBig5, .Target = EncGb, .Strict = true}},
    };
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    for (const auto& c : cases) {
        ConversionOptions whole = c.options;
        whole.Phrases = true;
        whole.ReportLoss = !c.options.Strict;
        const ConvertedContent expected = ConvertContent(c.content, whole);
        ASSERT_FALSE(expected.Report.Lost.empty() && expected.Report.NonStandard.empty()) << c.name;
        for (const size_t slice : {size_t{16}, size_t{29}, size_t{40}, size_t{64}}) {
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            WriteBytes(file, c.content);
            ConversionOptions sliced = whole;
            sliced.SliceBytes = slice;
            PageReport report;
            EXPECT_EQ(ConvertFile(file, sliced, &report).Reason, expected.Result.Reason);
            EXPECT_EQ(ReadBytes(file), expected.Result.Ok() ? expected.Output : c.content);
            EXPECT_EQ(Places(report.Lost), Places(expected.Report.Lost));
            EXPECT_EQ(Places(report.NonStandard), Places(expected.Report.NonStandard));
        }
    }
}

} // namespace
} // namespace veltran

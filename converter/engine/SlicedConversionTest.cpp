#include "ContentCheck.h"
#include "ContentCodec.h"
#include "FileConversion.h"
#include "PageCodec.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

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
        for (size_t slice = MinimumSliceBytes; slice < 48; ++slice) {
            SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
            WriteBytes(file, c.content);
            ConversionOptions sliced = whole;
            sliced.SliceBytes = slice;
            EXPECT_EQ(ConvertFile(file, sliced).Reason, expected.Result.Reason);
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
// file and its new content at once, slices hold a few of them. 0 when a large page
// converted within a small growth of the peak, 2 when it grew as a whole read does.
int LargeFileConversionVerdict() {
    constexpr size_t FileBytes = size_t{48} << 20;
    constexpr long GrowthAllowedKiB = 16 << 10;
    const auto peakKiB = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    TempFolder folder;
    const std::string page = "<p>" + Gb(Simplified) + "</p>\n";
    const std::string chunk = Repeat(page, static_cast<int>((1 << 20) / page.size()));
    {
        std::ofstream out(folder / "large.htm", std::ios::binary);
        for (size_t written = 0; written < FileBytes; written += chunk.size()) {
            out << chunk;
        }
    }
    WriteBytes(folder / "small.htm", page);
    const ConversionOptions options{
        .Source = EncGb, .Target = EncUtf8, .SliceBytes = size_t{1} << 20};
    // The tables are loaded before the peak is read.
    const bool warmed = ConvertFile(folder / "small.htm", options).Ok();
    const long before = peakKiB();
    const bool converted = ConvertFile(folder / "large.htm", options).Ok();
    const long growth = peakKiB() - before;
    std::error_code error;
    const bool grown = fs::file_size(folder / "large.htm", error) > FileBytes;
    if (!warmed || !converted || !grown) {
        return 1;
    }
    return growth < GrowthAllowedKiB ? 0 : 2;
}

TEST(SlicedConversionDeathTest, LargeWellFormedFileIsConvertedInSlicesNeverWhole) {
    // In a process of its own, whose peak is this conversion's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(LargeFileConversionVerdict()), testing::ExitedWithCode(0), "");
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

} // namespace
} // namespace veltran

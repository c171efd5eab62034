/*
 * Tests ConvertContent end to end with table-driven cases. Each case gives page content and
 * ConversionOptions, then checks the Result, the Output and the PageReport: lost-character places,
 * declaration rewrites and charset names still present. The three tests cover loss reporting,
 * Strict refusal, and rewriting of charset declarations under FixCharset. Every expectation
 * streams the case's `what`, so a failing row names itself.
 */
#include "FileConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

// "LINE:COLUMN" of each lost character.
std::vector<std::string> Places(const PageReport& report) {
    // Lists the places in report order, so the whole list compares against a case's expected
    // vector in one EXPECT_EQ.
    std::vector<std::string> places;
    for (const auto& lost : report.Lost) {
        places.push_back(std::to_string(lost.line) + ":" + std::to_string(lost.column));
    }
    return places;
}

TEST(PageConversion, TheLostCharacterReportAgreesWithTheOutputOnEveryPath) {
    struct Case {
        const char* what;
        std::string content;
        ConversionOptions options;
        std::string output;
        std::vector<std::string> lost;
    };
    const std::string korean = "\xED\x95\x9C"; // 한 in UTF-8
    const std::vector<Case> cases{
        {"a question mark of the page's own is not lost",
         "a?b",
         {.Source = EncUtf8, .Target = EncGb, .ReportLoss = true},
         "a?b",
         {}},
        {"one pass finds the loss, the text pass places it",
         "?\n?" + korean,
         {.Source = EncUtf8, .Target = EncGb, .ReportLoss = true},
         "?\n??",
         {"2:2"}},
        {"through the text, with phrases",
         "?" + korean,
         {.Source = EncUtf8, .Target = EncBig5, .Phrases = true, .ReportLoss = true},
         "??",
         {"1:2"}},
        {"a UTF-8 target loses nothing",
         korean,
         {.Source = EncUtf8, .Target = EncUtf8, .ReportLoss = true},
         korean,
         {}},
        {"no report unless asked", korean, {.Source = EncUtf8, .Target = EncGb}, "?", {}},
    };
    // Every case must succeed; the report is checked with the same formatting whichever path
    // (plain or with phrases) produced the output.
    for (const auto& c : cases) {
        const ConvertedContent converted = ConvertContent(c.content, c.options);
        EXPECT_TRUE(converted.Result.Ok()) << c.what;
        EXPECT_EQ(converted.Output, c.output) << c.what;
        EXPECT_EQ(Places(converted.Report), c.lost) << c.what;
    }
}

// Strict turns a loss or a declaration naming a charset other than the source into a failure with
// a specific FailureReason; None means the conversion went through.
TEST(PageConversion, StrictRefusesWhatWouldBeLostOrMisdeclared) {
    struct Case {
        const char* what;
        std::string content;
        ConversionOptions options;
        FailureReason reason;
    };
    // A declaration matching the source's charset, one inside an HTML comment, or ASCII-only
    // content passes. So does content whose leading mark makes it UTF-8, even though the declared
    // Source is GB.
    const std::vector<Case> cases{
        {"a lost character",
         "\xED\x95\x9C",
         {.Source = EncUtf8, .Target = EncGb, .Strict = true},
         FailureReason::WouldLoseCharacters},
        {"a declaration of another charset",
         "<meta charset=\"big5\">\xD6\xD0",
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true, .Strict = true},
         FailureReason::DeclaresOtherCharset},
        {"a declaration of the source's own charset",
         "<meta charset=\"gbk\">\xD6\xD0",
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true, .Strict = true},
         FailureReason::None},
        {"ASCII alone fits every declaration",
         "<meta charset=\"utf-8\"><p>plain</p>",
         {.Source = EncBig5, .Target = EncUtf8, .FixCharset = true, .Strict = true},
         FailureReason::None},
        {"a declaration commented out declares nothing",
         "<!-- <meta charset=\"big5\"> -->\xD6\xD0",
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true, .Strict = true},
         FailureReason::None},
        {"the mark makes the content UTF-8",
         "\xEF\xBB\xBF<meta charset=\"utf-8\">",
         {.Source = EncGb, .Target = EncGb, .FixCharset = true, .Strict = true},
         FailureReason::None},
    };
    for (const auto& c : cases) {
        const ConvertedContent converted = ConvertContent(c.content, c.options);
        EXPECT_EQ(converted.Result.Reason, c.reason) << c.what;
        // A failure must yield empty output and a success non-empty output, so a refused page can
        // never be written half-converted.
        EXPECT_EQ(converted.Output.empty(), c.reason != FailureReason::None) << c.what;
    }
}

TEST(PageConversion, DeclarationsFollowTheTargetAndTheRestIsListed) {
    struct Case {
        const char* what;
        std::string content;
        ConversionOptions options;
        std::string output;
        std::vector<std::string> rewrites; // "LINE: from -> to"
        std::vector<std::string> stillNamed;
    };
    const std::string zhong = "\xD6\xD0";         // 中 in GB2312
    const std::string zhongUtf8 = "\xE4\xB8\xAD"; // in UTF-8
    const std::vector<Case> cases{
        {"a document without a declaration, bound for UTF-8",
         "<html>\n<head><title>" + zhong,
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true},
         "<html>\n<head><meta charset=\"utf-8\"><title>" + zhongUtf8,
         {"2:  -> UTF-8"},
         {}},
        {"with the mark it needs none",
         "<head>" + zhong,
         {.Source = EncGb, .Target = EncUtf8, .WriteMark = true, .FixCharset = true},
         "\xEF\xBB\xBF<head>" + zhongUtf8,
         {},
         {}},
        {"bound for BIG5 it gets none",
         "<head>" + zhong,
         {.Source = EncGb, .Target = EncBig5, .FixCharset = true},
         "<head>\xA4\xA4",
         {},
         {}},
        {"not without FixCharset",
         "<head>" + zhong,
         {.Source = EncGb, .Target = EncUtf8},
         "<head>" + zhongUtf8,
         {},
         {}},
        {"server code: the declaration rewritten, the data's charset listed",
         "<%\nResponse.Charset = \"gb2312\"\nstm.Charset = \"gb2312\"\n%>" + zhong,
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true},
         "<%\nResponse.Charset = \"UTF-8\"\nstm.Charset = \"gb2312\"\n%>" + zhongUtf8,
         {"2: gb2312 -> UTF-8"},
         {"3: gb2312"}},
        {"an .htaccess",
         "AddDefaultCharset GB2312\n",
         {.Source = EncGb, .Target = EncUtf8, .FixCharset = true, .Kind = PageKind::ApacheConfig},
         "AddDefaultCharset UTF-8\n",
         {"1: GB2312 -> UTF-8"},
         {}},
    };
    // Narrows each UTF-16 unit to one char, one for one.
    const auto utf8 = [](std::u16string_view text) {
        return std::string(text.begin(), text.end()); // the names are ASCII
    };
    for (const auto& c : cases) {
        const ConvertedContent converted = ConvertContent(c.content, c.options);
        EXPECT_TRUE(converted.Result.Ok()) << c.what;
        EXPECT_EQ(converted.Output, c.output) << c.what;
        std::vector<std::string> rewrites;
        for (const auto& r : converted.Report.Rewrites) {
            rewrites.push_back(std::to_string(r.line) + ": " + utf8(r.from) + " -> " + utf8(r.to));
        }
        EXPECT_EQ(rewrites, c.rewrites) << c.what;
        std::vector<std::string> stillNamed;
        for (const auto& m : converted.Report.StillNamed) {
            stillNamed.push_back(std::to_string(m.line) + ": " + utf8(m.name));
        }
        EXPECT_EQ(stillNamed, c.stillNamed) << c.what;
    }

    // A page whose mark was its declaration gets no other (whether it keeps the mark is
    // another matter).
    const ConvertedContent marked = ConvertContent(
        "\xEF\xBB\xBF<head>" + zhongUtf8, {.Source = EncGb, .Target = EncUtf8, .FixCharset = true});
    // No rewrite is recorded and no meta tag is inserted when the page already begins with the
    // mark.
    EXPECT_TRUE(marked.Report.Rewrites.empty());
    EXPECT_EQ(marked.Output.find("<meta"), std::string::npos);
}

} // namespace
} // namespace veltran

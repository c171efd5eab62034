/*
 * Checks the header text for each target, the life of slot 1 in a RuleTable, and how the header
 * rule is fitted to single pages. Tables start from FreshTable with slot 1 Unset;
 * PrepareCharsetHeader must fill it once and then leave it alone, and RefreshCharsetHeader must
 * rebuild only a header the program made. The page cases run CharsetHeaderForPage on a BIG5 header
 * with a path and the page's first bytes, then compare the rule's kind and both texts.
 */
#include "CharsetHeader.h"

#include "RulePlaceholders.h"

#include <gtest/gtest.h>

#include <string>

namespace veltran {
namespace {

// A fixed moment text, so the comment line compares exactly.
constexpr std::u16string_view Moment = u"2026/12/12 14:05:09";

struct HeaderCase {
    const char* Name;
    EncodingId Target;
    std::u16string Expected;
};

class CharsetHeaderLines : public testing::TestWithParam<HeaderCase> {};

TEST_P(CharsetHeaderLines, NameTheTargetAndTheMoment) {
    EXPECT_EQ(CharsetHeader(GetParam().Target, Moment), GetParam().Expected);
}

// The same comment ends every target's header; only the two ASP lines differ.
const std::u16string Comment =
    u"<!-- (注释)此文件由 Veltran 1.3 生成于 2026/12/12 14:05:09，软件作者：Veltran 项目组 -->\r\n";

INSTANTIATE_TEST_SUITE_P(
    Targets, CharsetHeaderLines,
    testing::Values(
        HeaderCase{"Utf8", EncUtf8,
                   u"<%@ CODEPAGE=65001 %>\r\n<%Response.Charset=\"UTF-8\"%>\r\n\r\n" + Comment},
        HeaderCase{"Gb", EncGb,
                   u"<%@ CODEPAGE=936 %>\r\n<%Response.Charset=\"GB2312\"%>\r\n\r\n" + Comment},
        HeaderCase{"Big5", EncBig5,
                   u"<%@ CODEPAGE=950 %>\r\n<%Response.Charset=\"BIG5\"%>\r\n\r\n" + Comment}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.Name); });

RuleTable FreshTable() {
    // Value-initialised, then slot 1 set to Unset explicitly; the fill test expects every other
    // slot to read as Replace with empty texts.
    RuleTable rules{};
    rules[0].Kind = Unset;
    return rules;
}

TEST(PrepareCharsetHeader, FillsAnUnsetSlotOneWithTheHeaderRule) {
    RuleTable rules = FreshTable();

    EXPECT_TRUE(PrepareCharsetHeader(rules, EncBig5, Moment));

    EXPECT_EQ(rules[0].Kind, InsertHead);
    EXPECT_EQ(rules[0].OldText, NoOldTextPlaceholder);
    EXPECT_EQ(rules[0].NewText, CharsetHeader(EncBig5, Moment));
    // Slots after the first must be untouched by the fill.
    for (int slot = 1; slot < RuleSlotCount; ++slot) {
        EXPECT_EQ(rules[slot].Kind, Replace) << slot;
        EXPECT_TRUE(rules[slot].OldText.empty() && rules[slot].NewText.empty()) << slot;
    }
}

TEST(PrepareCharsetHeader, BuildsOnceAndKeepsTheFirstTargetAndMoment) {
    RuleTable rules = FreshTable();
    ASSERT_TRUE(PrepareCharsetHeader(rules, EncBig5, Moment));

    // The second call fails because slot 1 is no longer Unset, even with another target and
    // moment.
    EXPECT_FALSE(PrepareCharsetHeader(rules, EncUtf8, u"2027/1/1 0:00:00"));

    EXPECT_EQ(rules[0].NewText, CharsetHeader(EncBig5, Moment));
}

TEST(PrepareCharsetHeader, LeavesAnyOtherKindInSlotOneAlone) {
    // Every built kind, InsertHead included, counts as set; only Unset is filled.
    for (const RuleKind kind : {Replace, InsertHead, AppendTail}) {
        RuleTable rules = FreshTable();
        rules[0] = TextRule{kind, u"old", u"new"};

        EXPECT_FALSE(PrepareCharsetHeader(rules, EncUtf8, Moment)) << kind;

        EXPECT_EQ(rules[0].Kind, kind);
        EXPECT_EQ(rules[0].OldText, u"old");
        EXPECT_EQ(rules[0].NewText, u"new");
    }
}

TEST(RefreshCharsetHeader, RebuildsTheProgramsHeaderForTheRunsTargetAndMoment) {
    RuleTable rules = FreshTable();
    ASSERT_TRUE(PrepareCharsetHeader(rules, EncUtf8, Moment));

    // Rebuilt for BIG5 and a new moment, it is still recognised, so a later run can refresh it
    // again.
    EXPECT_TRUE(RefreshCharsetHeader(rules, EncBig5, u"2027/1/1 0:00:00"));

    EXPECT_EQ(rules[0].NewText, CharsetHeader(EncBig5, u"2027/1/1 0:00:00"));
    EXPECT_TRUE(IsCharsetHeaderRule(rules[0]));
}

TEST(RefreshCharsetHeader, LeavesAHeaderTheUserEditedAndAnUnbuiltSlotAlone) {
    RuleTable edited = FreshTable();
    ASSERT_TRUE(PrepareCharsetHeader(edited, EncUtf8, Moment));
    // Only the first ASP line remains, so the comment end is missing and the text is not
    // recognised.
    edited[0].NewText = u"<%@ CODEPAGE=65001 %>\r\n"; // the user's own header
    RuleTable unbuilt = FreshTable();
    RuleTable replaced = FreshTable();
    // The header's text but kind Replace: only an InsertHead rule can be the program's header.
    replaced[0] = TextRule{Replace, u"x", CharsetHeader(EncUtf8, Moment)};

    for (RuleTable* rules : {&edited, &unbuilt, &replaced}) {
        const TextRule before = (*rules)[0];
        EXPECT_FALSE(RefreshCharsetHeader(*rules, EncBig5, Moment));
        EXPECT_EQ((*rules)[0].Kind, before.Kind);
        EXPECT_EQ((*rules)[0].NewText, before.NewText);
    }
}

struct PageCase {
    const char* Name;
    const char* Page;
    std::string Head;
    RuleKind Kind;
    std::u16string OldText;
    std::u16string NewText;
};

class HeaderForPage : public testing::TestWithParam<PageCase> {};

TEST_P(HeaderForPage, PutsOnlyWhatThePageTakes) {
    const PageCase& c = GetParam();
    RuleTable rules = FreshTable();
    // Every page case starts from a BIG5 header and passes BIG5 as the target, so the rest after
    // the ASP lines is found.
    ASSERT_TRUE(PrepareCharsetHeader(rules, EncBig5, Moment));

    // With declarationsFixed false, OldText is the directive exactly as the page has it.
    const TextRule rule = CharsetHeaderForPage(rules[0], EncBig5, false, c.Page, c.Head);

    EXPECT_EQ(rule.Kind, c.Kind);
    EXPECT_EQ(rule.OldText, c.OldText);
    EXPECT_EQ(rule.NewText, c.NewText);
}

const std::u16string Big5Comment =
    u"<!-- (注释)此文件由 Veltran 1.3 生成于 2026/12/12 14:05:09，软件作者：Veltran 项目组 -->";
const std::u16string Big5Header =
    u"<%@ CODEPAGE=950 %>\r\n<%Response.Charset=\"BIG5\"%>\r\n\r\n" + Big5Comment + u"\r\n";
// What follows the rewritten directive: its CR LF, the charset line, the empty line and the
// comment, with no final line end.
const std::u16string AfterDirective = u"\r\n<%Response.Charset=\"BIG5\"%>\r\n\r\n" + Big5Comment;

// The .TXT case shows the extension decides, since a directive in its head does not make it ASP;
// in the codepage case the bytes before "<%@" stay out of OldText, which holds the directive only.
INSTANTIATE_TEST_SUITE_P(
    Pages, HeaderForPage,
    testing::Values(PageCase{"HtmlGetsTheCommentOnly", "site/a.htm", "<html>", InsertHead,
                             NoOldTextPlaceholder, Big5Comment + u"\r\n"},
                    PageCase{"TextGetsNoAspCode", "site/a.TXT", "<%@ x %>", InsertHead,
                             NoOldTextPlaceholder, Big5Comment + u"\r\n"},
                    PageCase{"AspWithoutDirectiveGetsAll", "site/a.asp", "<html><% x %>",
                             InsertHead, NoOldTextPlaceholder, Big5Header},
                    PageCase{"IncludeWithoutDirectiveGetsAll", "site/a.Inc", "", InsertHead,
                             NoOldTextPlaceholder, Big5Header},
                    PageCase{"DirectiveCodePageIsSet", "site/a.asp",
                             "\xEF\xBB\xBF<%@ LANGUAGE=\"VBSCRIPT\" codepage=\"936\" %>\r\n<html>",
                             Replace, u"<%@ LANGUAGE=\"VBSCRIPT\" codepage=\"936\" %>",
                             u"<%@ LANGUAGE=\"VBSCRIPT\" codepage=\"950\" %>" + AfterDirective},
                    PageCase{"DirectiveGetsACodePage", "site/a.ASA", "<%@LANGUAGE=VBScript%>\n",
                             Replace, u"<%@LANGUAGE=VBScript%>",
                             u"<%@LANGUAGE=VBScript CODEPAGE=950 %>" + AfterDirective},
                    PageCase{"DirectiveThatIsNotAsciiGetsNothing", "a.asp", "<%@ \xD6\xD0 %>",
                             InsertHead, NoOldTextPlaceholder, u""}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.Name); });

// The page's declarations are fixed before the rules run: the rule must find the directive
// as the fixing left it, or the rest of the header would be lost.
TEST(HeaderForPage, FindsTheDirectiveAsTheFixedDeclarationsLeaveIt) {
    RuleTable rules = FreshTable();
    ASSERT_TRUE(PrepareCharsetHeader(rules, EncBig5, Moment));
    // Upper-case CODEPAGE with 936; the expected OldText already reads 950, so the rule matches
    // the page as the fixing leaves it.
    const std::string head = "<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"936\" %>\r\n<p>";

    const TextRule rule = CharsetHeaderForPage(rules[0], EncBig5, true, "a.asp", head);

    EXPECT_EQ(rule.Kind, Replace);
    EXPECT_EQ(rule.OldText, u"<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"950\" %>");
    EXPECT_EQ(rule.NewText, u"<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"950\" %>" + AfterDirective);
}

} // namespace
} // namespace veltran

/*
 * Table-driven tests of CheckContent. Each case gives content, a source encoding and the expected
 * FailureReason, and the target is UTF-8 unless a case names another. The first test covers the
 * mark, UTF-8 validity, stray lead bytes, NUL bytes and the user-defined share. The second pits
 * paragraphs against the other code page. The third sets single-byte Latin text against lists of
 * names. Content is built from raw byte constants or through EncodeContent with no script step, so
 * each page's bytes are exactly those of its own table.
 */
#include "ContentCheck.h"

#include "ContentCodec.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

using namespace std::string_literals;
using test::Repeat;

// Two double-byte pairs in GB and in BIG5, and two three-byte sequences in UTF-8, so UTF-8 read as
// a page also splits into pairs.
const std::string Gb = "\xD6\xD0\xCE\xC4";           // 中文
const std::string Big5 = "\xA4\xA4\xA4\xE5";         // 中文
const std::string Utf8 = "\xE4\xB8\xAD\xE6\x96\x87"; // 中文
// The UTF-8 mark that HasUtf8Bom detects; a marked file is judged as UTF-8 whatever its source
// says.
const std::string Mark = "\xEF\xBB\xBF";
// 日本語のテキストです。私たちはウェブサイトを作ります。東京都の会社で、... in EUC-JP:
// every pair is a GB2312 character too.
const std::string EucJpParagraph =
    "\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xa5\xc6\xa5\xad\xa5\xb9\xa5\xc8\xa4\xc7\xa4\xb9\xa1\xa3"
    "\xbb\xe4\xa4\xbf\xa4\xc1\xa4\xcf\xa5\xa6\xa5\xa7\xa5\xd6\xa5\xb5\xa5\xa4\xa5\xc8\xa4\xf2"
    "\xba\xee\xa4\xea\xa4\xde\xa4\xb9\xa1\xa3\xc5\xec\xb5\xfe\xc5\xd4\xa4\xce\xb2\xf1\xbc\xd2"
    "\xa4\xc7\xa1\xa2\xa5\xbd\xa5\xd5\xa5\xc8\xa5\xa6\xa5\xa7\xa5\xa2\xa4\xce\xb3\xab\xc8\xaf"
    "\xa4\xc8\xa5\xcd\xa5\xc3\xa5\xc8\xa5\xef\xa1\xbc\xa5\xaf\xa4\xce\xa5\xb5\xa1\xbc\xa5\xd3"
    "\xa5\xb9\xa4\xf2\xc4\xf3\xb6\xa1\xa4\xb7\xa4\xc6\xa4\xa4\xa4\xde\xa4\xb9\xa1\xa3";
const std::string GbUserDefined = "\xAA\xA1";   // first of the GB user-defined area
const std::string Big5UserDefined = "\xFA\x40"; // first of the BIG5 user-defined area

// The target defaults to UTF-8, which is the only target for which a marked GB or BIG5 file counts
// as already converted.
struct CheckCase {
    const char* name;
    std::string content;
    EncodingId source;
    FailureReason expected;
    EncodingId target = EncUtf8;
};

// The share rows trace through UserDefinedShareFits. Two glyphs stay under the count limit of 3.
// Three glyphs plus 147 pairs make 150 double-byte characters, and 3 × 50 = 150 ≤ 150 fits. With
// 146 pairs it is 149 and fails. The BIG5 row has 10 glyphs and 10 + 40 = 50 pairs, and 500 > 50.
TEST(ContentCheck, ContentMustFitItsSourceEncoding) {
    const std::vector<CheckCase> cases{
        {"GB page", "<p>" + Gb + "</p>", EncGb, FailureReason::None},
        {"BIG5 page", "<p>" + Big5 + "</p>", EncBig5, FailureReason::None},
        {"UTF-8 page", "<p>" + Utf8 + "</p>", EncUtf8, FailureReason::None},
        {"ASCII fits every source", "<p>hello</p>\r\n", EncGb, FailureReason::None},
        {"empty", "", EncBig5, FailureReason::None},
        {"marked page as GB bound for BIG5 is UTF-8", Mark + Utf8, EncGb, FailureReason::None,
         EncBig5},
        // A second run over files it converted, with the mark: they are in the target.
        {"marked page as GB bound for UTF-8", Mark + Utf8, EncGb, FailureReason::AlreadyUtf8},
        {"marked page as BIG5 bound for UTF-8", Mark + Utf8, EncBig5, FailureReason::AlreadyUtf8},
        {"marked GB bytes as GB bound for UTF-8", Mark + Gb, EncGb, FailureReason::AlreadyUtf8},
        {"marked page as UTF-8 bound for UTF-8", Mark + Utf8, EncUtf8, FailureReason::None},
        {"marked page as UTF-8 bound for GB", Mark + Utf8, EncUtf8, FailureReason::None, EncGb},
        {"page already converted, read as GB", "<p>" + Utf8 + "</p>", EncGb,
         FailureReason::AlreadyUtf8},
        {"page already converted, read as BIG5", Utf8, EncBig5, FailureReason::AlreadyUtf8},
        {"GB page read as UTF-8", Gb, EncUtf8, FailureReason::NotUtf8},
        {"marked file with malformed UTF-8", Mark + Gb, EncBig5, FailureReason::NotUtf8, EncGb},
        {"GB18030 four-byte sequence", Gb + "\x81\x30\x81\x30", EncGb, FailureReason::NotGb2312},
        {"lead byte before a space", "\xB0\x20head" + Gb, EncGb, FailureReason::NotGb2312},
        {"lead byte at the end", Gb + "\xD6", EncGb, FailureReason::NotGb2312},
        {"lead byte without its trail", Big5 + "\xA4 ", EncBig5, FailureReason::NotBig5},
        {"NUL in a GB file", Gb + "\0"s + Gb, EncGb, FailureReason::BinaryFile},
        {"NUL in a UTF-8 file", Utf8 + "\0"s, EncUtf8, FailureReason::BinaryFile},
        {"database named like a page", "\0\x01\0\0Standard Jet DB\0"s + Gb, EncGb,
         FailureReason::BinaryFile},
        {"a few custom glyphs in a GB page", Repeat(GbUserDefined, 2) + Gb, EncGb,
         FailureReason::None},
        {"user-defined share at the limit", Repeat(GbUserDefined, 3) + Repeat("\xD6\xD0", 147),
         EncGb, FailureReason::None},
        {"user-defined share above the limit", Repeat(GbUserDefined, 3) + Repeat("\xD6\xD0", 146),
         EncGb, FailureReason::NotGb2312},
        {"BIG5 user-defined share above the limit", Repeat(Big5UserDefined, 10) + Repeat(Big5, 20),
         EncBig5, FailureReason::NotBig5},
        // 한국어 한국어 ... in EUC-KR: 한 lands in the BIG5 user-defined area.
        {"EUC-KR text in a BIG5 tree", Repeat("\xC7\xD1\xB1\xB9\xBE\xEE ", 20), EncBig5,
         FailureReason::NotBig5},
    };
    for (const auto& c : cases) {
        // Names the failing row, since every row runs through the same expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckContent(c.content, c.source, c.target), c.expected);
    }
}

// Both code pages take most of the other's bytes; ICU's charset detection decides by the
// characters' frequencies once there is a paragraph of text.
TEST(ContentCheck, AParagraphInTheOtherCodePageIsRefused) {
    // The text is wrapped in markup so the sample meets its pairs among ASCII, as in a real page.
    const auto gb = [](std::u16string_view text) {
        return "<p>" + EncodeContent(text, EncGb, ScriptStep::Unchanged) + "</p>";
    };
    const auto big5 = [](std::u16string_view text) {
        return "<p>" + EncodeContent(text, EncBig5, ScriptStep::Unchanged) + "</p>";
    };
    // The same sentence in simplified and traditional form, so each encodes fully into its own
    // page.
    const std::u16string simplified = u"本公司成立于一九九八年，是一家专业从事网站建设、软件开发和"
                                      u"网络服务的高新技术企业。我们坚持以客户为中心。";
    const std::u16string traditional = u"本公司成立於一九九八年，是一家專業從事網站建設、軟件開發和"
                                       u"網絡服務的高新技術企業。我們堅持以客戶為中心。";
    // Of the markup rows, each repeated line is 41 bytes, so 2500 of them make 102,500 bytes. The
    // 8 KB head for single-byte detection then holds only markup, while the double-byte sample
    // still reaches the paragraph. A single character is expected to pass, so a refusal needs more
    // than one pair.
    const std::vector<CheckCase> cases{
        {"GB paragraph as GB", gb(simplified), EncGb, FailureReason::None},
        {"BIG5 paragraph as BIG5", big5(traditional), EncBig5, FailureReason::None},
        {"BIG5 paragraph run as GB", big5(traditional), EncGb, FailureReason::NotGb2312},
        {"GB paragraph run as BIG5", gb(simplified), EncBig5, FailureReason::NotBig5},
        // How common the characters are each way decides from a few words on.
        {"four characters in the other page", big5(u"聯繫我們"), EncGb, FailureReason::NotGb2312},
        {"six characters as GB", gb(u"首页广告位二"), EncGb, FailureReason::None},
        {"six characters run as BIG5", gb(u"首页广告位二"), EncBig5, FailureReason::NotBig5},
        {"one character decides nothing", big5(u"們"), EncGb, FailureReason::None},
        // The detector sees the text wherever the markup puts it.
        {"BIG5 paragraph after 100 KB of markup run as GB",
         Repeat("<div class=\"nav\"><a href=\"/\">x</a></div>\n", 2500) + big5(traditional), EncGb,
         FailureReason::NotGb2312},
        {"GB paragraph after 100 KB of markup as GB",
         Repeat("<div class=\"nav\"><a href=\"/\">x</a></div>\n", 2500) + gb(simplified), EncGb,
         FailureReason::None},
        {"EUC-JP paragraph run as GB", "<p>"s + EucJpParagraph + "</p>", EncGb,
         FailureReason::NotGb2312},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckContent(c.content, c.source, c.target), c.expected);
    }
}

// Text in a single-byte code page read two bytes at a time gives rare characters beside
// ASCII letters: refused from one sentence, from one character. Lists of common names,
// which ICU's detection takes for Korean, are Chinese text.
TEST(ContentCheck, PagesOfNamesAreAcceptedAndSingleByteTextIsNot) {
    // The German, language-file and script rows put high Latin bytes beside ASCII letters, each
    // read as a pair. One such pair is expected to be enough for a refusal.
    const auto gb = [](std::u16string_view text) {
        return "<td>" + EncodeContent(text, EncGb, ScriptStep::Unchanged) + "</td>";
    };
    const auto big5 = [](std::u16string_view text) {
        return "<td>" + EncodeContent(text, EncBig5, ScriptStep::Unchanged) + "</td>";
    };
    // Über die Größe der Städte wird häufig gestritten. Müller wohnt in München.
    const std::string german = "<p>\xDC"
                               "ber die Gr\xF6\xDF"
                               "e der St\xE4"
                               "dte wird h\xE4"
                               "ufig gestritten. M\xFC"
                               "ller wohnt in M\xFC"
                               "nchen.</p>";
    // 0xFC followed by 'g' reads as one double-byte pair whose trail is an ASCII letter.
    const std::string languageFile = "lang['insert'] = 'Einf\xFCgen';\n";
    // The lone 0x92 quote before a letter is the file's only byte above ASCII.
    const std::string script = "/* jQuery: it\x92s the library\x92s own copy */\nvar a = 1;\n";
    // Common names read as GB are accepted, and the same bytes checked as BIG5 are refused.
    const std::u16string names = u"优秀员工名单 张伟 王芳 李娜 刘洋 陈静 杨磊 赵敏 黄勇 周杰 吴强";
    // The traditional counterpart: accepted as BIG5 and refused when run as GB.
    const std::u16string taiwanNames =
        u"優秀員工名單 陳建宏 林志明 黃淑芬 張家豪 李怡君 王俊傑 吳雅婷 劉志偉 蔡佩珊 楊宗翰";
    // The last row has one user-defined glyph, below the count limit of 3, so the share rule lets
    // it through beside the letter and the page passes.
    const std::vector<CheckCase> cases{
        {"German sentence run as GB", german, EncGb, FailureReason::NotGb2312},
        {"German sentence run as BIG5", german, EncBig5, FailureReason::NotBig5},
        {"an editor's German language file in a BIG5 tree", languageFile, EncBig5,
         FailureReason::NotBig5},
        {"one Windows-1252 quote in a BIG5 tree", script, EncBig5, FailureReason::NotBig5},
        {"one Windows-1252 quote in a GB tree", script, EncGb, FailureReason::NotGb2312},
        {"ten common names as GB", gb(names), EncGb, FailureReason::None},
        {"ten common names run as BIG5", gb(names), EncBig5, FailureReason::NotBig5},
        {"ten Taiwanese names as BIG5", big5(taiwanNames), EncBig5, FailureReason::None},
        {"ten Taiwanese names run as GB", big5(taiwanNames), EncGb, FailureReason::NotGb2312},
        {"an address as GB", gb(u"北京市海淀区中关村大街二十七号"), EncGb, FailureReason::None},
        {"a menu as BIG5", big5(u"首頁 關於我們 產品介紹 最新消息 聯絡我們"), EncBig5,
         FailureReason::None},
        {"a custom glyph beside a letter", "<p>A\xAA\xA1</p>" + gb(u"中文"), EncGb,
         FailureReason::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckContent(c.content, c.source, c.target), c.expected);
    }
}

} // namespace
} // namespace veltran

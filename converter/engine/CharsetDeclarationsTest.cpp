/*
 * Tests the charset-declaration functions through their public calls: FixCharsetDeclarations,
 * FindCharsetDeclarations, EncodingOfCharsetName, PageKindOf, DeclareUtf8 and FindCharsetMentions.
 * Pages are written as UTF-8 byte literals, so non-ASCII samples can be spelled as escapes. They
 * are decoded to UTF-16 before each call, and the results are encoded back for comparison. Each
 * table-driven test runs every row on its own copy of the text, because the fixing calls rewrite
 * the text in place.
 */
#include "CharsetDeclarations.h"

#include "ContentCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

// Used both to compare a rewritten page with its expected UTF-8 literal and to print names in
// failure messages; ScriptStep::Unchanged keeps every character as it is, so the round trip
// changes nothing.
Bytes Utf8Encode(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

// The inverse of Utf8Encode, again with no script step, so a page decoded here and encoded back is
// byte for byte the literal it came from.
std::u16string Utf8Decode(std::string_view bytes) {
    return DecodeContent(bytes, EncUtf8, ScriptStep::Unchanged);
}

// One row of the rewrite table: the page and target go in, and the row holds the page expected
// afterwards and the rewrites expected, already formatted by Reported.
struct FixCase {
    const char* what;
    std::string page;
    EncodingId target;
    std::string fixed;                 // the page afterwards
    std::vector<std::string> reported; // "LINE: from -> to"
};

std::vector<std::string> Reported(const std::vector<CharsetRewrite>& rewrites) {
    std::vector<std::string> lines;
    for (const auto& r : rewrites) {
        lines.push_back(std::to_string(r.line) + ": " + Utf8Encode(r.from) + " -> " +
                        Utf8Encode(r.to));
    }
    return lines;
}

// Each declaration form gets the target's fixed spelling, UTF-8, GB2312 or BIG5, or the numbers
// 65001, 936 or 950 for a code page, while keywords, quotes and spacing keep the page's own form.
// The rows also show several other rules. A name is matched to the target without regard to case
// ("utf-8" stays). An unknown name is still rewritten. Server code inside an HTML comment counts.
// Lines are counted at LF even where CR precedes it.
TEST(CharsetDeclarations, EveryFormFollowsTheTargetKeepingCaseAndQuotes) {
    const std::vector<FixCase> cases{
        {"meta charset, quoted",
         "<meta charset=\"gb2312\">",
         EncUtf8,
         "<meta charset=\"UTF-8\">",
         {"1: gb2312 -> UTF-8"}},
        {"meta charset, bare and upper case",
         "<META CHARSET=GB2312 />",
         EncUtf8,
         "<META CHARSET=UTF-8 />",
         {"1: GB2312 -> UTF-8"}},
        {"meta http-equiv",
         "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">",
         EncBig5,
         "<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=BIG5\">",
         {"2: gb2312 -> BIG5"}},
        {"meta http-equiv, single quotes",
         "<meta http-equiv='content-type' content='text/html;charset=big5'>",
         EncGb,
         "<meta http-equiv='content-type' content='text/html;charset=GB2312'>",
         {"1: big5 -> GB2312"}},
        {"XML declaration",
         "<?xml version=\"1.0\" encoding='GBK'?>\n<a/>",
         EncUtf8,
         "<?xml version=\"1.0\" encoding='UTF-8'?>\n<a/>",
         {"1: GBK -> UTF-8"}},
        {"CSS",
         "@charset \"gb2312\";\nbody{}",
         EncUtf8,
         "@charset \"UTF-8\";\nbody{}",
         {"1: gb2312 -> UTF-8"}},
        {"ASP code page",
         "<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"936\" %>",
         EncUtf8,
         "<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"65001\" %>",
         {"1: 936 -> 65001"}},
        {"ASP code page, bare, to BIG5",
         "<%@ codepage=936%>",
         EncBig5,
         "<%@ codepage=950%>",
         {"1: 936 -> 950"}},
        {"ASP Response.Charset",
         "<%\nResponse.Charset = \"gb2312\"\n%>",
         EncUtf8,
         "<%\nResponse.Charset = \"UTF-8\"\n%>",
         {"2: gb2312 -> UTF-8"}},
        {"ASP header as the window writes it",
         "<%@ CODEPAGE=936 %>\r\n<%Response.Charset=\"GB2312\"%>\r\n",
         EncUtf8,
         "<%@ CODEPAGE=65001 %>\r\n<%Response.Charset=\"UTF-8\"%>\r\n",
         {"1: 936 -> 65001", "2: GB2312 -> UTF-8"}},
        {"PHP header",
         "<?php header('Content-Type: text/html; charset=gb2312'); ?>",
         EncUtf8,
         "<?php header('Content-Type: text/html; charset=UTF-8'); ?>",
         {"1: gb2312 -> UTF-8"}},
        {"PHP header, double quotes and spaces",
         "<?php Header (\"content-type: text/html;charset=GB2312\"); ?>",
         EncBig5,
         "<?php Header (\"content-type: text/html;charset=BIG5\"); ?>",
         {"1: GB2312 -> BIG5"}},
        {"ASP Response.ContentType",
         "<%\r\nResponse.ContentType = \"text/html; charset=gb2312\"\r\n%>",
         EncUtf8,
         "<%\r\nResponse.ContentType = \"text/html; charset=UTF-8\"\r\n%>",
         {"2: gb2312 -> UTF-8"}},
        {"ASP Response.Charset as a call, JScript",
         "<%@ LANGUAGE=\"JScript\" %><% Response.Charset(\"big5\"); %>",
         EncGb,
         "<%@ LANGUAGE=\"JScript\" %><% Response.Charset(\"GB2312\"); %>",
         {"1: big5 -> GB2312"}},
        {"ASP Response.AddHeader",
         "<% Response.AddHeader \"Content-Type\", \"text/html; charset=big5\" %>",
         EncUtf8,
         "<% Response.AddHeader \"Content-Type\", \"text/html; charset=UTF-8\" %>",
         {"1: big5 -> UTF-8"}},
        {"ASP Session.CodePage and Response.CodePage",
         "<%\nSession.CodePage = 936\nResponse.CodePage=950 : Response.Charset=\"big5\"\n%>",
         EncUtf8,
         "<%\nSession.CodePage = 65001\nResponse.CodePage=65001 : Response.Charset=\"UTF-8\"\n%>",
         {"2: 936 -> 65001", "3: 950 -> 65001", "3: big5 -> UTF-8"}},
        {"ASP directive spelled with spaces, lower case and quotes",
         "<% @ language = vbscript codepage = \"936\" %>",
         EncBig5,
         "<% @ language = vbscript codepage = \"950\" %>",
         {"1: 936 -> 950"}},
        {"ASP directive without spaces",
         "<%@LANGUAGE=\"VBSCRIPT\" CodePage=936%>",
         EncUtf8,
         "<%@LANGUAGE=\"VBSCRIPT\" CodePage=65001%>",
         {"1: 936 -> 65001"}},
        {"ASP.NET page directive",
         "<%@ Page Language=\"C#\" ResponseEncoding=\"big5\" RequestEncoding=\"big5\" "
         "CodePage=\"950\" %>",
         EncUtf8,
         "<%@ Page Language=\"C#\" ResponseEncoding=\"UTF-8\" RequestEncoding=\"UTF-8\" "
         "CodePage=\"65001\" %>",
         {"1: big5 -> UTF-8", "1: big5 -> UTF-8", "1: 950 -> 65001"}},
        {"JSP page directive and setContentType",
         "<%@ page contentType=\"text/html; charset=GBK\" pageEncoding=\"GBK\" %>\n"
         "<% response.setContentType(\"text/html;charset=gb2312\"); %>",
         EncUtf8,
         "<%@ page contentType=\"text/html; charset=UTF-8\" pageEncoding=\"UTF-8\" %>\n"
         "<% response.setContentType(\"text/html;charset=UTF-8\"); %>",
         {"1: GBK -> UTF-8", "1: GBK -> UTF-8", "2: gb2312 -> UTF-8"}},
        {"web.config globalization",
         "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<configuration><system.web>\n"
         "<globalization requestEncoding=\"gb2312\" responseEncoding=\"gb2312\"\n"
         "  fileEncoding=\"gb2312\" culture=\"zh-CN\" />",
         EncUtf8,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<configuration><system.web>\n"
         "<globalization requestEncoding=\"UTF-8\" responseEncoding=\"UTF-8\"\n"
         "  fileEncoding=\"UTF-8\" culture=\"zh-CN\" />",
         {"1: gb2312 -> UTF-8", "3: gb2312 -> UTF-8", "3: gb2312 -> UTF-8", "4: gb2312 -> UTF-8"}},
        {"a meta that server code writes, VBScript quotes doubled",
         "<% Response.Write \"<meta charset=\"\"gb2312\"\">\" %>",
         EncUtf8,
         "<% Response.Write \"<meta charset=\"\"UTF-8\"\">\" %>",
         {"1: gb2312 -> UTF-8"}},
        {"a meta that PHP echoes, quotes escaped",
         "<?php echo \"<meta http-equiv=\\\"Content-Type\\\" content=\\\"text/html; "
         "charset=big5\\\">\"; ?>",
         EncUtf8,
         "<?php echo \"<meta http-equiv=\\\"Content-Type\\\" content=\\\"text/html; "
         "charset=UTF-8\\\">\"; ?>",
         {"1: big5 -> UTF-8"}},
        {"server code inside an HTML comment still runs",
         "<!-- <%@ CODEPAGE=936 %> -->",
         EncUtf8,
         "<!-- <%@ CODEPAGE=65001 %> -->",
         {"1: 936 -> 65001"}},
        {"a declaration that already names the target",
         "<meta charset=\"utf-8\">",
         EncUtf8,
         "<meta charset=\"utf-8\">",
         {}},
        {"an unknown name is rewritten too",
         "<meta charset=\"iso-8859-1\">",
         EncGb,
         "<meta charset=\"GB2312\">",
         {"1: iso-8859-1 -> GB2312"}},
    };
    // Each case decodes a fresh copy, since FixCharsetDeclarations changes the text it is given.
    for (const auto& c : cases) {
        std::u16string text = Utf8Decode(c.page);
        // The rewrites are checked before the text; the case's label is attached so a failing row
        // can be told apart in the output.
        EXPECT_EQ(Reported(FixCharsetDeclarations(text, c.target)), c.reported) << c.what;
        EXPECT_EQ(Utf8Encode(text), c.fixed) << c.what;
    }
}

// Every page here must yield no rewrite and come back unchanged. They cover sample code shown as
// page text, other attributes and objects that merely carry a charset, commented-out declarations
// in HTML, VBScript, PHP and JSP, Apache directives outside an .htaccess, and malformed forms: an
// empty value, an unclosed quote, an unquoted server value and an unquoted XML encoding.
TEST(CharsetDeclarations, TextThatOnlyTalksAboutCharsetsIsLeftAlone) {
    const std::vector<std::string> pages{
        // Sample code shown on a page, escaped or not: not server code.
        "<pre>&lt;%Response.Charset=&quot;gb2312&quot;%&gt;</pre>",
        "<pre>Response.Charset = \"gb2312\"\nSession.CodePage = 936</pre>",
        "<p>header('Content-Type: text/html; charset=gb2312');</p>",
        // A font, a choice in a form, an external script's own charset.
        "<font face=\"\xE6\xA5\xB7\xE4\xBD\x93_GB2312\">x</font>",
        "<p style=\"font-family: \xE6\xA5\xB7\xE4\xBD\x93_GB2312\">x</p>",
        "<select><option value=\"GB2312\">GB2312</option></select>",
        "<script charset=\"gb2312\" src=\"menu.js\"></script>",
        // Commented out, in the page and in its server code.
        "<!-- <meta charset=\"big5\"> -->",
        "<!--\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n-->",
        "<%\n' Response.Charset = \"gb2312\"\nREM Session.CodePage = 936\n%>",
        "<?php // header('Content-Type: text/html; charset=gb2312');\n"
        "/* header('Content-Type: text/html; charset=big5'); */ ?>",
        "<%-- <%@ page pageEncoding=\"GBK\" %> --%>",
        // Other objects' properties and longer words.
        "<% tStream.Charset = \"gb2312\"\nJMail.Charset = \"gb2312\" %>",
        "<% objResponse.CodePage = 936 %>",
        "<?php $this->myheader('Content-Type: text/html; charset=gb2312'); ?>",
        // Apache's directives mean something only in an .htaccess.
        "AddDefaultCharset GB2312\n",
        "<p>Use charset=gb2312 in your pages.</p>",
        "<p>&lt;meta charset=\"gb2312\"&gt;</p>",
        "<metadata charset=\"gb2312\">",
        "<p>encoding=\"gb2312\" and @charset gb2312;</p>",
        "<header>Content-Type: text/html; charset=gb2312</header>",
        "<meta charset=>",
        "<meta charset=\"gb2312>",
        "Response.Charset = gb2312",
        "<?xml version=\"1.0\" encoding=gb2312?>",
    };
    // Both checks run for every page, so a page that is wrongly rewritten shows up twice: once in
    // the report and once in the text.
    for (const auto& page : pages) {
        std::u16string text = Utf8Decode(page);
        // The page itself is the failure label, since these rows carry no description.
        EXPECT_TRUE(FixCharsetDeclarations(text, EncUtf8).empty()) << page;
        EXPECT_EQ(Utf8Encode(text), page);
    }
}

// Names map to encodings without regard to case, and code page numbers count as names. A prefix
// such as "gb", an unrelated name and the empty string all give nullopt rather than a guess.
TEST(CharsetDeclarations, NamesStandForTheirEncodings) {
    const std::vector<std::pair<std::u16string, std::optional<EncodingId>>> cases{
        {u"gb2312", EncGb},  {u"GBK", EncGb},     {u"gb18030", EncGb},       {u"936", EncGb},
        {u"Big5", EncBig5},  {u"cp950", EncBig5}, {u"950", EncBig5},         {u"utf-8", EncUtf8},
        {u"UTF8", EncUtf8},  {u"65001", EncUtf8}, {u"latin1", std::nullopt}, {u"gb", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [name, encoding] : cases) {
        EXPECT_EQ(EncodingOfCharsetName(name), encoding) << Utf8Encode(name);
    }
}

TEST(CharsetDeclarations, FindsEachDeclarationOnceWithItsLine) {
    const std::u16string page = u"<%@ CODEPAGE=936 %>\n<html><head>\n"
                                u"<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                u"charset=gb2312\">\n<meta charset=\"gbk\">";
    const auto found = FindCharsetDeclarations(page);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].line, 1u);
    EXPECT_TRUE(found[0].codePage);
    EXPECT_EQ(found[1].line, 3u);
    EXPECT_EQ(page.substr(found[1].offset, found[1].length), u"gb2312");
    EXPECT_EQ(found[2].line, 4u);
    EXPECT_FALSE(found[2].codePage);
}

// With PageKind::ApacheConfig passed explicitly, the directives are found at any indentation and
// in any letter case. AddType and php_value have their charset rewritten. AddDefaultCharset Off
// and On are not names and stay. A line starting with # is a comment, and an AddType without a
// charset declares nothing.
TEST(CharsetDeclarations, ApacheDirectivesOfAnHtaccess) {
    struct Case {
        std::string config;
        std::string fixed;
        std::vector<std::string> reported;
    };
    const std::vector<Case> cases{
        {"AddDefaultCharset GB2312\n", "AddDefaultCharset UTF-8\n", {"1: GB2312 -> UTF-8"}},
        {"Options -Indexes\n  adddefaultcharset big5\nAddCharset GBK .htm .html\n",
         "Options -Indexes\n  adddefaultcharset UTF-8\nAddCharset UTF-8 .htm .html\n",
         {"2: big5 -> UTF-8", "3: GBK -> UTF-8"}},
        {"AddType 'text/html; charset=gb2312' .htm\nphp_value default_charset GBK\n",
         "AddType 'text/html; charset=UTF-8' .htm\nphp_value default_charset UTF-8\n",
         {"1: gb2312 -> UTF-8", "2: GBK -> UTF-8"}},
        {"AddDefaultCharset Off\nAddDefaultCharset On\n",
         "AddDefaultCharset Off\nAddDefaultCharset On\n",
         {}},
        {"# AddDefaultCharset GB2312\nAddType text/html .shtml\n",
         "# AddDefaultCharset GB2312\nAddType text/html .shtml\n",
         {}},
    };
    for (const auto& c : cases) {
        std::u16string text = Utf8Decode(c.config);
        EXPECT_EQ(Reported(FixCharsetDeclarations(text, EncUtf8, PageKind::ApacheConfig)),
                  c.reported)
            << c.config;
        EXPECT_EQ(Utf8Encode(text), c.fixed);
    }
}

// Classification goes by the last extension, in any case, or by the whole name for web.config and
// .htaccess. So "x.config" and "x.htm.bak" are not pages, a bare "htm" with no dot is not one, and
// a non-ASCII byte before the extension does not change the result.
TEST(CharsetDeclarations, PageKindsByName) {
    const std::vector<std::pair<std::string, PageKind>> cases{
        {"index.htm", PageKind::Page},
        {"a/INDEX.HTML", PageKind::Page},
        {"x.shtml", PageKind::Page},
        {"x.asp", PageKind::Page},
        {"x.aspx", PageKind::Page},
        {"global.asa", PageKind::Page},
        {"conn.inc", PageKind::Page},
        {"x.php", PageKind::Page},
        {"x.jsp", PageKind::Page},
        {"x.css", PageKind::Page},
        {"x.xml", PageKind::Page},
        {"site/Web.config", PageKind::Page},
        {"site/.htaccess", PageKind::ApacheConfig},
        {"x.js", PageKind::NotAPage},
        {"x.txt", PageKind::NotAPage},
        {"x.config", PageKind::NotAPage},
        {"x.htm.bak", PageKind::NotAPage},
        {"\xD6\xD0.htm", PageKind::Page},
        {"htm", PageKind::NotAPage},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(PageKindOf(name), kind) << name;
    }
}

// Besides where the meta goes, each row fixes the line reported. The meta goes straight after the
// head start tag's closing '>', and the line reported is that tag's line: 2 in the first row,
// where <HEAD> follows "<html>\n". The XHTML row expects the self-closing form. A page whose only
// declaration is a code page still gets the meta.
TEST(CharsetDeclarations, AFullDocumentWithoutADeclarationGetsOne) {
    // At least one non-ASCII character is needed, since a page of ASCII alone is left without a
    // declaration.
    const std::string chinese = "\xE4\xB8\xAD"; // 中
    struct Case {
        const char* what;
        std::string page;
        std::string after; // empty: unchanged
        size_t line;
    };
    const std::vector<Case> cases{
        {"a document", "<html>\n<HEAD>\n<title>" + chinese + "</title>",
         "<html>\n<HEAD><meta charset=\"utf-8\">\n<title>" + chinese + "</title>", 2},
        {"a head with attributes", "<head profile=\"x\"><title>" + chinese,
         "<head profile=\"x\"><meta charset=\"utf-8\"><title>" + chinese, 1},
        {"XHTML", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>" + chinese,
         "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta charset=\"utf-8\" "
         "/><title>" +
             chinese,
         1},
        {"only a code page declared", "<%@ CODEPAGE=65001 %>\n<head></head>" + chinese,
         "<%@ CODEPAGE=65001 %>\n<head><meta charset=\"utf-8\"></head>" + chinese, 2},
        {"a fragment", "<div>" + chinese + "</div>", "", 0},
        {"a <header>, not a <head>", "<header>" + chinese + "</header>", "", 0},
        {"ASCII alone", "<html><head><title>x</title></head>", "", 0},
        {"declared by meta", "<head><meta charset=\"utf-8\">" + chinese, "", 0},
        {"declared by the server", "<% Response.Charset = \"utf-8\" %><head>" + chinese, "", 0},
        {"a head written by server code", "<?php echo \"<head>\"; ?>" + chinese, "", 0},
        {"a head in a comment", "<!-- <head> -->" + chinese, "", 0},
    };
    for (const auto& c : cases) {
        std::u16string text = Utf8Decode(c.page);
        const auto added = DeclareUtf8(text);
        // An empty expectation means the page must come back exactly as given.
        EXPECT_EQ(Utf8Encode(text), c.after.empty() ? c.page : c.after) << c.what;
        // ASSERT rather than EXPECT, so a wrong presence ends the test before the fields of a
        // missing result are compared.
        ASSERT_EQ(added.has_value(), !c.after.empty()) << c.what;
        if (added) {
            EXPECT_EQ(added->line, c.line) << c.what;
            // The from field is empty because nothing was declared before. The report names the
            // target "UTF-8" even though the inserted tag writes "utf-8".
            EXPECT_EQ(added->from, u"") << c.what;
            EXPECT_EQ(added->to, u"UTF-8") << c.what;
        }
    }
}

TEST(CharsetDeclarations, OtherNamesInServerStringsAreListedNotRewritten) {
    const std::string page =
        "<%@ CODEPAGE=936 %>\n"                                        // 1 a declaration
        "<%\n"                                                         // 2
        "tStream.Charset = \"gb2312\"\n"                               // 3
        "JMail.Charset = \"GB2312\" ' gbk in a comment\n"              // 4
        "Response.Charset = \"gb2312\"\n"                              // 5 a declaration
        "Response.Write \"<font face=\"\"\xE6\xA5\xB7_GB2312\"\">\"\n" // 6 a font
        "x = \"936\" : y = \"width 950\"\n"                            // 7 only the first
        "%>\n"                                                         // 8
        "<p>gb2312 in the page's own text</p>\n"                       // 9
        "<?php $charset = 'big5'; $s = iconv('big5', 'utf-8', $s);\n"  // 10
        "$t = mb_convert_encoding($s, 'UTF-8', 'BIG5');\n"             // 11
        "mysql_query(\"SET NAMES gbk\"); # 'gbk' here is a comment\n"  // 12
        "?>\n<% stm.CodePage = 950 : Session.CodePage = 936 %>";       // 14 only the first
    // Mentions are only read, so one decoded copy serves every call below.
    const std::u16string text = Utf8Decode(page);
    std::vector<std::string> listed;
    for (const auto& m : FindCharsetMentions(text, EncUtf8)) {
        listed.push_back(std::to_string(m.line) + ": " + Utf8Encode(m.name));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"3: gb2312", "4: GB2312", "7: 936", "10: big5",
                                                "10: big5", "11: BIG5", "12: gbk", "14: 950"}));
    // Bound for BIG5, the names of BIG5 are no longer stale.
    std::vector<std::string> toBig5;
    // With BIG5 as the target, its own names and 950 are no longer listed, while the GB names and
    // 936 still are.
    for (const auto& m : FindCharsetMentions(text, EncBig5)) {
        toBig5.push_back(std::to_string(m.line) + ": " + Utf8Encode(m.name));
    }
    EXPECT_EQ(toBig5, (std::vector<std::string>{"3: gb2312", "4: GB2312", "7: 936", "12: gbk"}));
    // A code page that is a declaration is rewritten, not listed.
    const auto sessionOnly = FindCharsetMentions(u"<% Session.CodePage = 936 %>", EncUtf8);
    EXPECT_TRUE(sessionOnly.empty());
}

} // namespace
} // namespace veltran

#include "CharsetDeclarations.h"

#include "ContentCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

Bytes Utf8Encode(std::u16string_view text) {
    return EncodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

std::u16string Utf8Decode(std::string_view bytes) {
    return DecodeContent(bytes, EncUtf8, ScriptStep::Unchanged);
}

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
    for (const auto& c : cases) {
        std::u16string text = Utf8Decode(c.page);
        EXPECT_EQ(Reported(FixCharsetDeclarations(text, c.target)), c.reported) << c.what;
        EXPECT_EQ(Utf8Encode(text), c.fixed) << c.what;
    }
}

TEST(CharsetDeclarations, TextThatOnlyTalksAboutCharsetsIsLeftAlone) {
    const std::vector<std::string> pages{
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
    for (const auto& page : pages) {
        std::u16string text = Utf8Decode(page);
        EXPECT_TRUE(FixCharsetDeclarations(text, EncUtf8).empty()) << page;
        EXPECT_EQ(Utf8Encode(text), page);
    }
}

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

} // namespace
} // namespace veltran

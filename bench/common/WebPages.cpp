/*
 * ReadPhrasePairs loads OpenCC's simplified-to-traditional phrases and keeps only the pairs that
 * GB2312 and BIG5 can both encode. WebPageWriter builds each page in both scripts at once: Both
 * appends the same markup to each side, and Phrase appends one randomly picked pair, simplified to
 * one side and traditional to the other, so the two texts always share one layout. The random
 * engine is seeded once in the constructor and the page counter grows across calls, so the same
 * seed yields the same sequence of pages.
 */
#include "WebPages.h"

#include "Corpus.h"

#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>

#include <cstdio>
#include <utility>

std::vector<TwoScripts> ReadPhrasePairs() {
    std::vector<TwoScripts> pairs;
    // BENCH_OPENCC_DATA_DIR is joined to the file name as a string literal. A missing file gives
    // an empty list, which the corpus and site builders report as not ready.
    std::FILE* file = std::fopen(BENCH_OPENCC_DATA_DIR "/STPhrases.ocd2", "rb");
    if (!file) {
        return pairs;
    }
    const auto dictionary = opencc::MarisaDict::NewFromFile(file);
    std::fclose(file);
    for (const auto& entry : *dictionary->GetLexicon()) {
        // Key is the simplified phrase; GetDefault is its default traditional form.
        TwoScripts pair{entry->Key(), entry->GetDefault()};
        // Iconv converts from UTF-8 and returns empty when a character has no code in the target
        // set, so such pairs are dropped.
        if (!Iconv("GB2312", "UTF-8", pair.simplified).empty() &&
            !Iconv("BIG5", "UTF-8", pair.traditional).empty()) {
            pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

WebPageWriter::WebPageWriter(std::vector<TwoScripts> pairs, unsigned seed)
    : pairs_(std::move(pairs)), random_(seed) {}

// Returns a uniform index from 0 to count - 1. count must be nonzero, so pairs_ must not be empty
// when Phrase is called.
size_t WebPageWriter::Pick(size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random_);
}

void WebPageWriter::Both(const std::string& markup) {
    page_.simplified += markup;
    page_.traditional += markup;
}

void WebPageWriter::Phrase() {
    const TwoScripts& pair = pairs_[Pick(pairs_.size())];
    page_.simplified += pair.simplified;
    page_.traditional += pair.traditional;
}

// The separator goes only between phrases: count 3 with "," gives a,b,c. A count of zero or less
// adds nothing.
void WebPageWriter::Phrases(int count, const char* separator) {
    for (int i = 0; i < count; ++i) {
        Phrase();
        Both(i + 1 < count ? separator : "");
    }
}

// The layout of a news page of a small portal: a long head, a menu, an article, a list of
// related links and a footer. The numbers in links and scripts vary as real ones do.
TwoScripts WebPageWriter::Next() {
    // page_ is moved out at the end of each call, so it is reset here before the next page is
    // built.
    page_ = {};
    // The counter is incremented before use, so each call gets a number one past the previous
    // call's number.
    const std::string number = std::to_string(++pageNumber_);
    Both("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
         "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n<head>\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
         "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=EmulateIE7\" />\n<title>");
    Phrases(2, "_");
    Both(" - ");
    Phrase();
    Both("</title>\n<meta name=\"keywords\" content=\"");
    Phrases(4, ",");
    Both("\" />\n<meta name=\"description\" content=\"");
    // The six phrases are joined with no separator.
    Phrases(6, "");
    Both("\" />\n<link href=\"/templets/default/style/site.css\" rel=\"stylesheet\" "
         "media=\"screen\" type=\"text/css\" />\n"
         "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS\" "
         "href=\"/data/rss/" +
         number +
         ".xml\" />\n"
         "<script language=\"javascript\" type=\"text/javascript\" "
         "src=\"/include/siteajax2.js\"></script>\n"
         "<script type=\"text/javascript\">\n"
         "var _hmt = _hmt || [];\n(function() {\n"
         "  var hm = document.createElement(\"script\");\n"
         "  hm.src = \"//stats.example.com/count.js?3b5e9f06c2a1d4e8f70b" +
         number +
         "\";\n  var s = document.getElementsByTagName(\"script\")[0];\n"
         "  s.parentNode.insertBefore(hm, s);\n})();\n"
         "function CheckLogin(){ var taget_obj = document.getElementById('_ajax_feedback');\n"
         "  myajax = new SiteAjax(taget_obj,false,false,'','','');\n"
         "  myajax.SendGet2(\"/member/ajax_feedback.php\"); SiteXHTTP = null; }\n"
         "</script>\n</head>\n<body class=\"articleview\">\n"
         "<div class=\"header_top w960 center\">\n"
         "  <span class=\"fl\">");
    Phrase();
    Both("</span>\n  <span class=\"fr\"><a href=\"/member/index.php\">");
    Phrase();
    Both("</a> | <a href=\"/member/index_do.php?fmdo=user&amp;dopost=regnew\">");
    Phrase();
    Both("</a></span>\n</div>\n<div class=\"header\">\n"
         "  <div class=\"top w960 center\">\n"
         "    <div class=\"title\"><h1><a href=\"/\"><img src=\"/templets/default/images/"
         "logo.gif\" height=\"54\" width=\"216\" alt=\"");
    Phrase();
    Both("\"/></a></h1></div>\n  </div>\n"
         "  <div class=\"module blue mT10 wrapper w963\">\n"
         "    <div id=\"navMenu\">\n      <ul>\n");
    // Nine menu items, numbered 1 to 9 in both the link and the rel name.
    for (int item = 0; item < 9; ++item) {
        Both("        <li><a href='/a/" + std::to_string(item + 1) + "/' rel='dropmenu" +
             std::to_string(item + 1) + "'><span>");
        Phrase();
        Both("</span></a></li>\n");
    }
    Both("      </ul>\n    </div>\n  </div>\n</div>\n"
         "<div class=\"w960 center clear mt1\">\n<div class=\"pleft\">\n"
         " <div class=\"place\"> <strong>");
    Phrase();
    Both(":</strong> <a href='http://www.example.com/'>");
    Phrase();
    Both("</a> &gt; <a href='/a/news/'>");
    Phrase();
    Both("</a> &gt; </div>\n <div class=\"viewbox\">\n  <div class=\"title\">\n   <h2>");
    Phrases(3, "");
    Both("</h2>\n  </div>\n  <div class=\"info\">\n   <small>");
    Phrase();
    // The minute stays within 10 to 59: page 57 gives 10 + 7 = 17.
    Both(":</small>2026-12-12 09:" + std::to_string(10 + pageNumber_ % 50) + "<small>");
    Phrase();
    Both(":</small><script src=\"/plus/count.php?view=yes&aid=" + number +
         "&mid=1\" type='text/javascript' language=\"javascript\"></script>\n  </div>\n"
         "  <div class=\"content\">\n   <table width='100%'>\n    <tr>\n     <td>\n");
    // Pick(7) gives 0 to 6, so a page has 6 to 12 paragraphs.
    const int paragraphs = 6 + static_cast<int>(Pick(7));
    for (int p = 0; p < paragraphs; ++p) {
        Both("<p style=\"text-indent: 2em; line-height: 1.8em\">");
        // Pick(10) gives 0 to 9, so a paragraph holds 9 to 18 phrases.
        Phrases(9 + static_cast<int>(Pick(10)), "\xEF\xBC\x8C"); // ，
        Both("\xE3\x80\x82</p>\n");                              // 。
    }
    Both("     </td>\n    </tr>\n   </table>\n  </div>\n"
         "  <div class=\"boxoff\"><strong>------over------</strong></div>\n"
         "  <div class=\"handle\">\n   <div class=\"context\">\n    <ul>\n"
         "     <li><a href='/a/news/" +
         std::to_string(pageNumber_ + 1) + ".html'>");
    Phrases(2, "");
    Both("</a></li>\n    </ul>\n   </div>\n  </div>\n </div>\n</div>\n"
         "<div class=\"pright\">\n <div class=\"commend mt1\">\n  <dl class=\"tbox light\">\n"
         "   <dt class='light'><strong>");
    Phrase();
    Both("</strong></dt>\n   <dd class='light'>\n    <ul class=\"d4\">\n");
    for (int link = 0; link < 10; ++link) {
        // Link numbers are pageNumber_ * 10 + link, so page 3 gives 30 to 39 and no two pages
        // share a number.
        Both("     <li><a href=\"/a/news/2026/1212/" + std::to_string(pageNumber_ * 10 + link) +
             ".html\" target=\"_blank\">");
        Phrases(2, "");
        Both("</a>\n      <p>");
        Phrase();
        Both("</p>\n     </li>\n");
    }
    Both("    </ul>\n   </dd>\n  </dl>\n </div>\n</div>\n</div>\n"
         "<div class=\"footer w960 center mt1 clear\">\n"
         " <div class=\"footer_left\"></div>\n <div class=\"footer_body\">\n"
         "  <p class=\"powered\">Powered by <a href=\"http://cms.example.com\" title=\"CMS\" "
         "target=\"_blank\"><strong>CMS</strong></a> &copy; 2004-2026 "
         "<a href=\"http://www.example.com/\">");
    Phrase();
    Both("</a> Inc.<br /><div class=\"copyright\">Copyright &copy; 2004-2026 "
         "www.example.com&nbsp;&nbsp;<a href=\"http://www.miibeian.gov.cn/\" "
         "target=\"_blank\">ICP 05012345</a></div></p>\n"
         " </div>\n <div class=\"footer_right\"></div>\n</div>\n</body>\n</html>\n");
    return std::move(page_);
}

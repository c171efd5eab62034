// Converted pages as a browser reads them: each fixture page is converted by veltran-cli,
// then served to headless Chromium as a web server would send it (the server code run
// away, the charset its code declares sent as the Content-Type's, here the parameter of
// a data: URL, which outranks the page's own declarations just as the header does), and
// the text Chromium shows is compared with the original's.
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using veltran::test::ReadBytes;
using veltran::test::TempFolder;
using veltran::test::WriteBytes;

const std::string GbText = "\xD6\xD0\xCE\xC4\xB9\xD8\xB1\xD5";                  // 中文关闭
const std::string GbShown = "\xE4\xB8\xAD\xE6\x96\x87\xE5\x85\xB3\xE9\x97\xAD"; // in UTF-8
const std::string Big5Text = "\xA4\xA4\xA4\xE5\xC3\xF6\xB3\xAC";                // 中文關閉
const std::string Big5Shown = "\xE4\xB8\xAD\xE6\x96\x87\xE9\x97\x9C\xE9\x96\x89";

struct Page {
    std::string name;
    std::string from; // gb or big5
    std::string content;
    std::string shown; // the text as the original page shows it
};

std::string Document(const std::string& head, const std::string& text) {
    return "<html>\r\n<head>\r\n" + head + "<title>t</title>\r\n</head>\r\n<body><p id=\"t\">" +
           text + "</p></body>\r\n</html>\r\n";
}

std::vector<Page> Pages() {
    const auto pages = [](const std::string& from, const std::string& name, const std::string& text,
                          const std::string& shown) {
        return std::vector<Page>{
            {from + "-meta.htm", from, Document("<meta charset=\"" + name + "\">\r\n", text),
             shown},
            {from + "-equiv.htm", from,
             Document("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + name +
                          "\">\r\n",
                      text),
             shown},
            // What is commented out declares nothing.
            {from + "-none.htm", from,
             Document("<!-- <meta charset=\"" + name + "\"> -->\r\n", text), shown},
        };
    };
    std::vector<Page> all = pages("gb", "gb2312", GbText, GbShown);
    for (Page& page : pages("big5", "big5", Big5Text, Big5Shown)) {
        all.push_back(std::move(page));
    }
    all.push_back({"gb-server.asp", "gb",
                   "<%@ LANGUAGE=\"VBSCRIPT\" CODEPAGE=\"936\" %>\r\n<%\r\n"
                   "Response.ContentType = \"text/html; charset=gb2312\"\r\n"
                   "Set up = Server.CreateObject(\"ADODB.Stream\") : up.Charset = \"gb2312\"\r\n"
                   "%>\r\n" +
                       Document("", GbText),
                   GbShown});
    all.push_back({"big5-server.php", "big5",
                   "<?php header('Content-Type: text/html; charset=big5');\r\n"
                   "$s = iconv('big5', 'utf-8', $s); ?>\r\n" +
                       Document("", Big5Text),
                   Big5Shown});
    return all;
}

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (size_t k = 0; k < 3; ++k) {
            v = v << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (size_t k = 0; k < 4; ++k) {
            out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
        }
    }
    return out;
}

// What the page's server sends: the output of the page with its code run (none of the
// fixtures' code writes anything), and the charset that code puts in the Content-Type.
struct Served {
    std::string body;
    std::string charset; // empty: the header names none
};

Served Serve(const std::string& page) {
    Served served;
    std::smatch match;
    static const std::regex declared(
        R"re(Response\.ContentType\s*=\s*"[^"]*charset=([^"]+)"|header\('Content-Type:[^']*charset=([^']+)'\))re",
        std::regex::icase);
    if (std::regex_search(page, match, declared)) {
        served.charset = match[1].matched ? match[1].str() : match[2].str();
    }
    static const std::regex code(R"re(<%[\s\S]*?%>(\r\n)?|<\?php[\s\S]*?\?>(\r\n)?)re");
    served.body = std::regex_replace(page, code, "");
    return served;
}

bool HaveChromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

// The text of <p id="t"> as headless Chromium shows the served page.
std::string ShownText(const Served& served, const TempFolder& scratch, const std::string& name) {
    const auto profile = scratch / ("profile-" + name);
    const auto dump = scratch / ("dump-" + name + ".html");
    const std::string url = "data:text/html" +
                            (served.charset.empty() ? "" : ";charset=" + served.charset) +
                            ";base64," + Base64(served.body);
    const std::string command =
        "timeout 60 chromium --headless --no-sandbox --disable-gpu "
        "--disable-background-networking --disable-component-update --disable-sync "
        "--no-first-run --user-data-dir='" +
        profile.string() + "' --dump-dom '" + url + "' >'" + dump.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
        return "(chromium failed)";
    }
    const std::string dom = ReadBytes(dump);
    const std::string open = "<p id=\"t\">";
    const size_t begin = dom.find(open);
    const size_t end = dom.find("</p>", begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return "(no text in " + dom + ")";
    }
    return dom.substr(begin + open.size(), end - begin - open.size());
}

int Convert(const std::string& from, const std::filesystem::path& file,
            const std::string& extra = "") {
    const std::string command = std::string(VELTRAN_CLI_PATH) + " -q --from " + from +
                                " --to utf8 " + extra + " '" + file.string() + "'";
    return std::system(command.c_str());
}

// Each in a Chromium of its own, a few at a time: a start takes about a second.
std::vector<std::string> ShownTexts(const std::vector<std::pair<Served, std::string>>& pages,
                                    const TempFolder& scratch) {
    constexpr size_t AtATime = 4;
    std::vector<std::string> shown(pages.size());
    std::atomic<size_t> next = 0;
    std::vector<std::thread> browsers;
    for (size_t t = 0; t < std::min(AtATime, pages.size()); ++t) {
        browsers.emplace_back([&] {
            for (size_t i; (i = next++) < pages.size();) {
                shown[i] = ShownText(pages[i].first, scratch, pages[i].second);
            }
        });
    }
    for (std::thread& browser : browsers) {
        browser.join();
    }
    return shown;
}

TEST(Browser, ConvertedPagesReadAsTheOriginalsDid) {
    if (!HaveChromium()) {
        GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
    }
    TempFolder site;
    TempFolder kept; // the same pages converted with --keep-charset
    TempFolder scratch;
    const std::vector<Page> pages = Pages();
    std::vector<std::pair<Served, std::string>> served;
    for (const Page& page : pages) {
        WriteBytes(site / page.name, page.content);
        WriteBytes(kept / page.name, page.content);
        ASSERT_EQ(Convert(page.from, site / page.name), 0) << page.name;
        ASSERT_EQ(Convert(page.from, kept / page.name, "--keep-charset"), 0) << page.name;
        served.emplace_back(Serve(ReadBytes(site / page.name)), page.name);
        served.emplace_back(Serve(ReadBytes(kept / page.name)), "kept-" + page.name);
    }
    const std::vector<std::string> shown = ShownTexts(served, scratch);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(shown[2 * i], pages[i].shown)
            << pages[i].name << " served with charset '" << served[2 * i].first.charset << "'";
        // Without its declarations following, the same bytes read wrong: the browser does
        // go by them.
        EXPECT_NE(shown[2 * i + 1], pages[i].shown) << pages[i].name;
    }
}

} // namespace

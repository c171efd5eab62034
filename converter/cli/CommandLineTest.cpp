#include "CommandLine.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace veltran::cli {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const std::string Gb = "\xD6\xD0\xB9\xFA";           // 中国
const std::string Utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD"; // 中国
const std::string Big5 = "\xA4\xA4\xB0\xEA";         // 中國

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunCommandLine(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = CommandLineMain(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, ConvertsEveryFileAndExitsZero) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "b.htm", Gb);
    const Outcome run = RunCommandLine({"--from", "gb", "--to", "big5", "--backup",
                                        (folder / "a.htm").string(), (folder / "b.htm").string()});
    EXPECT_EQ(run.status, ExitAllDone);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Big5);
    EXPECT_EQ(ReadBytes(folder / "b.htm"), Big5);
    EXPECT_EQ(ReadBytes(folder / "a.htm.bak"), Gb);
}

TEST(CommandLine, WritesTheMarkOnlyWhenAsked) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "b.htm", Gb);
    EXPECT_EQ(RunCommandLine({"--from=gb", "--to=utf8", (folder / "a.htm").string()}).status,
              ExitAllDone);
    EXPECT_EQ(
        RunCommandLine({"--from=gb", "--to=utf8", "--bom", (folder / "b.htm").string()}).status,
        ExitAllDone);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Utf8);
    EXPECT_EQ(ReadBytes(folder / "b.htm"), "\xEF\xBB\xBF" + Utf8);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.htm", "b.htm"}));
}

TEST(CommandLine, FailedFilesGoToStandardErrorAndTheOthersAreConverted) {
    TempFolder folder;
    WriteBytes(folder / "good.htm", Gb);
    WriteBytes(folder / "empty.htm", "");
    const std::string missing = (folder / "missing.htm").string();
    const std::string empty = (folder / "empty.htm").string();
    const Outcome run = RunCommandLine(
        {"--from", "gb", "--to", "big5", missing, (folder / "good.htm").string(), empty});
    EXPECT_EQ(run.status, ExitSomeFailed);
    EXPECT_EQ(run.err,
              missing + ": cannot read\n" + empty + ": empty text for a code-page target\n");
    EXPECT_EQ(ReadBytes(folder / "good.htm"), Big5);
    EXPECT_EQ(ReadBytes(folder / "empty.htm"), "");
}

TEST(CommandLine, AFileNamedTwiceIsConvertedOnce) {
    struct Case {
        const char* name;
        std::string second; // beside "dup.htm"
    };
    const std::vector<Case> cases{
        {"the same path", "dup.htm"}, {"another spelling", "./dup.htm"}, {"a link", "link.htm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteBytes(folder / "dup.htm", Gb);
        std::filesystem::create_symlink("dup.htm", folder / "link.htm");
        const std::string second = (folder.Path() / c.second).string();
        const Outcome run = RunCommandLine(
            {"--from", "gb", "--to", "utf8", "--backup", (folder / "dup.htm").string(), second});
        EXPECT_EQ(run.status, ExitSomeFailed);
        EXPECT_EQ(run.err, second + ": same file as an earlier entry\n");
        EXPECT_EQ(ReadBytes(folder / "dup.htm"), Utf8);
        EXPECT_EQ(ReadBytes(folder / "dup.htm.bak"), Gb);
    }
}

TEST(CommandLine, ManyJobsStillConvertEachFileOnce) {
    // Names of one file side by side, so that parallel jobs would reach it at once.
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    std::filesystem::create_hard_link(folder / "a.htm", folder / "hard.htm");
    std::filesystem::create_symlink("a.htm", folder / "soft.htm");
    std::vector<std::string> args{"--from", "gb", "--to", "utf8", "--backup", "--jobs", "4"};
    for (int round = 0; round < 4; ++round) {
        for (const char* name : {"a.htm", "hard.htm", "soft.htm", "./a.htm"}) {
            args.push_back((folder.Path() / name).string());
        }
    }
    const Outcome run = RunCommandLine(args);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Utf8);
    EXPECT_EQ(ReadBytes(folder / "a.htm.bak"), Gb);
    EXPECT_NE(run.out.find("converted 1, skipped 15, failed 0"), std::string::npos) << run.out;
}

TEST(CommandLine, ContentNotInTheGivenEncodingIsRefusedUnlessForced) {
    TempFolder folder;
    WriteBytes(folder / "done.htm", Utf8);
    WriteBytes(folder / "db.asp", std::string("\0\x01Standard Jet DB", 17) + Gb);
    const std::string done = (folder / "done.htm").string();
    const std::string db = (folder / "db.asp").string();
    const Outcome refused = RunCommandLine({"--from", "gb", "--to", "utf8", done, db});
    EXPECT_EQ(refused.status, ExitSomeFailed);
    EXPECT_EQ(refused.err, done + ": already UTF-8\n" + db + ": binary file\n");
    EXPECT_EQ(ReadBytes(folder / "done.htm"), Utf8);

    const Outcome forced = RunCommandLine({"--from", "gb", "--to", "utf8", "--force", done});
    EXPECT_EQ(forced.status, ExitAllDone);
    EXPECT_NE(ReadBytes(folder / "done.htm"), Utf8) << "converted as asked";
}

TEST(CommandLine, UsageErrorExitsTwoAndConvertsNothing) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    const Outcome run =
        RunCommandLine({"--from", "gbk", "--to", "utf8", (folder / "a.htm").string()});
    EXPECT_EQ(run.status, ExitUsageError);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown encoding 'gbk'"), std::string::npos);
    EXPECT_NE(run.err.find("--help"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Gb);
}

TEST(CommandLine, HelpExplainsTheOptionsOnStandardOutput) {
    const Outcome run = RunCommandLine({"--help"});
    EXPECT_EQ(run.status, ExitAllDone);
    EXPECT_EQ(run.err, "");
    for (const char* word : {"--from",
                             "--to",
                             "--backup",
                             "--bom",
                             "gb|big5|utf8",
                             "--phrases",
                             "--fix-charset",
                             "--strict",
                             "--dry-run",
                             "--recursive",
                             "--include",
                             "--exclude",
                             "--containing",
                             "--ignore-case",
                             "--jobs",
                             "--quiet",
                             "--log",
                             "--force",
                             "COLUMN counts characters",
                             "Exit"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

// Lines of the output that start with the text.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(start, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(CommandLine, ConvertsTheFoldersTreeThatTheOptionsSelect) {
    TempFolder site;
    std::filesystem::create_directories(site / "news/old");
    for (const char* name : {"index.htm", "logo.gif", "news/a.asp", "news/old/b.htm"}) {
        WriteBytes(site / name, Gb);
    }
    const Outcome run = RunCommandLine(
        {"--from", "gb", "--to", "utf8", "-r", "--exclude", "old", site.Path().string()});
    EXPECT_EQ(run.status, ExitAllDone) << run.err;
    EXPECT_EQ(ReadBytes(site / "index.htm"), Utf8);
    EXPECT_EQ(ReadBytes(site / "news/a.asp"), Utf8);
    EXPECT_EQ(ReadBytes(site / "logo.gif"), Gb) << "not among the default types";
    EXPECT_EQ(ReadBytes(site / "news/old/b.htm"), Gb) << "excluded";
    EXPECT_NE(run.out.find("converted 2, skipped 0, failed 0"), std::string::npos) << run.out;
}

TEST(CommandLine, DryRunChangesNothingAndSaysWhatARunWouldDo) {
    TempFolder folder;
    const std::string good = (folder / "good.htm").string();
    const std::string empty = (folder / "empty.htm").string();
    const std::string missing = (folder / "missing.htm").string();
    WriteBytes(good, Gb);
    WriteBytes(empty, "");
    const Outcome run = RunCommandLine(
        {"--from", "gb", "--to", "big5", "--backup", "--dry-run", good, good, empty, missing});
    EXPECT_EQ(ReadBytes(good), Gb);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"good.htm", "empty.htm"}));
    EXPECT_EQ(LinesStartingWith(run.out, folder.Path().string()),
              (std::vector<std::string>{good + ": would convert",
                                        good + ": would skip: same file as an earlier entry",
                                        empty + ": would fail: empty text for a code-page target",
                                        missing + ": would fail: cannot read"}));
    EXPECT_NE(run.out.find("dry run: would convert 1, skip 1, fail 2"), std::string::npos);
    EXPECT_EQ(run.status, ExitSomeFailed) << "as the run would";
}

TEST(CommandLine, NamesEveryLostCharacterWhereItStands) {
    TempFolder folder;
    const std::string page = (folder / "kr.htm").string();
    // "a\n中 한국 😀" in UTF-8: Korean and an emoji have no GB2312 form.
    const std::string utf8 = "a\n\xE4\xB8\xAD \xED\x95\x9C\xEA\xB5\xAD \xF0\x9F\x98\x80";
    struct Case {
        std::vector<std::string> extra;
        int status;
        std::string content; // afterwards
    };
    const std::vector<Case> cases{
        {{}, ExitAllDone, "a\n\xD6\xD0 ?? ?"},
        {{"--dry-run"}, ExitAllDone, utf8},
        {{"--strict"}, ExitSomeFailed, utf8},
    };
    for (const auto& c : cases) {
        WriteBytes(page, utf8);
        std::vector<std::string> args{"--from", "utf8", "--to", "gb", page};
        args.insert(args.begin(), c.extra.begin(), c.extra.end());
        const Outcome run = RunCommandLine(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(ReadBytes(page), c.content);
        EXPECT_EQ(LinesStartingWith(run.out, page + ":2:"),
                  (std::vector<std::string>{
                      page + ":2:3: U+D55C '\xED\x95\x9C' has no GB2312 form",
                      page + ":2:4: U+AD6D '\xEA\xB5\xAD' has no GB2312 form",
                      page + ":2:6: U+1F600 '\xF0\x9F\x98\x80' has no GB2312 form"}));
        EXPECT_NE(run.out.find(page + ": 3 characters without a GB2312 form"), std::string::npos);
    }
}

TEST(CommandLine, StrictLeavesTheFileAndSaysWhy) {
    TempFolder folder;
    const std::string page = (folder / "kr.htm").string();
    WriteBytes(page, "\xED\x95\x9C");
    const Outcome run = RunCommandLine({"--strict", "--from", "utf8", "--to", "big5", page});
    EXPECT_EQ(run.err, page + ": would lose characters the target cannot hold\n");
    EXPECT_NE(run.out.find(page + ": 1 character without a BIG5 form\n"), std::string::npos);
    EXPECT_NE(run.out.find("converted 0, skipped 1, failed 0"), std::string::npos);
}

TEST(CommandLine, PhrasesMapWholeWords) {
    TempFolder folder;
    const std::string page = (folder / "a.htm").string();
    const std::string hair = "\xCD\xB7\xB7\xA2"; // 头发 in GB2312
    const std::string week = "\xB6\x67"; // 週 in BIG5, which becomes 周 through simplified
    const std::string software = "\xC8\xED\xBC\xFE"; // 软件 in GB2312
    struct Case {
        std::vector<std::string> args;
        std::string before;
        std::string after;
    };
    const std::vector<Case> cases{
        {{"--from", "gb", "--to", "big5"}, hair, "\xC0\x59\xB5\x6F"},              // 頭發
        {{"--from", "gb", "--to", "big5", "--phrases"}, hair, "\xC0\x59\xBE\x76"}, // 頭髮
        // Traditional text to a traditional target keeps its own characters.
        {{"--from", "big5", "--to", "utf8", "--phrases"}, week, "\xE9\x80\xB1"},
        {{"--from", "big5", "--to", "big5", "--phrases"}, week, week},
        // Taiwan's words only when asked for.
        {{"--from", "gb", "--to", "big5", "--phrases"}, software, "\xB3\x6E\xA5\xF3"},    // 軟件
        {{"--from", "gb", "--to", "big5", "--phrases=tw"}, software, "\xB3\x6E\xC5\xE9"}, // 軟體
        {{"--from", "big5", "--to", "gb", "--phrases=tw"}, "\xB3\x6E\xC5\xE9", software},
        {{"--from", "utf8", "--to", "big5", "--phrases=tw"},
         "\xE9\xBC\xA0\xE6\xA0\x87",
         "\xB7\xC6\xB9\xAB"}, // 鼠标 to 滑鼠
        {{"--from", "big5", "--to", "gb", "--phrases=tw"}, "\xB7\xC6\xB9\xAB", "\xCA\xF3\xB1\xEA"},
    };
    for (const auto& c : cases) {
        WriteBytes(page, c.before);
        std::vector<std::string> args = c.args;
        args.push_back(page);
        EXPECT_EQ(RunCommandLine(args).status, ExitAllDone);
        EXPECT_EQ(ReadBytes(page), c.after) << c.args[1] << " " << c.args.back();
    }
}

TEST(CommandLine, FixCharsetRewritesTheDeclarationsAndReportsEach) {
    TempFolder folder;
    const std::string page = (folder / "index.asp").string();
    const std::string other = (folder / "other.htm").string();
    WriteBytes(page, "<%@ CODEPAGE=936 %>\n<meta charset=\"gb2312\"><p>charset=gb2312</p>" + Gb);
    WriteBytes(other, "<meta charset='big5'>" + Gb);
    const Outcome run =
        RunCommandLine({"--from", "gb", "--to", "utf8", "--fix-charset", page, other});
    EXPECT_EQ(ReadBytes(page),
              "<%@ CODEPAGE=65001 %>\n<meta charset=\"UTF-8\"><p>charset=gb2312</p>" + Utf8);
    EXPECT_EQ(ReadBytes(other), "<meta charset='UTF-8'>" + Utf8);
    EXPECT_EQ(LinesStartingWith(run.out, folder.Path().string()),
              (std::vector<std::string>{
                  page + ":1: charset 936 -> 65001", page + ":2: charset gb2312 -> UTF-8",
                  other + ":1: declares charset big5, but the file is read as GB2312",
                  other + ":1: charset big5 -> UTF-8"}));

    // Under --strict the page that declares another charset stays as it was.
    WriteBytes(other, "<meta charset='big5'>" + Gb);
    const Outcome strict =
        RunCommandLine({"--from", "gb", "--to", "utf8", "--fix-charset", "--strict", other});
    EXPECT_EQ(strict.status, ExitSomeFailed);
    EXPECT_EQ(ReadBytes(other), "<meta charset='big5'>" + Gb);
    EXPECT_EQ(strict.err, other + ": declares another charset than given\n");
}

TEST(CommandLine, ManyJobsReportInTheOrderNamed) {
    TempFolder folder;
    std::vector<std::string> args{"--from", "gb", "--to", "big5", "--dry-run", "--jobs", "4"};
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        const std::string file = (folder / ("f" + std::to_string(i) + ".htm")).string();
        WriteBytes(file, i % 3 == 0 ? std::string() : Gb);
        args.push_back(file);
        expected.push_back(file + (i % 3 == 0 ? ": would fail: empty text for a code-page target"
                                              : ": would convert"));
    }
    const Outcome run = RunCommandLine(args);
    EXPECT_EQ(LinesStartingWith(run.out, folder.Path().string()), expected);
}

TEST(CommandLine, QuietPrintsOnlyWhatWentWrong) {
    TempFolder folder;
    WriteBytes(folder / "kr.htm", "\xED\x95\x9C");
    const std::string missing = (folder / "missing.htm").string();
    const Outcome run = RunCommandLine(
        {"-q", "--from", "utf8", "--to", "gb", (folder / "kr.htm").string(), missing});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, missing + ": cannot read\n");
}

TEST(CommandLine, LogIsTheWindowsRunLog) {
    TempFolder folder;
    const std::string good = (folder / "good.htm").string();
    const std::string missing = (folder / "missing.htm").string();
    WriteBytes(good, Gb);
    const auto log = folder / "run.log";
    const Outcome run =
        RunCommandLine({"--from", "gb", "--to", "utf8", "--log", log.string(), good, missing});
    EXPECT_EQ(run.status, ExitSomeFailed);
    const std::string text = ReadBytes(log);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 8u) << text;
    EXPECT_EQ(lines[0], "<Veltran \xE8\xBF\x90\xE8\xA1\x8C\xE6\x97\xA5\xE5\xBF\x97>\r");
    EXPECT_EQ(lines[2], "\xE6\x89\xA7\xE8\xA1\x8C\xE6\x93\x8D\xE4\xBD\x9C\xEF\xBC\x9A"
                        "GB --> UTF-8\r");
    EXPECT_EQ(lines[4],
              "\xE5\xA4\x84\xE7\x90\x86\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x9A" + missing + "\r");
    EXPECT_EQ(lines[7].rfind("\xE5\xAE\x8C\xE6\x88\x90", 0), 0u) << "the finish record";
}

} // namespace
} // namespace veltran::cli

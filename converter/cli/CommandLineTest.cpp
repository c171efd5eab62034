/*
 * Runs CommandLineMain end to end on real files in temporary folders. Each test writes known
 * bytes, runs with string streams in place of standard output and error, and then checks the exit
 * status, the bytes left on disk and the exact output lines. The file-writing cases cover backups,
 * the byte-order mark, duplicates found by identity, refusals and --force, and characters lost or
 * without a standard form. The report and selection cases cover charset declarations, folder
 * selection, dry runs, parallel jobs, --quiet and the run log. Verdict lines go to error output
 * for failures and skips, while per-character and per-declaration notes and the summary go to
 * standard output.
 */
#include "CommandLine.h"

#include "PlatformFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace veltran::cli {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Raw byte fixtures: each encodes the text in its trailing comment, and the tests compare file
// contents against them byte for byte.
const std::string Gb = "\xD6\xD0\xB9\xFA";           // 中国
const std::string Utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD"; // 中国
const std::string Big5 = "\xA4\xA4\xB0\xEA";         // 中國

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// The status is CommandLineMain's return value rather than a process exit, and both streams are
// captured whole so tests can compare exact text.
Outcome RunCommandLine(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = CommandLineMain(args, out, err);
    return {status, out.str(), err.str()};
}

// --backup keeps the original bytes in "<name>.bak", and a run with no problems writes nothing to
// error output.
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

// Only the --bom run starts with the bytes EF BB BF. Names() also shows that neither run left a
// backup, since neither asked for one.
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

// A failing file does not stop the run. Error lines follow the order the files were named, the
// good file is still converted, and the empty file is left as it was.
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

// The summary must be the last thing on standard output, and a dry run words the same counts as
// what it would do.
TEST(CommandLine, SummaryCountsEachVerdictOnce) {
    // A page to convert, one already in UTF-8 (left as it is on purpose: skipped, not
    // failed) and a missing one, in a run and in a dry run.
    for (const bool dryRun : {false, true}) {
        SCOPED_TRACE(dryRun ? "dry run" : "run");
        TempFolder folder;
        WriteBytes(folder / "gb.htm", Gb);
        WriteBytes(folder / "utf8.htm", Utf8);
        std::vector<std::string> args{"--from", "gb", "--to", "utf8"};
        if (dryRun) {
            args.push_back("--dry-run");
        }
        for (const char* name : {"gb.htm", "utf8.htm", "missing.htm"}) {
            args.push_back((folder / name).string());
        }
        const Outcome run = RunCommandLine(args);
        EXPECT_EQ(run.status, ExitSomeFailed);
        const std::string summary =
            dryRun ? "dry run: would convert 1, leave unchanged 0, skip 1, fail 1\n"
                   : "converted 1, unchanged 0, skipped 1, failed 1\n";
        EXPECT_TRUE(run.out.ends_with(summary)) << run.out;
    }
}

// Duplicates are found by the file itself, not by spelling. The same path, a "./" spelling and a
// symbolic link are all refused as the second entry. The backup still holding the GB bytes proves
// that no second conversion overwrote it with UTF-8.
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

// Sixteen names of one file: four spellings or links, four rounds each. Exactly one converts and
// 15 are skipped, because 1 + 15 = 16. The backup still holding GB shows that no parallel job
// converted the file a second time.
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
    EXPECT_NE(run.out.find("converted 1, unchanged 0, skipped 15, failed 0"), std::string::npos)
        << run.out;
}

TEST(CommandLine, ContentNotInTheGivenEncodingIsRefusedUnlessForced) {
    TempFolder folder;
    WriteBytes(folder / "done.htm", Utf8);
    // The length 17 is needed because the literal starts with NUL; the pointer-only constructor
    // would stop at the first byte and give an empty string.
    WriteBytes(folder / "db.asp", std::string("\0\x01Standard Jet DB", 17) + Gb);
    const std::string done = (folder / "done.htm").string();
    const std::string db = (folder / "db.asp").string();
    const Outcome refused = RunCommandLine({"--from", "gb", "--to", "utf8", done, db});
    EXPECT_EQ(refused.status, ExitSomeFailed);
    // A file already in UTF-8 and a file with binary content are both refused without --force,
    // each on its own error line, in the order named.
    EXPECT_EQ(refused.err, done + ": already UTF-8\n" + db + ": binary file\n");
    EXPECT_EQ(ReadBytes(folder / "done.htm"), Utf8);

    const Outcome forced = RunCommandLine({"--from", "gb", "--to", "utf8", "--force", db});
    EXPECT_EQ(forced.status, ExitAllDone);
    // substr(17) skips the binary header and compares only the GB bytes that followed it.
    EXPECT_NE(ReadBytes(folder / "db.asp").substr(17), Gb) << "converted as asked";
}

// The window's defaults on the command line: with --bom and --backup a second run over the
// same files would replace every backup, the only copy of the originals, with the converted
// text. Neither a second run nor --force converts them again.
TEST(CommandLine, ASecondRunWithTheMarkKeepsTheFirstBackup) {
    TempFolder folder;
    const std::string original = Gb + "<p>\xC5\x5F\x9E\xB3</p>"; // 中国<p>臺灣</p> in GBK
    WriteBytes(folder / "a.htm", original);
    const std::string file = (folder / "a.htm").string();
    const std::vector<std::string> args{"--from", "gb", "--to", "utf8", "--bom", "--backup", file};
    ASSERT_EQ(RunCommandLine(args).status, ExitAllDone);
    const std::string converted = ReadBytes(folder / "a.htm");
    ASSERT_EQ(converted.substr(0, 3), "\xEF\xBB\xBF");
    for (const char* extra : {"", "--force"}) {
        SCOPED_TRACE(extra);
        std::vector<std::string> again = args;
        // The empty entry adds nothing, and "--force" goes in front of the options, which works
        // because options may come in any order.
        if (*extra != '\0') {
            again.insert(again.begin(), extra);
        }
        const Outcome second = RunCommandLine(again);
        EXPECT_EQ(second.status, ExitSomeFailed);
        // The marked file is recognised as UTF-8 whether forced or not. It counts as skipped, and
        // its backup still holds the original.
        EXPECT_EQ(second.err, file + ": already UTF-8\n");
        EXPECT_NE(second.out.find("converted 0, unchanged 0, skipped 1, failed 0"),
                  std::string::npos)
            << second.out;
        EXPECT_EQ(ReadBytes(folder / "a.htm"), converted);
        EXPECT_EQ(ReadBytes(folder / "a.htm.bak"), original);
    }
}

// A page converted before, without the mark, under --force over the whole folder.
TEST(CommandLine, ForceOverridesTheJudgementButNeverConvertsUtf8) {
    // Through a folder and with --force: the unmarked UTF-8 page is still refused and gets no
    // backup. The Big5 page, read as GB, is converted as forced, and its backup keeps the old
    // bytes.
    TempFolder folder;
    WriteBytes(folder / "done.htm", "<p>" + Utf8 + "</p>");
    WriteBytes(folder / "big5.htm", "<p>" + Big5 + "</p>");
    const Outcome run = RunCommandLine(
        {"--from", "gb", "--to", "utf8", "--force", "--backup", folder.Path().string()});
    EXPECT_EQ(run.status, ExitSomeFailed);
    EXPECT_EQ(run.err, (folder / "done.htm").string() + ": already UTF-8\n");
    EXPECT_EQ(ReadBytes(folder / "done.htm"), "<p>" + Utf8 + "</p>");
    EXPECT_FALSE(std::filesystem::exists(folder / "done.htm.bak"));
    EXPECT_EQ(ReadBytes(folder / "big5.htm.bak"), "<p>" + Big5 + "</p>") << "forced, as asked";
}

TEST(CommandLine, UsageErrorExitsTwoAndConvertsNothing) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    // "gb18030" is not among the known names, so the whole command line is refused. Nothing goes
    // to standard output, the error points to --help, and the file is untouched.
    const Outcome run =
        RunCommandLine({"--from", "gb18030", "--to", "utf8", (folder / "a.htm").string()});
    EXPECT_EQ(run.status, ExitUsageError);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown encoding 'gb18030'"), std::string::npos);
    EXPECT_NE(run.err.find("--help"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Gb);
}

TEST(CommandLine, EncodingsAreNamedAsUsersWriteThem) {
    struct Case {
        const char* from;
        const char* to;
    };
    // The names vary in case, dashes, underscores and code-page numbers. The check only asks that
    // the GB bytes changed, which each target pair here guarantees.
    const std::vector<Case> cases{
        {"GB2312", "UTF-8"}, {"gbk", "utf-8"},        {"CP936", "Utf8"},      {"GB", "BIG-5"},
        {"euc-cn", "cp950"}, {"Windows-936", "BIG5"}, {"gb_2312", "CP65001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        TempFolder folder;
        WriteBytes(folder / "a.htm", Gb);
        const Outcome run =
            RunCommandLine({"--from", c.from, "--to", c.to, (folder / "a.htm").string()});
        EXPECT_EQ(run.status, ExitAllDone) << run.err;
        EXPECT_NE(ReadBytes(folder / "a.htm"), Gb);
    }
}

TEST(CommandLine, HelpExplainsTheOptionsOnStandardOutput) {
    // Help goes to standard output with the success status. Each fragment must appear, covering
    // options, explanations, the summary format and the exit codes.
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
                             "--keep-charset",
                             "still names",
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
                             "no standard character",
                             "other name keeps the old content",
                             "would leave unchanged",
                             "converted N, unchanged N, skipped N, failed N",
                             "BIG-5, CP950, UTF-8",
                             "Exit"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

// Lines of the output that start with the text.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 only compares at the start, so this is a prefix test. getline
        // drops the '\n' but keeps any '\r'.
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
    EXPECT_NE(run.out.find("converted 2, unchanged 0, skipped 0, failed 0"), std::string::npos)
        << run.out;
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
    EXPECT_NE(run.out.find("dry run: would convert 1, leave unchanged 0, skip 1, fail 2"),
              std::string::npos);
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
    // Each lost character becomes one "?". --dry-run and --strict leave the UTF-8 bytes as they
    // were, and every case, --quiet included, prints the same three loss lines and fails.
    const std::vector<Case> cases{
        // A run that writes "?" fails, as iconv does; the dry run says so too.
        {{}, ExitSomeFailed, "a\n\xD6\xD0 ?? ?"},
        {{"--dry-run"}, ExitSomeFailed, utf8},
        {{"--quiet"}, ExitSomeFailed, "a\n\xD6\xD0 ?? ?"},
        {{"--strict"}, ExitSomeFailed, utf8},
    };
    for (const auto& c : cases) {
        // The file is rewritten each round because the cases before it may have converted it.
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
    // Under --strict the file stays as it was. The reason goes to error output, the singular count
    // goes to standard output, and the file counts as skipped, not failed.
    const Outcome run = RunCommandLine({"--strict", "--from", "utf8", "--to", "big5", page});
    EXPECT_EQ(run.err, page + ": would lose characters the target cannot hold\n");
    EXPECT_NE(run.out.find(page + ": 1 character without a BIG5 form\n"), std::string::npos);
    EXPECT_NE(run.out.find("converted 0, unchanged 0, skipped 1, failed 0"), std::string::npos);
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
    // The first two cases differ only in --phrases: character by character, the second character
    // takes one form, while the phrase table picks the whole word's form. Later cases show
    // traditional text keeping its own characters and the Taiwan words applying only with "=tw",
    // in either direction.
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
        // Names the source encoding and the last option, so a failing case can be told apart.
        EXPECT_EQ(ReadBytes(page), c.after) << c.args[1] << " " << c.args.back();
    }
}

TEST(CommandLine, FixCharsetRewritesTheDeclarationsAndReportsEach) {
    TempFolder folder;
    const std::string page = (folder / "index.asp").string();
    const std::string other = (folder / "other.htm").string();
    // The ASP CODEPAGE directive and the meta tag are rewritten, while the same words inside <p>
    // text stay. The other file declares big5 while being read as GB, so it gets a warning and
    // then its rewrite, each report carrying its line number.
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
    // --strict turns the mismatched declaration into a refusal, and the file keeps its original
    // bytes.
    const Outcome strict =
        RunCommandLine({"--from", "gb", "--to", "utf8", "--fix-charset", "--strict", other});
    EXPECT_EQ(strict.status, ExitSomeFailed);
    EXPECT_EQ(ReadBytes(other), "<meta charset='big5'>" + Gb);
    EXPECT_EQ(strict.err, other + ": declares another charset than given\n");
}

TEST(CommandLine, PagesDeclareTheirNewCharsetByDefault) {
    const std::string meta = "<meta charset=\"gb2312\">";
    const std::string utf8Meta = "<meta charset=\"UTF-8\">";
    struct Case {
        std::vector<std::string> options;
        std::string page, text, htaccess; // afterwards
    };
    const std::vector<Case> cases{
        {{}, utf8Meta + Utf8, meta + Utf8, "AddDefaultCharset UTF-8\n"},
        {{"--fix-charset"}, utf8Meta + Utf8, utf8Meta + Utf8, "AddDefaultCharset UTF-8\n"},
        {{"--keep-charset"}, meta + Utf8, meta + Utf8, "AddDefaultCharset GB2312\n"},
    };
    for (const auto& c : cases) {
        TempFolder site;
        // index.HTM has an upper-case extension and is still treated as a page. notes.txt is
        // rewritten only under --fix-charset, and the .htaccess AddDefaultCharset follows unless
        // --keep-charset is given.
        WriteBytes(site / "index.HTM", meta + Gb);
        WriteBytes(site / "notes.txt", meta + Gb);
        WriteBytes(site / ".htaccess", "AddDefaultCharset GB2312\n");
        std::vector<std::string> args{"--from", "gb", "--to", "utf8"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        for (const char* name : {"index.HTM", "notes.txt", ".htaccess"}) {
            args.push_back((site / name).string());
        }
        const Outcome run = RunCommandLine(args);
        const std::string what = c.options.empty() ? "default" : c.options.front();
        EXPECT_EQ(run.status, ExitAllDone) << what << run.err;
        EXPECT_EQ(ReadBytes(site / "index.HTM"), c.page) << what;
        EXPECT_EQ(ReadBytes(site / "notes.txt"), c.text) << what;
        EXPECT_EQ(ReadBytes(site / ".htaccess"), c.htaccess) << what;
    }
}

TEST(CommandLine, ReportsOnlyTheRewritesItDoes) {
    TempFolder folder;
    const std::string page = (folder / "other.htm").string();
    const std::string before = "<meta charset='big5'>" + Gb;
    // Neither strict run changes the file, so no "->" line may appear, but the mismatch warning is
    // still printed in both.
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{"--strict"}, {"--strict", "--dry-run"}}) {
        WriteBytes(page, before);
        std::vector<std::string> args{"--from", "gb", "--to", "utf8", page};
        args.insert(args.begin(), extra.begin(), extra.end());
        const Outcome run = RunCommandLine(args);
        EXPECT_EQ(ReadBytes(page), before);
        EXPECT_EQ(run.out.find("charset big5 -> UTF-8"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(page + ":1: declares charset big5, but the file is read as GB2312"),
                  std::string::npos)
            << run.out;
    }
    // A dry run that would convert says what it would rewrite.
    WriteBytes(page, "<meta charset='big5'>" + Big5);
    // When a dry run would convert, it reports the declaration it would rewrite.
    const Outcome dry = RunCommandLine({"--from", "big5", "--to", "utf8", "--dry-run", page});
    EXPECT_NE(dry.out.find(page + ":1: charset big5 -> UTF-8"), std::string::npos) << dry.out;
}

TEST(CommandLine, AsciiFilesFitEveryDeclaration) {
    TempFolder folder;
    const std::string page = (folder / "plain.htm").string();
    const std::string ascii = "<meta charset=\"utf-8\">\n<p>plain</p>";
    WriteBytes(page, ascii);
    // Plain ASCII bytes read the same in any of these charsets, so no mismatch is reported even
    // under --strict. The declaration is still rewritten to the target's name.
    const Outcome run = RunCommandLine({"--strict", "--from", "big5", "--to", "gb", page});
    EXPECT_EQ(run.out.find("declares charset"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("declares another charset"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, ExitAllDone) << run.err;
    EXPECT_EQ(ReadBytes(page), "<meta charset=\"GB2312\">\n<p>plain</p>");
}

TEST(CommandLine, DeclaresUtf8ForADocumentWithoutAndListsWhatItLeaves) {
    TempFolder folder;
    const std::string page = (folder / "upload.asp").string();
    const std::string other = (folder / "index.htm").string();
    WriteBytes(page, "<%\nSet s = Server.CreateObject(\"ADODB.Stream\")\n"
                     "s.Charset = \"gb2312\"\n%>\n<html><head>\n<title>" +
                         Gb + "</title>");
    WriteBytes(other, "<?php $db->query(\"SET NAMES gbk\"); ?>" + Gb);
    const Outcome run = RunCommandLine({"--from", "gb", "--to", "utf8", page, other});
    EXPECT_EQ(run.status, ExitAllDone) << run.err;
    EXPECT_EQ(ReadBytes(page), "<%\nSet s = Server.CreateObject(\"ADODB.Stream\")\n"
                               "s.Charset = \"gb2312\"\n%>\n<html><head><meta charset=\"utf-8\">\n"
                               "<title>" +
                                   Utf8 + "</title>");
    EXPECT_EQ(
        LinesStartingWith(run.out, folder.Path().string()),
        (std::vector<std::string>{page + ":5: charset (none) -> UTF-8",
                                  page + ":3: still names gb2312 (not a declaration; check it)",
                                  other + ":1: still names gbk (not a declaration; check it)"}));
    // rfind finds the last "converted 2", which is consistent with the summary being printed after
    // the notes.
    EXPECT_NE(run.out.rfind("converted 2"), std::string::npos) << "the summary comes last";
}

TEST(CommandLine, ManyJobsReportInTheOrderNamed) {
    TempFolder folder;
    std::vector<std::string> args{"--from", "gb", "--to", "big5", "--dry-run", "--jobs", "4"};
    std::vector<std::string> expected;
    // 40 files where every index divisible by 3 is empty, so 14 fail and 26 would convert. With
    // four jobs the lines must still come in argument order.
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

TEST(CommandLine, QuietPrintsOnlyWhatWentWrongAndEveryLoss) {
    TempFolder folder;
    const std::string korean = (folder / "kr.htm").string();
    const std::string good = (folder / "good.htm").string();
    WriteBytes(korean, "\xED\x95\x9C");
    WriteBytes(good, "\xE4\xB8\xAD");
    const std::string missing = (folder / "missing.htm").string();
    const Outcome run =
        RunCommandLine({"-q", "--from", "utf8", "--to", "gb", korean, good, missing});
    // --quiet drops the good file's line and the summary but keeps each loss line and its count.
    // The missing file still goes to error output.
    EXPECT_EQ(run.out, korean + ":1:1: U+D55C '\xED\x95\x9C' has no GB2312 form\n" + korean +
                           ": 1 character without a GB2312 form\n");
    EXPECT_EQ(run.err, missing + ": cannot read\n");
    EXPECT_EQ(run.status, ExitSomeFailed);
}

TEST(CommandLine, FilesThatWouldNotChangeAreCountedUnchangedAndLeftAlone) {
    TempFolder folder;
    const std::string script = (folder / "a.js").string();
    const std::string page = (folder / "b.htm").string();
    WriteBytes(script, "var a = 1;\n");
    WriteBytes(page, Gb);
    // Identity and modification time are captured before the run so the test can prove the
    // ASCII-only script was not rewritten.
    const auto identity = IdentityOf(script);
    const auto time = std::filesystem::last_write_time(script);
    const auto log = folder / "run.log";

    const Outcome dry =
        RunCommandLine({"--from", "gb", "--to", "utf8", "--backup", "--dry-run", script, page});
    EXPECT_EQ(
        LinesStartingWith(dry.out, folder.Path().string()),
        (std::vector<std::string>{script + ": would leave unchanged", page + ": would convert"}));
    EXPECT_NE(dry.out.find("dry run: would convert 1, leave unchanged 1, skip 0, fail 0"),
              std::string::npos);

    const Outcome run = RunCommandLine(
        {"--from", "gb", "--to", "utf8", "--backup", "--log", log.string(), script, page});
    EXPECT_EQ(run.status, ExitAllDone);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("converted 1, unchanged 1, skipped 0, failed 0"), std::string::npos);
    EXPECT_EQ(IdentityOf(script), identity);
    EXPECT_EQ(std::filesystem::last_write_time(script), time);
    // Only the converted page gets a backup. The unchanged script has none, and the log carries a
    // count of unchanged files but not the script's name.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.js", "b.htm", "b.htm.bak", "run.log"}));
    const std::string text = ReadBytes(log);
    EXPECT_EQ(text.find("a.js"), std::string::npos) << "no failure record";
    // 内容不变，未改写：1 个文件
    EXPECT_NE(text.find("\xE5\x86\x85\xE5\xAE\xB9\xE4\xB8\x8D\xE5\x8F\x98\xEF\xBC\x8C"
                        "\xE6\x9C\xAA\xE6\x94\xB9\xE5\x86\x99\xEF\xBC\x9A"
                        "1 \xE4\xB8\xAA\xE6\x96\x87\xE4\xBB\xB6\r\n"),
              std::string::npos)
        << text;
}

TEST(CommandLine, CharactersWithoutAStandardOneAreNamedAndFailTheRun) {
    TempFolder folder;
    const std::string page = (folder / "hk.htm").string();
    const std::string content = "<p>" + Big5 + "\n\x88\x62</p>";
    struct Case {
        std::vector<std::string> extra;
        int status;
        bool converted;
    };
    const std::vector<Case> cases{
        {{}, ExitSomeFailed, true},
        {{"--quiet"}, ExitSomeFailed, true},
        {{"--strict"}, ExitSomeFailed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.empty() ? "plain" : c.extra.front());
        WriteBytes(page, content);
        std::vector<std::string> args{"--from", "big5", "--to", "utf8", page};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Outcome run = RunCommandLine(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(LinesStartingWith(run.out, page + ":"),
                  std::vector<std::string>{
                      page + ":2:1: bytes 88 62 have no standard character (U+F325)"});
        EXPECT_EQ(ReadBytes(page) != content, c.converted);
    }
}

TEST(CommandLine, OtherNamesOfAConvertedFileAreNamed) {
    TempFolder folder;
    const std::string page = (folder / "a.htm").string();
    WriteBytes(page, Gb);
    // A hard link shares the file, yet after the run b.htm still holds GB, so the conversion gives
    // a.htm new content that the other name does not see. --quiet still prints this note, and the
    // log records it too.
    std::filesystem::create_hard_link(page, folder / "b.htm");
    const auto log = folder / "run.log";
    const Outcome run =
        RunCommandLine({"--from", "gb", "--to", "utf8", "--quiet", "--log", log.string(), page});
    EXPECT_EQ(run.out, page + ": 1 other name keeps the old content\n");
    EXPECT_EQ(ReadBytes(folder / "b.htm"), Gb);
    // 另有 1 个名称（硬链接）仍是原内容：
    EXPECT_NE(ReadBytes(log).find("\xE5\x8F\xA6\xE6\x9C\x89 1 \xE4\xB8\xAA\xE5\x90\x8D"
                                  "\xE7\xA7\xB0\xEF\xBC\x88\xE7\xA1\xAC\xE9\x93\xBE\xE6"
                                  "\x8E\xA5\xEF\xBC\x89\xE4\xBB\x8D\xE6\x98\xAF\xE5\x8E"
                                  "\x9F\xE5\x86\x85\xE5\xAE\xB9\xEF\xBC\x9A" +
                                  page),
              std::string::npos);
}

#ifndef _WIN32
TEST(CommandLine, EveryFolderThatCannotBeReadIsNamedAndFailsTheRun) {
    TempFolder site;
    // Opening the site root to everyone lets the ordinary user reach the tree, and the folder with
    // no permissions is what cannot be read.
    fs::permissions(site.Path(), fs::perms::all);
    std::filesystem::create_directories(site / "tree/closed");
    WriteBytes(site / "tree/closed/page.htm", Gb);
    fs::permissions(site / "tree/closed", fs::perms::none);
    const std::string closed = (site / "tree/closed/").string();
    const auto log = site / "run.log";
    Outcome inTree;
    Outcome named;
    {
        // Both runs happen as an ordinary user, since an administrator account would read the
        // folder despite its permission bits.
        test::ActingAsOrdinaryUser user;
        inTree = RunCommandLine({"--from", "gb", "--to", "utf8", "-r", "--log", log.string(),
                                 (site / "tree").string()});
        named = RunCommandLine({"--from", "gb", "--to", "utf8", closed});
    }
    // Permissions are given back once both runs are done, so the last check can read page.htm.
    fs::permissions(site / "tree/closed", fs::perms::owner_all);
    for (const Outcome& run : {inTree, named}) {
        EXPECT_EQ(run.status, ExitSomeFailed);
        // Reaching the folder by -r and naming it directly give the same error line, with a
        // trailing separator. Both fail with nothing converted.
        EXPECT_EQ(run.err, closed + ": cannot read the folder: Permission denied\n");
        EXPECT_NE(run.out.find("converted 0"), std::string::npos) << run.out;
    }
    // 无法读取文件夹：PATH, then 原因：没有权限
    EXPECT_NE(ReadBytes(log).find("\xE6\x97\xA0\xE6\xB3\x95\xE8\xAF\xBB\xE5\x8F\x96\xE6\x96"
                                  "\x87\xE4\xBB\xB6\xE5\xA4\xB9\xEF\xBC\x9A" +
                                  closed +
                                  "\r\n\xE5\x8E\x9F\xE5\x9B\xA0\xEF\xBC\x9A\xE6"
                                  "\xB2\xA1\xE6\x9C\x89\xE6\x9D\x83\xE9\x99\x90"),
              std::string::npos)
        << ReadBytes(log);
    EXPECT_EQ(ReadBytes(site / "tree/closed/page.htm"), Gb);
}
#endif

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
    // The log ends its lines with CRLF, so each line kept by getline ends in '\r'. Exactly 8 lines
    // are expected: the title line, the operation line naming GB --> UTF-8, the failure record
    // with the missing path at index 4, and the finish record last.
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

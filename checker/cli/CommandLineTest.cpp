/*
 * Tests CommandLineMain end to end on a temporary folder tree, reading what it prints into string
 * streams and checking the files it leaves behind. The fixture writes a small site with marked and
 * unmarked files at several depths, plus an empty out folder. Each test runs the command with its
 * own arguments and checks out, err, the exit status and file contents. One test compares the
 * option names in the help text with those in the man page. On POSIX systems, two tests run the
 * built program in a child process under a file-size limit.
 */
#include "CommandLine.h"
#include "CommandLineOptions.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::cli::CommandLineMain;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

class QuarrinCli : public ::testing::Test {
  protected:
    // index.php and page.html are marked and carry default extensions; plain.php has no mark;
    // readme.md is marked but its extension is not in the default list. So a default run with
    // --sub lists exactly two files.
    void SetUp() override {
        tree.Write("site/index.php", Bom + "root");
        tree.Write("site/plain.php", "plain");
        tree.Write("site/a/b/page.html", Bom + "deep");
        tree.Write("site/a/readme.md", Bom);
        tree.MakeFolder("out");
    }

    // Both streams are emptied first, so a test that runs the command twice compares each run's
    // output alone.
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return CommandLineMain(args, out, err);
    }

    std::string Site() const { return Utf8FromPathText(tree.Text("site")); }
    std::string Out() const { return Utf8FromPathText(tree.Text("out")); }
    // One expected output line: the same case folding the command applies, then a line break.
    std::string Line(const char* relative) const {
        return Utf8FromPathText(FoldCaseLikeFileSystem(tree.Text(relative))) + "\n";
    }

    TempTree tree;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(QuarrinCli, ListsMarkedFilesInScanOrderAndCountsThemOnStandardError) {
    EXPECT_EQ(Run({"--sub", Site()}), cli::ExitAllDone);
    EXPECT_EQ(out.str(), Line("site/index.php") + Line("site/a/b/page.html"));
    EXPECT_EQ(err.str(), "2 file(s) begin with a UTF-8 byte-order mark\n");
}

TEST_F(QuarrinCli, ExtensionListAndSubfolderFlagAreHonoured) {
    // Without --sub neither readme.md nor page.html is at the top, so nothing is listed. With it,
    // "MD" in upper case still matches readme.md.
    EXPECT_EQ(Run({"--ext", "MD|html", Site()}), cli::ExitAllDone);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Run({"--ext", "MD|html", "--sub", Site()}), cli::ExitAllDone);
    EXPECT_EQ(out.str(), Line("site/a/readme.md") + Line("site/a/b/page.html"));
}

TEST_F(QuarrinCli, CopiesWithFoldersAndExports) {
    const std::string exportFile = Utf8FromPathText(tree.Text("list.txt"));
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--keep-folders", "--export", exportFile, Site()}),
              cli::ExitAllDone);
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_EQ(tree.Read("out/a/b/page.html"), Bom + "deep");
    std::string expected = out.str();
    // Turns each "\n" of the printed list into "\r\n" to get the expected export. The search
    // restarts two places on, past the inserted pair, so the same break is not matched again.
    for (auto at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.replace(at, 1, "\r\n");
    EXPECT_EQ(tree.Read("list.txt"), expected);
}

// The subfolder mysite contains the checked folder's name site, and its copy must still land at
// out/mysite.
TEST_F(QuarrinCli, KeepsFoldersBelowRelativeFolderWhoseNameComesAgain) {
    tree.Write("site/mysite/news.html", Bom + "news");
    const fs::path before = fs::current_path();
    // The command runs with relative names from the tree's root; the working folder is restored
    // right after, before any check.
    fs::current_path(tree.Root());
    const int status = Run({"--sub", "--copy-to", "out", "--keep-folders", "site"});
    fs::current_path(before);
    EXPECT_EQ(status, cli::ExitAllDone);
    EXPECT_EQ(tree.Read("out/mysite/news.html"), Bom + "news");
    EXPECT_EQ(tree.Read("out/a/b/page.html"), Bom + "deep");
}

TEST_F(QuarrinCli, CopiesFlatWithoutKeepFolders) {
    // A flat copy puts page.html straight into out and creates no a folder below it.
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), Site()}), cli::ExitAllDone);
    EXPECT_EQ(tree.Read("out/page.html"), Bom + "deep");
    EXPECT_FALSE(fs::exists(tree.Path("out/a")));
}

TEST_F(QuarrinCli, ReportsCopyThatFailsAndGoesOn) {
    // A file named a stands where the copy of a/b/page.html needs a folder. That one copy fails,
    // index.php is still copied, and the count is still the last line.
    tree.Write("out/a", "in the way");
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--keep-folders", Site()}), cli::ExitSomeFailed);
    EXPECT_NE(err.str().find("quarrin-cli: cannot copy " +
                             Utf8FromPathText(tree.Text("site/a/b/page.html")) + " to " +
                             Utf8FromPathText(tree.Text("out/a/b/page.html")) +
                             ": cannot create its folder ("),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(err.str().ends_with("\n2 file(s) begin with a UTF-8 byte-order mark\n"))
        << err.str();
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
}

#ifndef _WIN32
// out/a is a link to elsewhere, so with --keep-folders page.html would reach elsewhere/b through
// it; that folder must stay empty.
TEST_F(QuarrinCli, NeverCopiesThroughLinkLeadingOutOfTarget) {
    tree.MakeFolder("elsewhere/b");
    fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("out/a"));
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--keep-folders", Site()}), cli::ExitSomeFailed);
    EXPECT_TRUE(fs::is_empty(tree.Path("elsewhere/b")));
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
}
#endif

TEST_F(QuarrinCli, ReportsExportThatCannotBeWritten) {
    EXPECT_EQ(Run({"--export", Utf8FromPathText(tree.Text("none/list.txt")), Site()}),
              cli::ExitSomeFailed);
    EXPECT_NE(err.str().find("cannot write the export file"), std::string::npos);
}

TEST_F(QuarrinCli, MissingFoldersAreUsageErrors) {
    // An absent folder, a file given as the folder, and an empty text are all usage errors, as is
    // an absent copy target; nothing is printed on out.
    EXPECT_EQ(Run({Utf8FromPathText(tree.Text("absent"))}), cli::ExitUsageError);
    EXPECT_NE(err.str().find("folder does not exist"), std::string::npos);
    EXPECT_EQ(Run({Utf8FromPathText(tree.Text("site/index.php"))}), cli::ExitUsageError);
    EXPECT_EQ(Run({""}), cli::ExitUsageError);
    EXPECT_EQ(Run({"--copy-to", Utf8FromPathText(tree.Text("absent")), Site()}),
              cli::ExitUsageError);
    EXPECT_NE(err.str().find("copy target folder does not exist"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST_F(QuarrinCli, BadArgumentsAreUsageErrors) {
    // ExtWithoutValue puts --ext last, so no next argument exists even though a folder came
    // earlier; CopyTargetTwice mixes both ways of giving a value.
    const UsageCase cases[] = {
        {"NoFolder", {"--sub"}, "no folder given"},
        {"TwoFolders", {Site(), Out()}, "only one folder"},
        {"UnknownOption", {"--recursive", Site()}, "unknown option --recursive"},
        {"ExtWithoutValue", {Site(), "--ext"}, "--ext needs a value"},
        {"KeepFoldersAlone", {"--keep-folders", Site()}, "--keep-folders needs --copy-to"},
        {"BackupAlone", {"--backup", Site()}, "--backup needs --strip-bom"},
        {"FlagWithValue", {"--sub=yes", Site()}, "--sub takes no value"},
        {"CopyTargetTwice", {"--copy-to", Out(), "--copy-to=" + Out(), Site()}, "given twice"},
        {"OverwriteAlone", {"--overwrite", Site()}, "--overwrite needs --copy-to"},
    };
    for (const UsageCase& c : cases) {
        EXPECT_EQ(Run(c.args), cli::ExitUsageError) << c.name;
        EXPECT_TRUE(err.str().starts_with("quarrin-cli: ")) << c.name << ": " << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
        // One line and a pointer to the help, not the whole help.
        EXPECT_TRUE(err.str().ends_with("\nTry 'quarrin-cli --help'.\n")) << c.name;
        const std::string said = err.str();
        // Exactly two line breaks: the message line and the pointer to the help.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << c.name;
        EXPECT_EQ(out.str(), "") << c.name;
    }
}

TEST_F(QuarrinCli, HelpPrintsUsage) {
    for (const char* help : {"--help", "-h"}) {
        // Help given after the folder still wins, and nothing is scanned.
        EXPECT_EQ(Run({Site(), help}), cli::ExitAllDone);
        EXPECT_NE(out.str().find("usage: quarrin-cli"), std::string::npos);
    }
}

TEST_F(QuarrinCli, OptionValuesAfterEqualsAndFolderAfterDoubleDash) {
    // A folder named -site would be read as an option without "--"; it is listed under the
    // relative name given.
    tree.Write("-site/x.js", Bom);
    const fs::path before = fs::current_path();
    fs::current_path(tree.Root());
    const int status = Run({"--ext=js", "--", "-site"});
    fs::current_path(before);
    EXPECT_EQ(status, cli::ExitAllDone);
    EXPECT_EQ(out.str(), "-site/x.js\n");
}

TEST_F(QuarrinCli, FlatCopyIntoTheCheckedFolderKeepsTheListedFiles) {
    tree.Write("r/x.txt", Bom + "top");
    tree.Write("r/a/x.txt", Bom + "a");
    tree.Write("r/b/x.txt", Bom + "b");
    const std::string r = Utf8FromPathText(tree.Text("r"));
    // Copying r flat into itself sends r/a/x.txt and r/b/x.txt onto r/x.txt, a listed file. Those
    // copies fail and every original keeps its content.
    EXPECT_EQ(Run({"--sub", "--copy-to", r, r}), cli::ExitSomeFailed);
    EXPECT_EQ(tree.Read("r/x.txt"), Bom + "top");
    EXPECT_EQ(tree.Read("r/a/x.txt"), Bom + "a");
    EXPECT_NE(err.str().find("it would replace one of the listed files"), std::string::npos)
        << err.str();
}

TEST_F(QuarrinCli, HardLinkInTargetNeverLeadsTheCopyOutside) {
    tree.Write("outside/index.php", "precious");
    // out/index.php shares its content with outside/index.php through a hard link. Replacing it
    // with --overwrite must change only the file in out.
    fs::create_hard_link(tree.Path("outside/index.php"), tree.Path("out/index.php"));
    EXPECT_EQ(Run({"--copy-to", Out(), "--overwrite", Site()}), cli::ExitAllDone);
    EXPECT_EQ(tree.Read("outside/index.php"), "precious");
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
}

TEST_F(QuarrinCli, ExportNeverReplacesAListedFile) {
    tree.Write("q/notes.txt", Bom + "important\n");
    const std::string q = Utf8FromPathText(tree.Text("q"));
    const std::string notes = Utf8FromPathText(tree.Text("q/notes.txt"));
    // The export target is notes.txt itself, which is one of the listed files.
    EXPECT_EQ(Run({"--ext", "txt", "--export", notes, q}), cli::ExitSomeFailed);
    EXPECT_EQ(tree.Read("q/notes.txt"), Bom + "important\n");
    EXPECT_NE(err.str().find("quarrin-cli: cannot write the export file " + notes +
                             ": it is one of the listed files\n"),
              std::string::npos)
        << err.str();
}

TEST_F(QuarrinCli, CopyReplacesFilesOfTheSameNameOnlyWithOverwrite) {
    tree.Write("x/x1/index.php", Bom + "x1");
    tree.Write("x/x2/index.php", Bom + "x2");
    tree.Write("x/readme.txt", Bom + "theirs");
    tree.Write("out/readme.txt", "MY NOTES");
    const std::string x = Utf8FromPathText(tree.Text("x"));
    const std::string newIndex = Utf8FromPathText(tree.Text("out/index.php"));
    const std::string newReadme = Utf8FromPathText(tree.Text("out/readme.txt"));

    // Without --overwrite, readme.txt collides with the file already in out, and the second
    // index.php collides with the copy of the first.
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), x}), cli::ExitSomeFailed);
    // Which of the two comes first is the file system's listing order.
    const bool x1First = out.str().find("x1") < out.str().find("x2");
    const std::string first = x1First ? "x1" : "x2", second = x1First ? "x2" : "x1";
    EXPECT_EQ(tree.Read("out/readme.txt"), "MY NOTES");
    EXPECT_EQ(tree.Read("out/index.php"), Bom + first);
    EXPECT_NE(err.str().find("cannot copy " + Utf8FromPathText(tree.Text("x/readme.txt")) + " to " +
                             newReadme + ": a file of that name is already there"),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("cannot copy " +
                             Utf8FromPathText(tree.Text("x/" + second + "/index.php")) + " to " +
                             newIndex + ": an earlier listed file of the same name"),
              std::string::npos)
        << err.str();

    // With the first index copy removed, the rerun copies it afresh. The second index.php then
    // replaces it and readme.txt replaces the notes, which gives the two replacements counted
    // below.
    fs::remove(tree.Path("out/index.php"));
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--overwrite", x}), cli::ExitAllDone);
    EXPECT_EQ(tree.Read("out/readme.txt"), Bom + "theirs");
    EXPECT_EQ(tree.Read("out/index.php"), Bom + second);
    EXPECT_NE(err.str().find("replaced " + newReadme + " with " +
                             Utf8FromPathText(tree.Text("x/readme.txt"))),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("replaced " + newIndex + ", the copy of " +
                             Utf8FromPathText(tree.Text("x/" + first + "/index.php")) + ", with " +
                             Utf8FromPathText(tree.Text("x/" + second + "/index.php"))),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("\n2 file(s) replaced in the target\n"), std::string::npos);
}

TEST_F(QuarrinCli, ExtensionsMayBeGivenWithTheirDot) {
    // Dots and upper case in the list are both accepted.
    EXPECT_EQ(Run({"--ext", ".php|.HTML|md", "--sub", Site()}), cli::ExitAllDone);
    EXPECT_EQ(out.str(),
              Line("site/index.php") + Line("site/a/readme.md") + Line("site/a/b/page.html"));
    // The traced example from ExtensionsWithoutDots, including empty entries and a double dot.
    EXPECT_EQ(cli::ExtensionsWithoutDots(".php||.|..x|js"), "php|||.x|js");
}

#ifndef _WIN32
TEST_F(QuarrinCli, NullEndsEachNameSoANameWithALineBreakStaysWhole) {
    tree.Write("site/two\nlines.php", Bom);
    for (const char* option : {"-0", "--null"}) {
        EXPECT_EQ(Run({option, Site()}), cli::ExitAllDone) << option;
        // Every break becomes NUL, then the one inside the name is restored; find("two") + 3 is
        // the place right after "two".
        std::string expected = Line("site/index.php") + Line("site/two\nlines.php");
        std::replace(expected.begin(), expected.end(), '\n', '\0');
        expected[expected.find("two") + 3] = '\n';
        std::string listed = out.str();
        // Scan order within a folder is the file system's: compare as sets of names.
        std::vector<std::string> got, wanted;
        for (std::size_t at = 0, end; (end = listed.find('\0', at)) != std::string::npos;
             at = end + 1)
            got.push_back(listed.substr(at, end - at));
        for (std::size_t at = 0, end; (end = expected.find('\0', at)) != std::string::npos;
             at = end + 1)
            wanted.push_back(expected.substr(at, end - at));
        std::sort(got.begin(), got.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(got, wanted) << option;
        // The last name is ended by NUL too, not left open.
        EXPECT_TRUE(listed.ends_with('\0'));
    }
}
#endif

// The options the man page describes, and those --help gives, are the same.
std::set<std::string> OptionsIn(const std::string& text, bool manPage) {
    // In man page text, option names come from a ".B" line that directly follows ".TP", with each
    // "\-" turned into "-". In help text, names come from lines starting "  -", up to the next
    // double space. Commas and quotes become spaces, and every word starting with "-" is kept. For
    // example, "  -0, --null       end" gives "-0" and "--null".
    std::set<std::string> options;
    std::istringstream lines(text);
    std::string line;
    bool afterTp = false;
    while (std::getline(lines, line)) {
        std::string names;
        if (manPage) {
            if (afterTp)
                names = line.substr(line.find(' ') + 1);
            // Set after the line is read, so it always refers to the line before.
            afterTp = line == ".TP";
            if (names.empty() || !line.starts_with(".B"))
                continue;
            for (std::size_t at; (at = names.find("\\-")) != std::string::npos;)
                names.replace(at, 2, "-");
        } else {
            if (!line.starts_with("  -"))
                continue;
            names = line.substr(2, line.find("  ", 2) - 2);
        }
        for (char& c : names) {
            if (c == ',' || c == '"')
                c = ' ';
        }
        std::istringstream words(names);
        for (std::string word; words >> word;) {
            if (word.starts_with('-'))
                options.insert(word);
        }
    }
    return options;
}

TEST(QuarrinCliManPage, DescribesTheOptionsOfHelp) {
    std::ifstream file(QUARRIN_MAN_PAGE);
    ASSERT_TRUE(file);
    const std::string manPage{std::istreambuf_iterator<char>(file), {}};
    const std::set<std::string> fromHelp = OptionsIn(cli::UsageText(), false);
    // Guards against two empty sets comparing equal because the help lines were not recognised.
    EXPECT_TRUE(fromHelp.contains("--strip-bom") && fromHelp.contains("-0")) << fromHelp.size();
    EXPECT_EQ(OptionsIn(manPage, true), fromHelp);
    // Both give exit status 1 the same meaning.
    EXPECT_NE(manPage.find("Some file or folder failed or was skipped"), std::string::npos);
    EXPECT_NE(cli::UsageText().find("1 some file or folder failed or was skipped"),
              std::string::npos);
}

TEST_F(QuarrinCli, StripsTheMarkFromEveryListedFileAndKeepsBackups) {
    // The marks are removed in place, the .bak keeps the old content, and readme.md is left as it
    // was; a second run then lists nothing.
    EXPECT_EQ(Run({"--sub", "--strip-bom", "--backup", Site()}), cli::ExitAllDone);
    EXPECT_EQ(out.str(), Line("site/index.php") + Line("site/a/b/page.html"));
    EXPECT_EQ(tree.Read("site/index.php"), "root");
    EXPECT_EQ(tree.Read("site/a/b/page.html"), "deep");
    EXPECT_EQ(tree.Read("site/index.php.bak"), Bom + "root");
    EXPECT_EQ(tree.Read("site/a/readme.md"), Bom) << "not on the extension list";
    EXPECT_NE(err.str().find("2 file(s) stripped of the mark\n"), std::string::npos);
    EXPECT_EQ(Run({"--sub", Site()}), cli::ExitAllDone);
    EXPECT_EQ(out.str(), "");
}

#ifndef _WIN32
TEST_F(QuarrinCli, KeepsNamesThatAreNotUtf8AsTheirBytes) {
    // The name's bytes must come through unchanged in the listing, the copy and the export.
    tree.Write("site/\xD6\xD0\xCE\xC4.txt", Bom + "gbk");
    const std::string exportFile = Utf8FromPathText(tree.Text("list.txt"));
    EXPECT_EQ(Run({"--copy-to", Out(), "--export", exportFile, Site()}), cli::ExitAllDone);
    EXPECT_NE(out.str().find("/\xD6\xD0\xCE\xC4.txt\n"), std::string::npos);
    EXPECT_EQ(tree.Read("out/\xD6\xD0\xCE\xC4.txt"), Bom + "gbk");
    EXPECT_NE(tree.Read("list.txt").find("/\xD6\xD0\xCE\xC4.txt\r\n"), std::string::npos);
}

TEST_F(QuarrinCli, ReportsAFolderThatCannotBeReadAndGoesOn) {
    tree.Write("site/locked/x.php", Bom);
    // With all rights removed the folder should be unreadable; if it can still be listed, the test
    // is skipped.
    fs::permissions(tree.Path("site/locked"), fs::perms::none);
    if (fs::directory_iterator(tree.Path("site/locked")) != fs::directory_iterator())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(Run({"--sub", Site()}), cli::ExitSomeFailed);
    EXPECT_NE(err.str().find("cannot read folder " + Utf8FromPathText(tree.Text("site/locked"))),
              std::string::npos);
    // The readable folders are still listed in full.
    EXPECT_EQ(out.str(), Line("site/index.php") + Line("site/a/b/page.html"));
}

// The program itself, under a file-size limit: a write past it fails that one file with its
// reason, the program goes on, and nothing is left cut short.
struct ProgramRun {
    // Stays -1 when the pipe cannot be made and no program runs.
    int Status = -1;
    std::string Err;
};

// Standard error goes through a pipe: a file would be held to the limit too.
ProgramRun RunProgramWithFileSizeLimit(const std::vector<std::string>& args, rlim_t limit) {
    // The child sets the limit, sends standard error into the pipe and standard output to
    // /dev/null, then runs the built program. It exits with 127 if execv returns.
    int errPipe[2];
    if (::pipe(errPipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        // Soft and hard limits are both set, so the program cannot raise its own.
        rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        const int nothing = ::open("/dev/null", O_WRONLY);
        ::dup2(nothing, 1);
        std::vector<char*> argv{const_cast<char*>(QUARRIN_CLI_PROGRAM)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(QUARRIN_CLI_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    ProgramRun run;
    char buffer[4096];
    // The parent reads until end of file before waiting, so the child is not blocked on a full
    // pipe. Closing the write end first lets that end of file arrive.
    for (ssize_t got; (got = ::read(errPipe[0], buffer, sizeof buffer)) > 0;)
        run.Err.append(buffer, static_cast<std::size_t>(got));
    ::close(errPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A death by signal gives 128 plus its number, so it never matches ExitSomeFailed.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST_F(QuarrinCli, ProgramOutlivesAFileSizeLimitAndLeavesEveryCopyWhole) {
    // The 20000-byte files are far past the 4096-byte limit. The copy of big.txt must fail and
    // leave the older copy whole, and the strip of large.php must leave it unchanged. small.txt is
    // both copied and stripped.
    const std::string big = Bom + std::string(20000, 'b');
    tree.Write("site/big.txt", big);
    tree.Write("out/big.txt", "an older copy, complete");
    tree.Write("site/small.txt", Bom + "small");
    tree.Write("site/large.php", big);
    const ProgramRun run =
        RunProgramWithFileSizeLimit({"--copy-to", Out(), "--strip-bom", Site()}, 4096);
    EXPECT_EQ(run.Status, cli::ExitSomeFailed) << run.Err;
    EXPECT_NE(run.Err.find("big.txt"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(std::make_error_code(std::errc::file_too_large).message()),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(tree.Read("out/big.txt"), "an older copy, complete");
    EXPECT_EQ(tree.Read("out/small.txt"), Bom + "small");
    EXPECT_EQ(tree.Read("site/large.php"), big) << "a strip past the limit leaves the file";
    EXPECT_EQ(tree.Read("site/small.txt"), "small");
    // No temporary file named with the ".quarrin-" prefix may remain in either top folder.
    for (const char* folder : {"out", "site"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(tree.Path(folder)))
            EXPECT_FALSE(entry.path().filename().native().starts_with(".quarrin-"))
                << "temporary file left: " << entry.path();
    }
}

TEST_F(QuarrinCli, ExportPastAFileSizeLimitLeavesTheEarlierExport) {
    tree.Write("list.txt", "earlier");
    // A 10-byte limit is too small for the two listed paths, so the write fails and the earlier
    // content must stay.
    const ProgramRun run = RunProgramWithFileSizeLimit(
        {"--export", Utf8FromPathText(tree.Text("list.txt")), Site()}, 10);
    EXPECT_EQ(run.Status, cli::ExitSomeFailed) << run.Err;
    EXPECT_NE(run.Err.find("cannot write the export file"), std::string::npos) << run.Err;
    EXPECT_EQ(tree.Read("list.txt"), "earlier");
}
#endif

} // namespace

#include "CommandLine.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::cli::RunCommandLine;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

class QuarrinCli : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.Write("site/index.php", Bom + "root");
        tree.Write("site/plain.php", "plain");
        tree.Write("site/a/b/page.html", Bom + "deep");
        tree.Write("site/a/readme.md", Bom);
        tree.MakeFolder("out");
    }

    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return RunCommandLine(args, out, err);
    }

    std::string Site() const { return Utf8FromPathText(tree.Text("site")); }
    std::string Out() const { return Utf8FromPathText(tree.Text("out")); }
    std::string Line(const char* relative) const {
        return Utf8FromPathText(FoldCaseLikeFileSystem(tree.Text(relative))) + "\n";
    }

    TempTree tree;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(QuarrinCli, ListsMarkedFilesInScanOrderAndCountsThemOnStandardError) {
    EXPECT_EQ(Run({"--sub", Site()}), cli::ExitOk);
    EXPECT_EQ(out.str(), Line("site/index.php") + Line("site/a/b/page.html"));
    EXPECT_EQ(err.str(), "2 file(s) begin with a UTF-8 byte-order mark\n");
}

TEST_F(QuarrinCli, ExtensionListAndSubfolderFlagAreHonoured) {
    EXPECT_EQ(Run({"--ext", "MD|html", Site()}), cli::ExitOk);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(Run({"--ext", "MD|html", "--sub", Site()}), cli::ExitOk);
    EXPECT_EQ(out.str(), Line("site/a/readme.md") + Line("site/a/b/page.html"));
}

TEST_F(QuarrinCli, CopiesWithFoldersAndExports) {
    const std::string exportFile = Utf8FromPathText(tree.Text("list.txt"));
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--keep-folders", "--export", exportFile, Site()}),
              cli::ExitOk);
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_EQ(tree.Read("out/a/b/page.html"), Bom + "deep");
    std::string expected = out.str();
    for (auto at = expected.find('\n'); at != std::string::npos; at = expected.find('\n', at + 2))
        expected.replace(at, 1, "\r\n");
    EXPECT_EQ(tree.Read("list.txt"), expected);
}

TEST_F(QuarrinCli, KeepsFoldersBelowRelativeFolderWhoseNameComesAgain) {
    tree.Write("site/mysite/news.html", Bom + "news");
    const fs::path before = fs::current_path();
    fs::current_path(tree.Root());
    const int status = Run({"--sub", "--copy-to", "out", "--keep-folders", "site"});
    fs::current_path(before);
    EXPECT_EQ(status, cli::ExitOk);
    EXPECT_EQ(tree.Read("out/mysite/news.html"), Bom + "news");
    EXPECT_EQ(tree.Read("out/a/b/page.html"), Bom + "deep");
}

TEST_F(QuarrinCli, CopiesFlatWithoutKeepFolders) {
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), Site()}), cli::ExitOk);
    EXPECT_EQ(tree.Read("out/page.html"), Bom + "deep");
    EXPECT_FALSE(fs::exists(tree.Path("out/a")));
}

TEST_F(QuarrinCli, ReportsCopyThatFailsAndGoesOn) {
    tree.Write("out/a", "in the way");
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--keep-folders", Site()}), cli::ExitFailed);
    EXPECT_NE(err.str().find("复制文件时失败"), std::string::npos);
    EXPECT_TRUE(err.str().ends_with("\n2 file(s) begin with a UTF-8 byte-order mark\n"))
        << err.str();
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
}

#ifndef _WIN32
TEST_F(QuarrinCli, NeverCopiesThroughLinkLeadingOutOfTarget) {
    tree.MakeFolder("elsewhere/b");
    fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("out/a"));
    EXPECT_EQ(Run({"--sub", "--copy-to", Out(), "--keep-folders", Site()}), cli::ExitFailed);
    EXPECT_TRUE(fs::is_empty(tree.Path("elsewhere/b")));
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
}
#endif

TEST_F(QuarrinCli, ReportsExportThatCannotBeWritten) {
    EXPECT_EQ(Run({"--export", Utf8FromPathText(tree.Text("none/list.txt")), Site()}),
              cli::ExitFailed);
    EXPECT_NE(err.str().find("cannot write the export file"), std::string::npos);
}

TEST_F(QuarrinCli, MissingFoldersAreUsageErrors) {
    EXPECT_EQ(Run({Utf8FromPathText(tree.Text("absent"))}), cli::ExitUsage);
    EXPECT_NE(err.str().find("folder does not exist"), std::string::npos);
    EXPECT_EQ(Run({Utf8FromPathText(tree.Text("site/index.php"))}), cli::ExitUsage);
    EXPECT_EQ(Run({""}), cli::ExitUsage);
    EXPECT_EQ(Run({"--copy-to", Utf8FromPathText(tree.Text("absent")), Site()}), cli::ExitUsage);
    EXPECT_NE(err.str().find("copy target folder does not exist"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST_F(QuarrinCli, BadArgumentsAreUsageErrors) {
    const UsageCase cases[] = {
        {"NoFolder", {"--sub"}, "no folder given"},
        {"TwoFolders", {Site(), Out()}, "only one folder"},
        {"UnknownOption", {"--recursive", Site()}, "unknown option --recursive"},
        {"ExtWithoutValue", {Site(), "--ext"}, "--ext needs a value"},
        {"KeepFoldersAlone", {"--keep-folders", Site()}, "--keep-folders needs --copy-to"},
    };
    for (const UsageCase& c : cases) {
        EXPECT_EQ(Run(c.args), cli::ExitUsage) << c.name;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
        EXPECT_NE(err.str().find("usage: quarrin-cli"), std::string::npos) << c.name;
        EXPECT_EQ(out.str(), "") << c.name;
    }
}

TEST_F(QuarrinCli, HelpPrintsUsage) {
    EXPECT_EQ(Run({"--help"}), cli::ExitOk);
    EXPECT_NE(out.str().find("usage: quarrin-cli"), std::string::npos);
}

} // namespace

#include "FileCopy.h"
#include "RelativeFolders.h"
#include "TempTree.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

class CopyRun : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.Write("site/index.php", Bom + "root");
        tree.Write("site/a/b/page.html", Bom + "deep");
        tree.Write("site/a/other.js", Bom + "a");
        tree.MakeFolder("out");
    }

    // What the copy run does for one listed file.
    CopyOutcome Copy(const PathText& entry, bool keepFolders) {
        if (keepFolders)
            CreateRelativeFolders(entry, sourceRoot, target);
        return CopyOneFileInside(entry, CopyDestination(entry, sourceRoot, target, keepFolders),
                                 target);
    }

    TempTree tree;
    PathText sourceRoot = tree.Text("site") + Separator;
    PathText target = tree.Text("out") + Separator;
};

TEST_F(CopyRun, FlatPutsEveryFileDirectlyInTarget) {
    for (const char* entry : {"site/index.php", "site/a/b/page.html", "site/a/other.js"})
        EXPECT_EQ(Copy(tree.Text(entry), false).Code, CopyCode::Copied) << entry;
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_EQ(tree.Read("out/page.html"), Bom + "deep");
    EXPECT_EQ(tree.Read("out/other.js"), Bom + "a");
    EXPECT_FALSE(fs::exists(tree.Path("out/a")));
}

TEST_F(CopyRun, KeepingFoldersRecreatesRelativeFolders) {
    for (const char* entry : {"site/index.php", "site/a/b/page.html", "site/a/other.js"})
        EXPECT_EQ(Copy(tree.Text(entry), true).Code, CopyCode::Copied) << entry;
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_EQ(tree.Read("out/a/b/page.html"), Bom + "deep");
    EXPECT_EQ(tree.Read("out/a/other.js"), Bom + "a");
}

TEST_F(CopyRun, KeepingFoldersLeavesExistingFolderContent) {
    tree.Write("out/a/keep.txt", "mine");
    EXPECT_EQ(Copy(tree.Text("site/a/b/page.html"), true).Code, CopyCode::Copied);
    EXPECT_EQ(tree.Read("out/a/keep.txt"), "mine");
}

TEST_F(CopyRun, SameNameFromTwoFoldersLastOneWinsWhenFlat) {
    tree.Write("site/x/same.txt", "first");
    tree.Write("site/y/same.txt", "second");
    Copy(tree.Text("site/x/same.txt"), false);
    Copy(tree.Text("site/y/same.txt"), false);
    EXPECT_EQ(tree.Read("out/same.txt"), "second");
}

TEST_F(CopyRun, EditedRootThatClimbsOutCopiesIntoTargetItself) {
    // The source root was edited to a folder below the one checked: the relative path climbs.
    const PathText entry = tree.Text("site/a/../index.php");
    sourceRoot = tree.Text("site/a") + Separator;
    EXPECT_TRUE(LeavesTargetFolder(RelativePath(entry, sourceRoot)));
    EXPECT_EQ(Copy(entry, true).Code, CopyCode::Copied);
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_FALSE(fs::exists(tree.Path("index.php")));
}

TEST_F(CopyRun, EditedRootNoLongerInPathCopiesIntoTargetItself) {
    sourceRoot = PathTextFromUtf8("elsewhere") + Separator;
    const PathText entry = tree.Text("site/a/b/page.html");
    EXPECT_EQ(RelativePath(entry, sourceRoot), entry);
    EXPECT_EQ(Copy(entry, true).Code, CopyCode::Copied);
    EXPECT_EQ(tree.Read("out/page.html"), Bom + "deep");
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.Path("out")), fs::directory_iterator()), 1);
}

TEST_F(CopyRun, FolderBlockedByFileFailsThatEntryWithCode4) {
    tree.Write("out/a", "a file where the folder should go");
    EXPECT_EQ(Copy(tree.Text("site/a/b/page.html"), true).Code, CopyCode::CopyFailed);
    EXPECT_EQ(tree.Read("out/a"), "a file where the folder should go");
    EXPECT_EQ(Copy(tree.Text("site/index.php"), true).Code, CopyCode::Copied);
}

#ifndef _WIN32
TEST_F(CopyRun, NeverWritesThroughFolderLinkLeadingOutOfTarget) {
    tree.MakeFolder("elsewhere");
    fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("out/a"));
    EXPECT_EQ(Copy(tree.Text("site/a/b/page.html"), true).Code, CopyCode::CopyFailed);
    EXPECT_EQ(Copy(tree.Text("site/a/other.js"), true).Code, CopyCode::CopyFailed);
    EXPECT_TRUE(fs::is_empty(tree.Path("elsewhere")));
    EXPECT_EQ(Copy(tree.Text("site/index.php"), true).Code, CopyCode::Copied);
}

TEST_F(CopyRun, NeverOverwritesFileBehindLinkInTarget) {
    tree.Write("elsewhere/index.php", "precious");
    fs::create_symlink(tree.Path("elsewhere/index.php"), tree.Path("out/index.php"));
    for (bool keepFolders : {false, true})
        EXPECT_EQ(Copy(tree.Text("site/index.php"), keepFolders).Code, CopyCode::CopyFailed);
    EXPECT_EQ(tree.Read("elsewhere/index.php"), "precious");
    fs::create_symlink(tree.Path("elsewhere/new.php"), tree.Path("out/other.js"));
    EXPECT_EQ(Copy(tree.Text("site/a/other.js"), false).Code, CopyCode::CopyFailed);
    EXPECT_FALSE(fs::exists(tree.Path("elsewhere/new.php")));
}
#endif

TEST_F(CopyRun, MissingSourceGivesCode3AndCopiesNothing) {
    const CopyOutcome outcome = CopyOneFile(tree.Text("site/gone.txt"), target);
    EXPECT_EQ(outcome.Code, CopyCode::SourceMissing);
    EXPECT_EQ(outcome.Message, "源文件不存在");
    EXPECT_EQ(outcome.Detail, "路径：" + Utf8FromPathText(tree.Text("site/gone.txt")));
    EXPECT_FALSE(fs::exists(tree.Path("out/gone.txt")));
}

TEST_F(CopyRun, FailedCopyNamesBothPaths) {
    const PathText missingFolder = tree.Text("out/none") + Separator;
    const CopyOutcome outcome = CopyOneFile(tree.Text("site/index.php"), missingFolder);
    EXPECT_EQ(outcome.Code, CopyCode::CopyFailed);
    EXPECT_EQ(outcome.Message, "复制文件时失败");
    EXPECT_EQ(outcome.Detail, "oldName=" + Utf8FromPathText(tree.Text("site/index.php")) +
                                  " newName=" + Utf8FromPathText(missingFolder));
}

TEST_F(CopyRun, CopyOntoItselfFailsAndKeepsTheFile) {
    const CopyOutcome outcome = CopyOneFile(tree.Text("site/index.php"), sourceRoot);
    EXPECT_EQ(outcome.Code, CopyCode::CopyFailed);
    EXPECT_EQ(tree.Read("site/index.php"), Bom + "root");
}

TEST_F(CopyRun, DestinationNotEndingWithSeparatorIsTheNewFile) {
    EXPECT_EQ(CopyOneFile(tree.Text("site/index.php"), tree.Text("out/renamed.php")).Code,
              CopyCode::Copied);
    EXPECT_EQ(tree.Read("out/renamed.php"), Bom + "root");
}

TEST(RelativePath, RemovesTheRootFromTheStartOnly) {
    const PathText sep(1, Separator);
    // Parts joined by separators; an empty first part gives a leading one.
    const auto P = [&](std::initializer_list<const char*> parts) {
        PathText text;
        bool first = true;
        for (const char* part : parts) {
            text += (first ? PathText() : sep) + PathTextFromUtf8(part);
            first = false;
        }
        return text;
    };
    const PathText root = P({"", "a", ""});
    EXPECT_EQ(RelativePath(P({"", "a", "b", "a", "c.txt"}), root), P({"b", "a", "c.txt"}));
    EXPECT_EQ(RelativePath(P({"site", "mysite", "f"}), P({"site", ""})), P({"mysite", "f"}));
    // A root edited to a text further down the path: every occurrence goes.
    EXPECT_EQ(RelativePath(P({"", "x", "a", "y", "a", "f"}), P({"a", ""})), P({"", "x", "y", "f"}));
    EXPECT_EQ(RelativePath(root + PathTextFromUtf8("f"), PathText()), root + PathTextFromUtf8("f"));
}

} // namespace

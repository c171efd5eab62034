#include "FolderScan.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

const PathText DefaultList = PathTextFromUtf8("php|asp|txt|js|html");

// root: a.txt UPPER.TXT | s1: e.js | s1/s1a: f.txt | s2: g.asp | s2/s2a: - | s2/s2b: h.txt
// plus files that must not be listed in every folder.
class FolderScanTree : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.Write("a.txt", Bom + "a");
        tree.Write("UPPER.TXT", Bom);
        tree.Write("b.php", "<?php");
        tree.Write("c.css", Bom);
        tree.Write("d.html", "\xFF\xFE<\0");
        tree.Write("noext", Bom);
        tree.Write("s1/e.js", Bom);
        tree.Write("s1/s1a/f.txt", Bom);
        tree.Write("s1/s1a/plain.txt", "plain");
        tree.Write("s2/g.asp", Bom);
        tree.MakeFolder("s2/s2a");
        tree.Write("s2/s2b/h.txt", Bom);
    }

    std::set<PathText> Texts(std::initializer_list<const char*> relatives) const {
        std::set<PathText> texts;
        for (const char* relative : relatives)
            texts.insert(tree.Text(relative));
        return texts;
    }

    // Depth-first pre-order whatever the order of siblings: the hits below every folder form
    // one unbroken run, and the folder's own files open that run.
    void ExpectDepthFirst(const std::vector<PathText>& found) const {
        for (const char* folder : {"", "s1", "s1/s1a", "s2", "s2/s2b"}) {
            const PathText prefix =
                (*folder ? tree.Text(folder) : tree.Root().native()) + Separator;
            std::vector<std::size_t> below;
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (found[i].starts_with(prefix))
                    below.push_back(i);
            }
            ASSERT_FALSE(below.empty()) << folder;
            EXPECT_EQ(below.back() - below.front() + 1, below.size()) << "run broken: " << folder;
            bool inSubfolders = false;
            for (std::size_t i : below) {
                const bool direct = found[i].find(Separator, prefix.size()) == PathText::npos;
                EXPECT_FALSE(direct && inSubfolders) << "own file after subfolder: " << folder;
                inSubfolders = inSubfolders || !direct;
            }
        }
    }

    TempTree tree;
};

TEST_F(FolderScanTree, WithoutSubfoldersListsOnlyTheFolderOwnMarkedFiles) {
    const auto found = ScanFolder(tree.RootText(), DefaultList, false);
    EXPECT_EQ(std::set<PathText>(found.begin(), found.end()), Texts({"a.txt", "UPPER.TXT"}));
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(FolderScanTree, WithSubfoldersListsEveryMarkedFileDepthFirst) {
    const auto found = ScanFolder(tree.RootText(), DefaultList, true);
    EXPECT_EQ(std::set<PathText>(found.begin(), found.end()),
              Texts({"a.txt", "UPPER.TXT", "s1/e.js", "s1/s1a/f.txt", "s2/g.asp", "s2/s2b/h.txt"}));
    EXPECT_EQ(found.size(), 6u);
    ExpectDepthFirst(found);
}

TEST_F(FolderScanTree, JoinsFolderAndNameWithOneSeparator) {
    for (const PathText& folder : {tree.RootText(), tree.Root().native()}) {
        const auto found = ScanFolder(folder, PathTextFromUtf8("js"), true);
        EXPECT_EQ(found, std::vector<PathText>{tree.Text("s1/e.js")});
    }
}

TEST_F(FolderScanTree, EmptyExtensionListFindsNothing) {
    EXPECT_TRUE(ScanFolder(tree.RootText(), PathText(), true).empty());
}

TEST_F(FolderScanTree, MissingFolderFindsNothing) {
    EXPECT_TRUE(ScanFolder(tree.Text("absent"), DefaultList, true).empty());
}

#ifndef _WIN32
TEST_F(FolderScanTree, DoesNotFollowLinksToFolders) {
    fs::create_directory_symlink(tree.Root(), tree.Path("s1/loop"));
    fs::create_directory_symlink(tree.Path("s2"), tree.Path("s2-link"));
    const auto found = ScanFolder(tree.RootText(), DefaultList, true);
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(std::set<PathText>(found.begin(), found.end()).size(), found.size());
}

TEST_F(FolderScanTree, SkipsFolderThatCannotBeListedAndGoesOn) {
    tree.Write("s1/locked/i.txt", Bom);
    fs::permissions(tree.Path("s1/locked"), fs::perms::none);
    if (fs::directory_iterator(tree.Path("s1/locked")) != fs::directory_iterator())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    const auto found = ScanFolder(tree.RootText(), DefaultList, true);
    EXPECT_EQ(found.size(), 6u);
}

TEST_F(FolderScanTree, NeverOpensPipesWithListedExtension) {
    ASSERT_EQ(::mkfifo(tree.Path("s1/pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(ScanFolder(tree.RootText(), DefaultList, true).size(), 6u);
}
#endif

} // namespace

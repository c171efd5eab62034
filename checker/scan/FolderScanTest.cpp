/*
 * Tests ScanFolder on small fixed trees and on generated ones. They check which files are listed
 * (a listed extension and a leading UTF-8 mark), the depth-first order, the single separator in
 * joined paths, and folders that cannot be read or lie past the system's path limit. They also
 * check progress counting and early stopping, and on POSIX systems links, locked folders, a full
 * table of open files and pipes. The FolderScanTree fixture builds a fresh tree before each of its
 * tests, in which exactly six files qualify, so most tests compare against that count.
 */
#include "FolderScan.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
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
        // Found although its extension is upper case, so extensions match whatever their case.
        tree.Write("UPPER.TXT", Bom);
        // Each of these must be skipped for one reason: b.php has no mark, c.css has an unlisted
        // extension, d.html opens with other bytes, and noext has no extension at all.
        tree.Write("b.php", "<?php");
        tree.Write("c.css", Bom);
        tree.Write("d.html", "\xFF\xFE<\0");
        tree.Write("noext", Bom);
        tree.Write("s1/e.js", Bom);
        tree.Write("s1/s1a/f.txt", Bom);
        tree.Write("s1/s1a/plain.txt", "plain");
        tree.Write("s2/g.asp", Bom);
        // An empty folder, which must not break the walk; it is absent from ExpectDepthFirst
        // because it holds no hits.
        tree.MakeFolder("s2/s2a");
        tree.Write("s2/s2b/h.txt", Bom);
    }

    // Compared as sets, because siblings come in whatever order the file system lists them.
    std::set<PathText> Texts(std::initializer_list<const char*> relatives) const {
        std::set<PathText> texts;
        for (const char* relative : relatives)
            texts.insert(tree.Text(relative));
        return texts;
    }

    // Depth-first pre-order whatever the order of siblings: the hits below every folder form
    // one unbroken run, and the folder's own files open that run.
    void ExpectDepthFirst(const std::vector<PathText>& found) const {
        // The empty name stands for the root; each prefix ends in a separator, so "s1" does not
        // also match a sibling such as "s10".
        for (const char* folder : {"", "s1", "s1/s1a", "s2", "s2/s2b"}) {
            const PathText prefix =
                (*folder ? tree.Text(folder) : tree.Root().native()) + Separator;
            std::vector<std::size_t> below;
            for (std::size_t i = 0; i < found.size(); ++i) {
                if (found[i].starts_with(prefix))
                    below.push_back(i);
            }
            ASSERT_FALSE(below.empty()) << folder;
            // The hits form one unbroken run exactly when the span of their indices equals their
            // count; for example, indices 2, 3 and 4 give 4 - 2 + 1 = 3.
            EXPECT_EQ(below.back() - below.front() + 1, below.size()) << "run broken: " << folder;
            bool inSubfolders = false;
            for (std::size_t i : below) {
                // A hit is the folder's own file when no separator follows the prefix.
                const bool direct = found[i].find(Separator, prefix.size()) == PathText::npos;
                EXPECT_FALSE(direct && inSubfolders) << "own file after subfolder: " << folder;
                inSubfolders = inSubfolders || !direct;
            }
        }
    }

    TempTree tree;
};

TEST_F(FolderScanTree, WithoutSubfoldersListsOnlyTheFolderOwnMarkedFiles) {
    const auto found = ScanFolder(tree.RootText(), DefaultList, false).Found;
    EXPECT_EQ(std::set<PathText>(found.begin(), found.end()), Texts({"a.txt", "UPPER.TXT"}));
    // Checking the size as well as the set catches a file listed twice.
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(FolderScanTree, WithSubfoldersListsEveryMarkedFileDepthFirst) {
    const auto found = ScanFolder(tree.RootText(), DefaultList, true).Found;
    EXPECT_EQ(std::set<PathText>(found.begin(), found.end()),
              Texts({"a.txt", "UPPER.TXT", "s1/e.js", "s1/s1a/f.txt", "s2/g.asp", "s2/s2b/h.txt"}));
    EXPECT_EQ(found.size(), 6u);
    ExpectDepthFirst(found);
}

TEST_F(FolderScanTree, JoinsFolderAndNameWithOneSeparator) {
    // Whichever of the two spellings of the root is given, the result is the same path, with one
    // separator between folder and name.
    for (const PathText& folder : {tree.RootText(), tree.Root().native()}) {
        const auto found = ScanFolder(folder, PathTextFromUtf8("js"), true).Found;
        EXPECT_EQ(found, std::vector<PathText>{tree.Text("s1/e.js")});
    }
}

// With no extensions listed, no file qualifies.
TEST_F(FolderScanTree, EmptyExtensionListFindsNothing) {
    EXPECT_TRUE(ScanFolder(tree.RootText(), PathText(), true).Found.empty());
}

TEST_F(FolderScanTree, MissingFolderFindsNothingAndSaysSo) {
    const ScanResult result = ScanFolder(tree.Text("absent"), DefaultList, true);
    EXPECT_TRUE(result.Found.empty());
    ASSERT_EQ(result.Unreached.size(), 1u);
    EXPECT_EQ(result.Unreached[0].Path, tree.Text("absent"));
    // A root that is missing is reported once, with the system's reason, rather than raising an
    // exception.
    EXPECT_EQ(result.Unreached[0].Error, std::errc::no_such_file_or_directory);
}

// What the walk must give, written the plain way: one folder after the other, recursively, in
// the order the system lists them (the same order the scan's threads see).
void ReferenceScan(const fs::path& folder, std::vector<PathText>& found) {
    std::vector<fs::path> subfolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory())
            subfolders.push_back(entry.path());
        else if (entry.path().extension() == ".txt" && entry.file_size() >= 3)
            found.push_back(entry.path().native());
    }
    for (const fs::path& subfolder : subfolders)
        ReferenceScan(subfolder, found);
}

TEST(FolderScan, ManyFoldersReadInParallelComeBackInDepthFirstOrder) {
    TempTree tree;
    // Uneven, so that the threads finish their folders out of order.
    for (int a = 0; a < 12; ++a) {
        // Folder fN gets (N % 4) * 5 subfolders, so that is 0, 5, 10 or 15; gB gets 1 + (B * 7) %
        // 13 marked files, for example 9 for B = 3. This gives 576 hits in all.
        for (int b = 0; b < (a % 4) * 5; ++b) {
            const std::string folder = "f" + std::to_string(a) + "/g" + std::to_string(b) + "/";
            for (int n = 0; n < 1 + (b * 7) % 13; ++n)
                tree.Write(folder + "p" + std::to_string(n) + ".txt", Bom);
            tree.Write(folder + "x.txt", "no");
        }
        tree.Write("f" + std::to_string(a) + "/own.txt", Bom);
    }
    std::vector<PathText> expected;
    ReferenceScan(tree.Root(), expected);
    ASSERT_GT(expected.size(), 300u);
    // Several runs, because thread timing differs from one run to the next and a wrong merge need
    // not show every time.
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(ScanFolder(tree.Root().native(), PathTextFromUtf8("txt"), true).Found, expected);
}

TEST(FolderScan, FindsFilesDeeperThanTheLongestPathTheSystemTakes) {
    TempTree tree;
    // 40 levels of 200-byte names: about 8,000 bytes of path, twice PATH_MAX. Made level by
    // level with relative paths, as nothing can name the bottom in one path.
    const std::string level(200, 'd');
    constexpr int Levels = 40;
    // The working folder is changed for the whole process, so it is saved first and restored after
    // building.
    const fs::path before = fs::current_path();
    fs::current_path(tree.Root());
    for (int n = 0; n < Levels; ++n) {
        if (n % 10 == 0)
            std::ofstream("deep" + std::to_string(n) + ".txt", std::ios::binary) << Bom;
        fs::create_directory(level);
        fs::current_path(level);
    }
    std::ofstream("bottom.txt", std::ios::binary) << Bom;
    fs::current_path(before);

    const ScanResult result = ScanFolder(tree.Root().native(), DefaultList, true);
    EXPECT_TRUE(result.Unreached.empty());
    // Four files from levels 0, 10, 20 and 30, plus bottom.txt.
    ASSERT_EQ(result.Found.size(), 5u);
    EXPECT_TRUE(result.Found.back().ends_with(PathTextFromUtf8("bottom.txt")));
    // 40 names of 200 bytes plus their separators make more than 8,000 bytes.
    EXPECT_GT(result.Found.back().size(), 8000u);
    // The tree cannot be removed by path either: take it apart from the bottom.
    fs::current_path(tree.Root());
    for (int n = 0; n < Levels; ++n)
        fs::current_path(level);
    // Each pass empties the current folder, whose only subfolder was emptied by the pass before,
    // and then climbs one level; the first-level folder left over is removed from the root.
    for (int n = Levels; n > 0; --n) {
        for (const fs::directory_entry& entry : fs::directory_iterator("."))
            fs::remove(entry.path().filename());
        fs::current_path("..");
    }
    fs::remove(level);
    fs::current_path(before);
}

TEST(FolderScan, ReportsTheCountFoundSoFarAndStopsWhenAsked) {
    TempTree tree;
    for (int n = 0; n < 20; ++n)
        tree.Write("a/" + std::to_string(n) + ".txt", Bom);
    ScanProgress progress;
    EXPECT_EQ(ScanFolder(tree.Root().native(), DefaultList, true, &progress).Found.size(), 20u);
    EXPECT_EQ(progress.Found.load(), 20u);
    ScanProgress stopped;
    // Stop is requested before the call, so nothing is found.
    stopped.StopRequested = true;
    EXPECT_TRUE(ScanFolder(tree.Root().native(), DefaultList, true, &stopped).Found.empty());
}

#ifndef _WIN32
TEST_F(FolderScanTree, DoesNotFollowLinksToFolders) {
    // If it were followed, the link back to the root would make the walk repeat without end, and
    // s2-link would list s2's files twice; both show up as a different count or as duplicates.
    fs::create_directory_symlink(tree.Root(), tree.Path("s1/loop"));
    fs::create_directory_symlink(tree.Path("s2"), tree.Path("s2-link"));
    const auto found = ScanFolder(tree.RootText(), DefaultList, true).Found;
    EXPECT_EQ(found.size(), 6u);
    EXPECT_EQ(std::set<PathText>(found.begin(), found.end()).size(), found.size());
}

TEST_F(FolderScanTree, SkipsFolderThatCannotBeListedAndGoesOn) {
    tree.Write("s1/locked/i.txt", Bom);
    fs::permissions(tree.Path("s1/locked"), fs::perms::none);
    // If the locked folder can still be listed, the process ignores permissions and the test
    // cannot show anything.
    if (fs::directory_iterator(tree.Path("s1/locked")) != fs::directory_iterator())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    const auto found = ScanFolder(tree.RootText(), DefaultList, true).Found;
    EXPECT_EQ(found.size(), 6u);
}

TEST(FolderScan, ReportsAFolderItCouldNotOpenAndGoesOn) {
    TempTree tree;
    tree.Write("sub/b.txt", Bom);
    tree.Write("zzz.txt", "no mark");
    // Room for one more open file: the root, and then nothing, as with a table of open files
    // already full. (This works under any rights, unlike folder permissions.)
    const int first = ::dup(0);
    const int second = ::dup(0);
    ::close(first);
    ::close(second);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(second);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    const ScanResult result = ScanFolder(tree.RootText(), DefaultList, true);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // zzz.txt has no mark, so whether it could be opened does not change the result; only the
    // folder is reported as unreached.
    EXPECT_TRUE(result.Found.empty());
    ASSERT_EQ(result.Unreached.size(), 1u);
    EXPECT_EQ(result.Unreached[0].Path, tree.Text("sub"));
    EXPECT_EQ(result.Unreached[0].Error, std::errc::too_many_files_open);
}

TEST_F(FolderScanTree, NeverOpensPipesWithListedExtension) {
    // Opening a FIFO for reading would wait for a writer, so the count can only come out as six if
    // the pipe is never opened.
    ASSERT_EQ(::mkfifo(tree.Path("s1/pipe.txt").c_str(), 0600), 0);
    EXPECT_EQ(ScanFolder(tree.RootText(), DefaultList, true).Found.size(), 6u);
}
#endif

} // namespace

/*
 * Tests copy runs and single-file copies end to end on real temporary trees. They check where
 * files land, flat or with their relative folders, which existing files are kept or replaced and
 * how the outcome reports this, that links in the target are never written through, and that
 * failures carry the expected texts. The fixture builds a small site whose files all start with
 * Bom. Most tests go through RunCopy with a list of one entry, and a few call CopyOneFile
 * directly. The case table at the end checks that a run destroys nothing it does not mean to
 * replace, and that no temporary file is left behind.
 */
#include "CopyRun.h"
#include "RelativeFolders.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <functional>

#ifndef _WIN32
#include <sys/xattr.h>
#endif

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

    // A copy run over a list of one.
    CopyOutcome Copy(const PathText& entry, bool keepFolders) {
        // Builds a request of one entry with the fixture's roots and returns that entry's outcome.
        // at() throws if the outcome list is empty, so it never reads past the end.
        return RunCopy({{entry}, sourceRoot, target, keepFolders}).Outcomes.at(0);
    }

    TempTree tree;
    // Both roots end with a separator, which marks them as folders for the copy. A test may
    // reassign sourceRoot before it calls Copy.
    PathText sourceRoot = tree.Text("site") + Separator;
    PathText target = tree.Text("out") + Separator;
};

TEST_F(CopyRun, FlatPutsEveryFileDirectlyInTarget) {
    for (const char* entry : {"site/index.php", "site/a/b/page.html", "site/a/other.js"})
        EXPECT_EQ(Copy(tree.Text(entry), false).Result, CopyResult::Copied) << entry;
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_EQ(tree.Read("out/page.html"), Bom + "deep");
    EXPECT_EQ(tree.Read("out/other.js"), Bom + "a");
    // A flat copy must not create the folder 'a', even though two of the sources live under it.
    EXPECT_FALSE(fs::exists(tree.Path("out/a")));
}

TEST_F(CopyRun, KeepingFoldersRecreatesRelativeFolders) {
    for (const char* entry : {"site/index.php", "site/a/b/page.html", "site/a/other.js"})
        EXPECT_EQ(Copy(tree.Text(entry), true).Result, CopyResult::Copied) << entry;
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_EQ(tree.Read("out/a/b/page.html"), Bom + "deep");
    EXPECT_EQ(tree.Read("out/a/other.js"), Bom + "a");
}

TEST_F(CopyRun, KeepingFoldersLeavesExistingFolderContent) {
    tree.Write("out/a/keep.txt", "mine");
    EXPECT_EQ(Copy(tree.Text("site/a/b/page.html"), true).Result, CopyResult::Copied);
    EXPECT_EQ(tree.Read("out/a/keep.txt"), "mine");
}

// out/readme.txt already exists, and x/same.txt and y/same.txt share a name once copied flat. So
// the plan flags entry 0 as existing and entry 2 as a name repeated from an earlier entry.
TEST_F(CopyRun, SaysWhatEachCopyReplacedAndByWhichWhenAllowed) {
    tree.Write("site/x/same.txt", "first");
    tree.Write("site/y/same.txt", "second");
    tree.Write("out/readme.txt", "MY NOTES");
    tree.Write("site/readme.txt", "theirs");
    CopyRequest request{
        {tree.Text("site/readme.txt"), tree.Text("site/x/same.txt"), tree.Text("site/y/same.txt")},
        sourceRoot,
        target,
        false};
    const CopyPlan plan = PlanCopy(request);
    EXPECT_EQ(plan.Existing, std::vector<std::size_t>{0});
    EXPECT_EQ(plan.SameName, std::vector<std::size_t>{2});

    // Not allowed: the file that was there and the first copy stay.
    CopyRunResult kept = RunCopy(request);
    EXPECT_EQ(kept.Outcomes[0].Result, CopyResult::TargetExists);
    EXPECT_EQ(kept.Outcomes[1].Result, CopyResult::Copied);
    EXPECT_EQ(kept.Outcomes[2].Result, CopyResult::SameNameAsEarlier);
    EXPECT_EQ(kept.ReplacedCount(), 0u);
    EXPECT_EQ(tree.Read("out/readme.txt"), "MY NOTES");
    EXPECT_EQ(tree.Read("out/same.txt"), "first");

    // The first run's copy of x/same.txt is removed, so this run copies it again and the third
    // entry then replaces that fresh copy, which gives EarlierCopy.
    fs::remove(tree.Path("out/same.txt"));
    request.ReplaceExisting = true;
    CopyRunResult replaced = RunCopy(request);
    ASSERT_EQ(replaced.FailedCount(), 0u);
    EXPECT_EQ(replaced.ReplacedCount(), 2u);
    EXPECT_EQ(replaced.Outcomes[0].Replaced, CopyReplaced::ExistingFile);
    EXPECT_EQ(replaced.Outcomes[1].Replaced, CopyReplaced::Nothing);
    EXPECT_EQ(replaced.Outcomes[2].Replaced, CopyReplaced::EarlierCopy);
    EXPECT_EQ(replaced.Outcomes[2].ReplacedCopyOf, tree.Text("site/x/same.txt"));
    EXPECT_EQ(tree.Read("out/readme.txt"), "theirs");
    EXPECT_EQ(tree.Read("out/same.txt"), "second");
}

#ifndef _WIN32
TEST_F(CopyRun, CopyKeepsTheExtendedAttributesOfTheSource) {
    const fs::path source = tree.Path("site/index.php");
    // The test's file system may not support extended attributes, so the test is skipped rather
    // than failed when setting one fails.
    if (::setxattr(source.c_str(), "user.origin", "site", 4, 0) != 0)
        GTEST_SKIP() << "the file system keeps no attributes here";
    EXPECT_EQ(Copy(tree.Text("site/index.php"), false).Result, CopyResult::Copied);
    char value[16] = {};
    // getxattr returns the value's length, 4 for 'site'. The zeroed buffer ends that value, so
    // EXPECT_STREQ can read it as a C string.
    EXPECT_EQ(::getxattr(tree.Path("out/index.php").c_str(), "user.origin", value, sizeof value),
              4);
    EXPECT_STREQ(value, "site");
}
#endif

// With the root set to site/a/, the entry's relative path starts with '..' and would climb out of
// the target. The copy lands directly in out instead, and nothing is written at the tree's root.
TEST_F(CopyRun, EditedRootThatClimbsOutCopiesIntoTargetItself) {
    // The source root was edited to a folder below the one checked: the relative path climbs.
    const PathText entry = tree.Text("site/a/../index.php");
    sourceRoot = tree.Text("site/a") + Separator;
    EXPECT_TRUE(LeavesTargetFolder(RelativePath(entry, sourceRoot)));
    EXPECT_EQ(Copy(entry, true).Result, CopyResult::Copied);
    EXPECT_EQ(tree.Read("out/index.php"), Bom + "root");
    EXPECT_FALSE(fs::exists(tree.Path("index.php")));
}

TEST_F(CopyRun, EditedRootNoLongerInPathCopiesIntoTargetItself) {
    sourceRoot = PathTextFromUtf8("elsewhere") + Separator;
    const PathText entry = tree.Text("site/a/b/page.html");
    // A root that is not part of the path leaves the path unchanged, so the relative path is the
    // whole path. The copy still lands as exactly one file in out.
    EXPECT_EQ(RelativePath(entry, sourceRoot), entry);
    EXPECT_EQ(Copy(entry, true).Result, CopyResult::Copied);
    EXPECT_EQ(tree.Read("out/page.html"), Bom + "deep");
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.Path("out")), fs::directory_iterator()), 1);
}

// A plain file named 'a' in out blocks the folder that a/b/page.html needs. That entry fails with
// file_exists and the blocking file stays, while an entry that needs no folder still copies.
TEST_F(CopyRun, FolderBlockedByFileFailsThatEntryAndSaysWhy) {
    tree.Write("out/a", "a file where the folder should go");
    const CopyOutcome blocked = Copy(tree.Text("site/a/b/page.html"), true);
    EXPECT_EQ(blocked.Result, CopyResult::FolderNotMade);
    // FolderNotMade shares the general failure message; only Reason tells it apart.
    EXPECT_EQ(blocked.Message(), "复制文件时失败");
    EXPECT_EQ(blocked.Error, std::errc::file_exists);
    EXPECT_EQ(tree.Read("out/a"), "a file where the folder should go");
    EXPECT_EQ(Copy(tree.Text("site/index.php"), true).Result, CopyResult::Copied);
}

#ifndef _WIN32
// out/a links to a folder outside out, so both entries below 'a' must be refused rather than
// written into 'elsewhere'.
TEST_F(CopyRun, NeverWritesThroughFolderLinkLeadingOutOfTarget) {
    tree.MakeFolder("elsewhere");
    fs::create_directory_symlink(tree.Path("elsewhere"), tree.Path("out/a"));
    EXPECT_EQ(Copy(tree.Text("site/a/b/page.html"), true).Result, CopyResult::LeadsOutOfTarget);
    EXPECT_EQ(Copy(tree.Text("site/a/other.js"), true).Result, CopyResult::LeadsOutOfTarget);
    EXPECT_TRUE(fs::is_empty(tree.Path("elsewhere")));
    EXPECT_EQ(Copy(tree.Text("site/index.php"), true).Result, CopyResult::Copied);
}

// A file link at out/index.php is refused in both modes. The second link points to a file that
// does not exist, and the test checks that the copy does not create that file through it.
TEST_F(CopyRun, NeverOverwritesFileBehindLinkInTarget) {
    tree.Write("elsewhere/index.php", "precious");
    fs::create_symlink(tree.Path("elsewhere/index.php"), tree.Path("out/index.php"));
    for (bool keepFolders : {false, true})
        EXPECT_EQ(Copy(tree.Text("site/index.php"), keepFolders).Result,
                  CopyResult::LeadsOutOfTarget);
    EXPECT_EQ(tree.Read("elsewhere/index.php"), "precious");
    fs::create_symlink(tree.Path("elsewhere/new.php"), tree.Path("out/other.js"));
    EXPECT_EQ(Copy(tree.Text("site/a/other.js"), false).Result, CopyResult::LeadsOutOfTarget);
    EXPECT_FALSE(fs::exists(tree.Path("elsewhere/new.php")));
}
#endif

// A missing source gives the missing-source message and a Detail holding its path, and nothing
// appears in out.
TEST_F(CopyRun, MissingSourceGivesCode3AndCopiesNothing) {
    const CopyOutcome outcome = CopyOneFile(tree.Text("site/gone.txt"), target);
    EXPECT_EQ(outcome.Result, CopyResult::SourceMissing);
    EXPECT_EQ(outcome.Message(), "源文件不存在");
    EXPECT_EQ(outcome.Detail(), "路径：" + Utf8FromPathText(tree.Text("site/gone.txt")));
    EXPECT_FALSE(fs::exists(tree.Path("out/gone.txt")));
}

// out/none does not exist, so creating the temporary file there fails. Detail then names the
// source and the destination text exactly as given, trailing separator included.
TEST_F(CopyRun, FailedCopyNamesBothPaths) {
    const PathText missingFolder = tree.Text("out/none") + Separator;
    const CopyOutcome outcome = CopyOneFile(tree.Text("site/index.php"), missingFolder);
    EXPECT_EQ(outcome.Result, CopyResult::CopyFailed);
    EXPECT_EQ(outcome.Message(), "复制文件时失败");
    EXPECT_EQ(outcome.Detail(), "oldName=" + Utf8FromPathText(tree.Text("site/index.php")) +
                                    " newName=" + Utf8FromPathText(missingFolder));
}

TEST_F(CopyRun, CopyOntoItselfFailsAndKeepsTheFile) {
    // With sourceRoot as the destination, the new file is the source itself, which PrepareCopy
    // refuses, and the source keeps its content.
    const CopyOutcome outcome = CopyOneFile(tree.Text("site/index.php"), sourceRoot);
    EXPECT_EQ(outcome.Result, CopyResult::CopyFailed);
    EXPECT_EQ(tree.Read("site/index.php"), Bom + "root");
}

TEST_F(CopyRun, DestinationNotEndingWithSeparatorIsTheNewFile) {
    EXPECT_EQ(CopyOneFile(tree.Text("site/index.php"), tree.Text("out/renamed.php")).Result,
              CopyResult::Copied);
    EXPECT_EQ(tree.Read("out/renamed.php"), Bom + "root");
}

// One row of the table below. files and prepare set up the tree, the entries are copied in order,
// and expected holds one result per entry.
struct CopyRunCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // made before the run
    std::function<void(TempTree&)> prepare;                 // links and such
    std::vector<std::string> entries;
    const char* target;
    bool keepFolders;
    std::vector<CopyResult> expected;                       // one per entry
    std::vector<std::pair<std::string, std::string>> after; // what the files hold afterwards
    bool replaceExisting = false;
};

void HardLink(TempTree& tree, const char* existing, const char* link) {
    fs::create_hard_link(tree.Path(existing), tree.Path(link));
}

// The files a copy must never destroy, and the names that must come through as they are.
TEST(CopyRunCases, NeverDestroysWhatItDoesNotMeanToReplace) {
    // Three sources named x.txt sit at different depths, so flat copies of them collide by name.
    const std::string top = Bom + "top", a = Bom + "a", b = Bom + "b";
    const std::vector<std::pair<std::string, std::string>> site = {
        {"r/x.txt", top}, {"r/a/x.txt", a}, {"r/b/x.txt", b}};
    const std::vector<std::string> all = {"r/x.txt", "r/a/x.txt", "r/b/x.txt"};
    using R = CopyResult;
    // In the first row the target is r itself, so every flat copy would land on r/x.txt, one of
    // the listed files, and all three are refused. When replacing is allowed, the last of two
    // same-named entries wins; otherwise the first stays. A hard link in out to an outside file is
    // replaced, not written through, so the outside file keeps its bytes. A hard link to a listed
    // file counts as that listed file.
    const CopyRunCase cases[] = {
        {"FlatCopyIntoTheCheckedFolderKeepsEveryListedFile",
         site,
         nullptr,
         all,
         "r",
         false,
         {R::ListedSource, R::ListedSource, R::ListedSource},
         {{"r/x.txt", top}, {"r/a/x.txt", a}, {"r/b/x.txt", b}}},
        {"FlatCopyLastEntryWinsAmongCopies",
         site,
         nullptr,
         {"r/a/x.txt", "r/b/x.txt"},
         "out",
         false,
         {R::Copied, R::Copied},
         {{"out/x.txt", b}, {"r/a/x.txt", a}},
         true},
        {"FlatCopyKeepsTheFirstOfTwoSameNamesUnlessAllowed",
         site,
         nullptr,
         {"r/a/x.txt", "r/b/x.txt"},
         "out",
         false,
         {R::Copied, R::SameNameAsEarlier},
         {{"out/x.txt", a}}},
        {"FileInTargetIsKeptUnlessAllowed",
         {{"r/readme.txt", top}, {"out/readme.txt", "MY NOTES"}},
         nullptr,
         {"r/readme.txt"},
         "out",
         false,
         {R::TargetExists},
         {{"out/readme.txt", "MY NOTES"}}},
        {"CopyIntoSubfolderOfTheSourceKeepsTheListedFileThere",
         site,
         nullptr,
         all,
         "r/a",
         true,
         {R::ListedSource, R::Copied, R::Copied},
         {{"r/a/x.txt", a}, {"r/a/a/x.txt", a}, {"r/a/b/x.txt", b}}},
        {"HardLinkInTargetIsReplacedNotWrittenThrough",
         {{"r/x.txt", top}, {"outside/x.txt", "precious"}},
         [](TempTree& t) { HardLink(t, "outside/x.txt", "out/x.txt"); },
         {"r/x.txt"},
         "out",
         false,
         {R::Copied},
         {{"out/x.txt", top}, {"outside/x.txt", "precious"}},
         true},
        {"SecondNameOfAListedFileInTargetIsKept",
         site,
         [](TempTree& t) { HardLink(t, "r/b/x.txt", "out/x.txt"); },
         {"r/a/x.txt", "r/b/x.txt"},
         "out",
         false,
         {R::ListedSource, R::ListedSource},
         {{"out/x.txt", b}, {"r/b/x.txt", b}}},
        {"OlderCopyIsReplacedWhole",
         {{"r/x.txt", top}, {"out/x.txt", "an older and longer copy"}},
         nullptr,
         {"r/x.txt"},
         "out",
         false,
         {R::Copied},
         {{"out/x.txt", top}},
         true},
#ifndef _WIN32
        {"NameInLegacyBytesIsCopiedUnderTheSameBytes",
         {{"r/\xD6\xD0\xCE\xC4.txt", top}},
         nullptr,
         {"r/\xD6\xD0\xCE\xC4.txt"},
         "out",
         true,
         {R::Copied},
         {{"out/\xD6\xD0\xCE\xC4.txt", top}}},
#endif
    };
    for (const CopyRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.MakeFolder("out");
        for (const auto& [file, bytes] : c.files)
            tree.Write(file, bytes);
        if (c.prepare)
            c.prepare(tree);
        // The roots get their trailing separator here, so the rows can name folders without one.
        CopyRequest request{{},
                            tree.Text("r") + Separator,
                            tree.Text(c.target) + Separator,
                            c.keepFolders,
                            c.replaceExisting};
        for (const std::string& entry : c.entries)
            request.Entries.push_back(tree.Text(entry));

        const CopyRunResult result = RunCopy(request);
        ASSERT_EQ(result.Outcomes.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(result.Outcomes[i].Result, c.expected[i]) << c.entries[i];
        for (const auto& [file, bytes] : c.after)
            EXPECT_EQ(tree.Read(file), bytes) << file;
        // Every run must clean up after itself: any name starting with '.quarrin-' counts as a
        // temporary file left behind.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.Root()))
            EXPECT_FALSE(entry.path().filename().native().starts_with(".quarrin-"))
                << "temporary file left: " << entry.path();
    }
}

// Message keeps its one general text for every failure except a missing source, while Reason names
// the cause and appends the system's message when there is one.
TEST(CopyOutcome, SaysWhyInWordsWithTheSystemReason) {
    CopyOutcome listed;
    listed.Result = CopyResult::ListedSource;
    EXPECT_EQ(listed.Message(), "复制文件时失败");
    EXPECT_EQ(listed.Reason(), "目标是列表中的文件，不覆盖");
    CopyOutcome full;
    full.Result = CopyResult::CopyFailed;
    full.Error = std::make_error_code(std::errc::no_space_on_device);
    EXPECT_EQ(full.Reason(), "复制文件时失败（" + full.Error.message() + "）");
    EXPECT_EQ(CopyOutcome{}.Reason(), "");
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
    // An empty root removes nothing, so the path comes back whole.
    EXPECT_EQ(RelativePath(root + PathTextFromUtf8("f"), PathText()), root + PathTextFromUtf8("f"));
}

} // namespace

/*
 * Exercises FindFiles on real files. Each test builds a tree in a fresh temporary folder, runs the
 * search and compares the results as '/'-separated paths relative to that folder. The tests cover
 * breadth-first order, the pattern rules, hidden files, the effect of recurse, forms of the start
 * folder, links and folders that cannot be listed.
 */
#include "FileSearch.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using veltran::FindFiles;

namespace {

class FileSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // A random suffix keeps separate runs from sharing one folder.
        Root = fs::temp_directory_path() / ("file-search-" + std::to_string(random()));
        fs::create_directories(Root);
    }
    void TearDown() override { fs::remove_all(Root); }

    void MakeFile(const fs::path& relative) {
        fs::create_directories((Root / relative).parent_path());
        // Parent folders are created first, so a path such as 'one/deep/b.htm' builds its folders
        // too.
        std::ofstream(Root / relative) << "x";
    }

    // Results as paths below Root, in the order found.
    std::vector<std::string> Find(std::u16string_view patterns, bool recurse = true) const {
        std::vector<std::string> names;
        for (const fs::path& found : FindFiles(Root, patterns, recurse))
            names.push_back(found.lexically_relative(Root).generic_string());
        return names;
    }

    static size_t Depth(const std::string& relative) {
        return std::count(relative.begin(), relative.end(), '/');
    }

    fs::path Root;
};

TEST_F(FileSearchTest, WalksFolderByFolderBreadthFirst) {
    for (const char* file : {"top.htm", "one/a.htm", "one/deep/b.htm", "two/c.htm",
                             "two/deep/d.htm", "two/deep/deeper/e.htm"})
        MakeFile(file);

    const std::vector<std::string> found = Find(u"*.htm");

    // The depths are 0 for top.htm, 1 for one/a.htm and two/c.htm, 2 for the two files in deep
    // folders and 3 for e.htm; a breadth-first walk returns them in non-decreasing depth.
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found.front(), "top.htm");
    EXPECT_EQ(found.back(), "two/deep/deeper/e.htm");
    // A depth-first walk would list one folder's subfolder before the other folder.
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                               [](const auto& a, const auto& b) { return Depth(a) < Depth(b); }));
}

TEST_F(FileSearchTest, SubfolderMatchesFollowTheOrderTheSubfoldersWereFound) {
    MakeFile("one/a.htm");
    MakeFile("two/b.htm");
    // The file system's listing order is not fixed, so the expected order is read from the same
    // listing; 'one' and 'two' both have three letters, which the substr below relies on.
    std::vector<std::string> listed;
    for (const auto& entry : fs::directory_iterator(Root))
        listed.push_back(entry.path().filename().string());

    const std::vector<std::string> found = Find(u"*.htm");

    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].substr(0, 3), listed[0]);
    EXPECT_EQ(found[1].substr(0, 3), listed[1]);
}

TEST_F(FileSearchTest, EachFileIsReturnedOnceAtTheFirstPatternItMatches) {
    MakeFile("a.htm");
    MakeFile("b.ASP");
    MakeFile("c.gif");
    MakeFile("README");

    // a.htm matches both '*.htm' and 'a*' and still appears once, and b.ASP matches '*.asp'
    // because matching ignores case; the results are sorted because the listing order varies.
    std::vector<std::string> found = Find(u"*.htm|a*|*.asp");
    std::sort(found.begin(), found.end());

    EXPECT_EQ(found, (std::vector<std::string>{"a.htm", "b.ASP"}));
}

TEST_F(FileSearchTest, EmptyPatternListMeansNamesWithADot) {
    MakeFile("a.htm");
    MakeFile("README");

    // The default '*.*' needs a literal dot, so README is left out.
    EXPECT_EQ(Find(u""), std::vector<std::string>{"a.htm"});
}

TEST_F(FileSearchTest, EmptyEntryInThePatternListMatchesNothing) {
    MakeFile("README");

    // The empty first entry matches nothing, and README fails '*.htm', so nothing is found.
    EXPECT_TRUE(Find(u"|*.htm").empty());
}

TEST_F(FileSearchTest, HiddenFilesAreFound) {
    MakeFile(".hidden.htm");
    MakeFile(".secret/page.htm");

    std::vector<std::string> found = Find(u"*.htm");
    std::sort(found.begin(), found.end());

    EXPECT_EQ(found, (std::vector<std::string>{".hidden.htm", ".secret/page.htm"}));
}

TEST_F(FileSearchTest, WithoutRecursionAMatchingFolderIsReturnedLikeAFile) {
    MakeFile("old.htm/inner.htm");
    MakeFile("new.htm");

    // Without recursion the folder 'old.htm' matches by name like a file; with recursion it is
    // entered and only its contents are returned.
    std::vector<std::string> flat = Find(u"*.htm", false);
    std::sort(flat.begin(), flat.end());
    EXPECT_EQ(flat, (std::vector<std::string>{"new.htm", "old.htm"}));

    std::vector<std::string> deep = Find(u"*.htm", true);
    std::sort(deep.begin(), deep.end());
    EXPECT_EQ(deep, (std::vector<std::string>{"new.htm", "old.htm/inner.htm"}));
}

TEST_F(FileSearchTest, StartFolderWithOrWithoutTrailingSeparatorGivesTheSamePaths) {
    MakeFile("a.htm");
    MakeFile("sub/b.htm");
    const std::string root = Root.string();
    const std::string separator(1, fs::path::preferred_separator);

    // With or without the separator, each result is the start folder, exactly one separator and
    // then the rest, never a doubled separator.
    const auto without = FindFiles(root, u"*.htm", true);
    const auto with = FindFiles(root + separator, u"*.htm", true);

    EXPECT_EQ(without, with);
    ASSERT_EQ(with.size(), 2u);
    for (const fs::path& found : with) {
        const std::string text = found.string();
        EXPECT_EQ(text.substr(0, root.size() + 1), root + separator);
        EXPECT_EQ(text.find(separator + separator), std::string::npos);
    }
}

TEST_F(FileSearchTest, EmptyStartFolderSearchesTheCurrentDirectory) {
    MakeFile("here.htm");
    const fs::path before = fs::current_path();
    fs::current_path(Root);

    const auto found = FindFiles({}, u"*.htm", false);

    // The working directory is restored before the asserts, because a failing ASSERT returns at
    // once and TearDown would then remove the current directory.
    fs::current_path(before);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].filename(), "here.htm");
}

TEST_F(FileSearchTest, NothingMatchingGivesAnEmptyResult) {
    MakeFile("image.gif");

    EXPECT_TRUE(Find(u"*.htm").empty());
    // A start folder that does not exist gives an empty result rather than an error.
    EXPECT_TRUE(FindFiles(Root / "missing", u"*.*", true).empty());
}

TEST_F(FileSearchTest, MalformedPatternAddsNothing) {
    MakeFile("a.htm");
    MakeFile("photo.jpg");

    // '[*' lacks its ']' and so matches nothing, photo.jpg included, while '*.htm' still works.
    EXPECT_EQ(Find(u"[*|*.htm"), std::vector<std::string>{"a.htm"});
}

TEST_F(FileSearchTest, LinksToFoldersAreNotFollowed) {
    MakeFile("site/a.htm");
    std::error_code error;
    // The link points back at Root, so following it would loop.
    fs::create_directory_symlink(Root, Root / "site" / "loop", error);
    // Creating a folder link can fail where the process lacks the right to do so; the test is then
    // skipped.
    if (error)
        GTEST_SKIP() << "cannot make a folder link here: " << error.message();

    EXPECT_EQ(Find(u"*.htm"), std::vector<std::string>{"site/a.htm"});
}

#ifndef _WIN32
TEST_F(FileSearchTest, EveryFolderThatCannotBeListedIsNamedWithItsError) {
    for (const char* file : {"top.htm", "open/a.htm", "closed/b.htm", "open/shut/c.htm"})
        MakeFile(file);
    for (const char* folder : {"closed", "open/shut"})
        fs::permissions(Root / folder, fs::perms::none);
    std::vector<veltran::UnreadableFolder> unreadable;
    std::vector<veltran::UnreadableFolder> startUnreadable;
    std::vector<fs::path> found;
    std::vector<fs::path> foundInStart;
    {
        veltran::test::ActingAsOrdinaryUser user;
        found = FindFiles(Root, u"*.htm", true, &unreadable);
        foundInStart = FindFiles(Root / "closed", u"*.htm", true, &startUnreadable);
    }
    for (const char* folder : {"closed", "open/shut"})
        fs::permissions(Root / folder, fs::perms::owner_all);

    EXPECT_EQ(found, (std::vector<fs::path>{Root / "top.htm", Root / "open" / "a.htm"}));
    ASSERT_EQ(unreadable.size(), 2u);
    // 'closed' lies one level down and 'open/shut' two, so breadth-first order names them in this
    // order whatever the listing order is; each Folder carries its trailing separator.
    EXPECT_EQ(unreadable[0].Folder, Root / "closed" / "");
    EXPECT_EQ(unreadable[1].Folder, Root / "open" / "shut" / "");
    for (const auto& folder : unreadable)
        EXPECT_EQ(folder.Error, std::errc::permission_denied);
    // Named directly, the folder is named too.
    EXPECT_TRUE(foundInStart.empty());
    ASSERT_EQ(startUnreadable.size(), 1u);
    EXPECT_EQ(startUnreadable[0].Folder, Root / "closed" / "");
}
#endif

} // namespace

#include "StripBom.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

struct StripCase {
    const char* name;
    std::string before;
    StripResult expected;
    std::string after;
};

TEST(StripBom, RemovesOnlyALeadingMarkAndNothingElse) {
    const StripCase cases[] = {
        {"MarkedPage", Bom + "<?php echo 1;", StripResult::Stripped, "<?php echo 1;"},
        {"MarkAlone", Bom, StripResult::Stripped, ""},
        {"TwoMarksLoseOne", Bom + Bom + "x", StripResult::Stripped, Bom + "x"},
        {"NoMark", "<?php", StripResult::NoMark, "<?php"},
        {"MarkCutShort", "\xEF\xBB", StripResult::NoMark, "\xEF\xBB"},
        {"Utf16Mark", "\xFF\xFEx\0", StripResult::NoMark, "\xFF\xFEx\0"},
        {"MarkNotAtStart", "x" + Bom, StripResult::NoMark, "x" + Bom},
        {"Empty", "", StripResult::NoMark, ""},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.Write("page.php", c.before);
        EXPECT_EQ(StripBom(tree.Text("page.php"), false).Result, c.expected);
        EXPECT_EQ(tree.Read("page.php"), c.after);
        EXPECT_EQ(std::distance(fs::directory_iterator(tree.Root()), fs::directory_iterator()), 1)
            << "only the file itself remains";
    }
}

TEST(StripBom, KeepsPermissionsAndTheOldFileAsBackup) {
    TempTree tree;
    tree.Write("page.php", Bom + "body");
    fs::permissions(tree.Path("page.php"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    tree.Write("page.php.bak", "an older backup");
    const auto oldTime = fs::last_write_time(tree.Path("page.php"));

    EXPECT_EQ(StripBom(tree.Text("page.php"), true).Result, StripResult::Stripped);
    EXPECT_EQ(tree.Read("page.php"), "body");
    EXPECT_EQ(fs::status(tree.Path("page.php")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(tree.Read("page.php.bak"), Bom + "body");
    EXPECT_EQ(fs::last_write_time(tree.Path("page.php.bak")), oldTime);
}

#ifndef _WIN32
TEST(StripBom, KeepsTheOwnerOfAnotherUsersFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a file away to test this";
    TempTree tree;
    tree.Write("page.php", Bom + "body");
    ASSERT_EQ(::chown(tree.Path("page.php").c_str(), 4321, 4322), 0);
    EXPECT_EQ(StripBom(tree.Text("page.php"), false).Result, StripResult::Stripped);
    struct stat status {};
    ASSERT_EQ(::stat(tree.Path("page.php").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4322u);
    EXPECT_EQ(tree.Read("page.php"), "body");
}
#endif

TEST(StripBom, MissingFileFailsWithItsReason) {
    TempTree tree;
    const StripOutcome outcome = StripBom(tree.Text("gone.php"), false);
    EXPECT_EQ(outcome.Result, StripResult::Failed);
    EXPECT_EQ(outcome.Error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(outcome.Reason(), "去除BOM失败（" + outcome.Error.message() + "）");
    EXPECT_TRUE(fs::is_empty(tree.Root()));
}

TEST(StripBom, NameAtTheFileSystemLimitIsStripped) {
    TempTree tree;
    const std::string name = std::string(251, 'n') + ".php";
    tree.Write(name, Bom + "long");
    EXPECT_EQ(StripBom(tree.Text(name), false).Result, StripResult::Stripped);
    EXPECT_EQ(tree.Read(name), "long");
}

#ifndef _WIN32
TEST(RunStripBom, StripsAFileReachedThroughALinkOnceAndKeepsTheLink) {
    TempTree tree;
    tree.Write("a.php", Bom + Bom + "x");
    fs::create_symlink(tree.Path("a.php"), tree.Path("link.php"));
    tree.Write("c.php", Bom + "c");
    const StripRunResult run = RunStripBom(
        {tree.Text("link.php"), tree.Text("a.php"), tree.Text("a.php"), tree.Text("c.php")}, false);
    ASSERT_EQ(run.Outcomes.size(), 4u);
    EXPECT_EQ(run.Outcomes[1].Result, StripResult::AlreadyDone);
    EXPECT_EQ(run.Outcomes[2].Result, StripResult::AlreadyDone);
    EXPECT_EQ(run.CountOf(StripResult::Stripped), 2u);
    EXPECT_EQ(tree.Read("a.php"), Bom + "x");
    EXPECT_TRUE(fs::is_symlink(tree.Path("link.php")));
    EXPECT_EQ(tree.Read("c.php"), "c");
}
#endif

} // namespace

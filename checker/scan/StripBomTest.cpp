/*
 * Checks StripBom and RunStripBom on real files, each case in a fresh TempTree: which leading
 * bytes count as the mark, and what the replacement keeps (content, permission bits, owner, group,
 * extended attributes and ACL, set-id and sticky bits, the old file as backup). It also checks
 * what a failure or a concurrent write leaves behind. The WriteSteps tests install a platform
 * write observer that sees each Prepared, Flushed and Renamed step, either to write into a file
 * mid-run or to record the order of the steps; TearDown removes it again. Tests that change a user
 * or an owner skip unless run as the superuser.
 */
#include "StripBom.h"
#include "CopyRun.h"
#include "PlatformFile.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

// One table row: the file's bytes before, the result StripBom must report, and the bytes it must
// leave.
struct StripCase {
    const char* name;
    std::string before;
    StripResult expected;
    std::string after;
};

TEST(StripBom, RemovesOnlyALeadingMarkAndNothingElse) {
    // Only the three bytes EF BB BF at offset zero count: a second mark after the first stays, two
    // of the three bytes or a UTF-16 mark give NoMark, and an empty file gives NoMark and stays
    // empty.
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
        // A fresh tree for each row, so the folder count below sees only this row's file.
        TempTree tree;
        tree.Write("page.php", c.before);
        EXPECT_EQ(StripBom(tree.Text("page.php"), false).Result, c.expected);
        EXPECT_EQ(tree.Read("page.php"), c.after);
        // With keepBackup false, a count of one means that neither a temporary file nor a backup
        // was left beside the page.
        EXPECT_EQ(std::distance(fs::directory_iterator(tree.Root()), fs::directory_iterator()), 1)
            << "only the file itself remains";
    }
}

TEST(StripBom, KeepsPermissionsAndTheOldFileAsBackup) {
    TempTree tree;
    tree.Write("page.php", Bom + "body");
    // Owner read and write plus group read (0640): the stripped file must end with exactly these
    // bits.
    fs::permissions(tree.Path("page.php"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A backup already exists; the strip must replace it with the file it read.
    tree.Write("page.php.bak", "an older backup");
    // The backup is the read file itself, kept by a hard link, so its modification time must equal
    // this one.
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
    // Ids other than the running superuser's, so the file only ends up with them if the owner is
    // carried over to the new file.
    ASSERT_EQ(::chown(tree.Path("page.php").c_str(), 4321, 4322), 0);
    EXPECT_EQ(StripBom(tree.Text("page.php"), false).Result, StripResult::Stripped);
    struct stat status {};
    ASSERT_EQ(::stat(tree.Path("page.php").c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4321u);
    EXPECT_EQ(status.st_gid, 4322u);
    EXPECT_EQ(tree.Read("page.php"), "body");
}
#endif

#ifndef _WIN32
// The ACL as the kernel keeps it in system.posix_acl_access: user 4321 may read and write.
std::string AclGivingUserReadWrite(unsigned user) {
    std::string acl("\x02\0\0\0", 4);
    // Each entry is eight bytes, low byte first: a 16-bit tag, a 16-bit permission set and a
    // 32-bit id, appended after the header.
    const auto entry = [&acl](unsigned tag, unsigned perm, unsigned id) {
        const unsigned char bytes[8] = {
            static_cast<unsigned char>(tag),      static_cast<unsigned char>(tag >> 8),
            static_cast<unsigned char>(perm),     static_cast<unsigned char>(perm >> 8),
            static_cast<unsigned char>(id),       static_cast<unsigned char>(id >> 8),
            static_cast<unsigned char>(id >> 16), static_cast<unsigned char>(id >> 24)};
        acl.append(reinterpret_cast<const char*>(bytes), 8);
    };
    const unsigned none = 0xFFFFFFFFu;
    entry(0x01, 6, none); // owner
    entry(0x02, 6, user); // the named user
    entry(0x04, 4, none); // owning group
    entry(0x10, 6, none); // mask
    entry(0x20, 4, none); // others
    return acl;
}

std::string AttributeOf(const fs::path& file, const char* name) {
    char value[256];
    // A missing attribute, or one longer than the 256-byte buffer, makes getxattr return a
    // negative size; it is reported as "(none)" so that the comparison fails readably.
    const ssize_t size = ::getxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

TEST(StripBom, KeepsExtendedAttributesAndTheAcl) {
    TempTree tree;
    const fs::path page = tree.Write("page.php", Bom + "body");
    const std::string acl = AclGivingUserReadWrite(4321);
    // The file system may refuse either attribute; the test then skips rather than fails.
    if (::setxattr(page.c_str(), "user.note", "keep", 4, 0) != 0 ||
        ::setxattr(page.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no attributes or ACLs here";
    // Read after the ACL was set, because setting it can change the group bits of the mode.
    const auto modeBefore = fs::status(page).permissions();

    EXPECT_EQ(StripBom(tree.Text("page.php"), false).Result, StripResult::Stripped);
    EXPECT_EQ(tree.Read("page.php"), "body");
    EXPECT_EQ(AttributeOf(page, "user.note"), "keep");
    EXPECT_EQ(AttributeOf(page, "system.posix_acl_access"), acl);
    EXPECT_EQ(fs::status(page).permissions(), modeBefore) << "the mask stays the group's bits";
}

TEST(StripBom, KeepsSetIdAndStickyBits) {
    // Set-user-id, set-group-id, sticky, and both set-ids together, each on its own fresh file.
    for (const mode_t mode : {04755u, 02755u, 01644u, 06750u}) {
        SCOPED_TRACE(mode);
        TempTree tree;
        const fs::path page = tree.Write("run.php", Bom + "x");
        ASSERT_EQ(::chmod(page.c_str(), mode), 0);
        EXPECT_EQ(StripBom(tree.Text("run.php"), false).Result, StripResult::Stripped);
        struct stat status {};
        ASSERT_EQ(::stat(page.c_str(), &status), 0);
        // Masking with 07777 drops the file-type bits and keeps the permission and special bits.
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
}

// Strips the file as another user with the given groups, in a child process: its exit status
// is the StripResult.
int StripAs(uid_t user, std::vector<gid_t> groups, const PathText& file) {
    // A child process, so that dropping to another user leaves the test process unchanged.
    const pid_t child = ::fork();
    if (child == 0) {
        // Groups first, then the group id, then the user id: once the user id is no longer root,
        // the others can no longer be changed.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(user, user, user) != 0 ||
            ::setresuid(user, user, user) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(StripBom(file, false).Result));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exit code 100 (identities not set) and -1 (child did not exit normally) both lie outside the
    // eight StripResult values 0 to 7, so neither is mistaken for a result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StripBom, KeepsTheGroupWhereTheUserMaySetItAndNeverGivesAwayTheOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make other users' files to test this";
    TempTree tree;
    // Full permissions on the root, so the unprivileged child can create its temporary file beside
    // the pages.
    fs::permissions(tree.Root(), fs::perms::all);
    const fs::path other = tree.Write("other.php", Bom + "theirs");
    const fs::path own = tree.Write("own.php", Bom + "mine");
    // Both files are in group 3000, which user 2002 holds only as a supplementary group; 2001 owns
    // the first file and 2002 the second.
    ASSERT_EQ(::chown(other.c_str(), 2001, 3000), 0);
    ASSERT_EQ(::chown(own.c_str(), 2002, 3000), 0);
    // Group-writable, so user 2002 may write it through group 3000.
    ASSERT_EQ(::chmod(other.c_str(), 0664), 0);

    // A member of the file's group who is not its owner: the file stays as it was.
    EXPECT_EQ(StripAs(2002, {3000}, tree.Text("other.php")),
              static_cast<int>(StripResult::OwnerNotKept));
    // A file newly made by 2002 cannot be given to 2001, so the strip reports OwnerNotKept and the
    // original keeps its owner, group and mark.
    struct stat status {};
    ASSERT_EQ(::stat(other.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 2001u);
    EXPECT_EQ(status.st_gid, 3000u);
    EXPECT_EQ(tree.Read("other.php"), Bom + "theirs");

    // The owner, in the file's group but not as the main one: the group comes through.
    EXPECT_EQ(StripAs(2002, {3000}, tree.Text("own.php")), static_cast<int>(StripResult::Stripped));
    // The child's main group is 2002, but as a member of 3000 the owner may set that group on the
    // new file, so the file ends with group 3000.
    ASSERT_EQ(::stat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 2002u);
    EXPECT_EQ(status.st_gid, 3000u);
    EXPECT_EQ(tree.Read("own.php"), "mine");
}

class WriteSteps : public ::testing::Test {
  protected:
    // Removes the observer even when a test fails midway, so later tests run without it.
    void TearDown() override { platform::SetWriteObserver(nullptr); }
};

TEST_F(WriteSteps, AFileWrittenToAfterItWasReadIsLeftAsItIs) {
    TempTree tree;
    tree.Write("log.txt", Bom + "line 1\n");
    tree.Write("other.txt", Bom + "other");
    // At the Prepared step for log.txt, after it was read and before its rename, a line is
    // appended, as a concurrent writer would do.
    platform::SetWriteObserver([&](platform::WriteStep step, const fs::path& name) {
        if (step == platform::WriteStep::Prepared && name == tree.Path("log.txt"))
            std::ofstream(name, std::ios::app) << "line 2\n";
    });
    const StripRunResult run = RunStripBom({tree.Text("log.txt"), tree.Text("other.txt")}, true);
    ASSERT_EQ(run.Outcomes.size(), 2u);
    // The first file counts as failed, keeps both lines and its mark, and gets no backup; the run
    // still strips the second file.
    EXPECT_EQ(run.Outcomes[0].Result, StripResult::ChangedMeanwhile);
    EXPECT_TRUE(run.Outcomes[0].Failed());
    EXPECT_EQ(tree.Read("log.txt"), Bom + "line 1\nline 2\n");
    EXPECT_FALSE(fs::exists(tree.Path("log.txt.bak"))) << "no backup of a file left alone";
    EXPECT_EQ(run.Outcomes[1].Result, StripResult::Stripped);
    EXPECT_EQ(tree.Read("other.txt"), "other");
}

// The strip and the copy alike: a rename only after a flush of its file, one flush for a
// group of files, and no temporary file with a name while it is written.
TEST_F(WriteSteps, EveryFileIsFlushedBeforeItsRenameWithOneFlushForManyFiles) {
    // The same checks run on the strip and on the copy, each with a fresh tree of 100 marked
    // pages.
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "strip");
        TempTree tree;
        tree.MakeFolder("out");
        std::vector<PathText> files;
        for (int i = 0; i < 100; ++i) {
            const std::string name = "site/p" + std::to_string(i) + ".php";
            tree.Write(name, Bom + name);
            files.push_back(tree.Text(name));
        }
        std::vector<std::pair<platform::WriteStep, fs::path>> steps;
        std::vector<std::string> namedTemporaries;
        // Records every step in order and, at each one, looks in both folders for any file bearing
        // this program's temporary name.
        platform::SetWriteObserver([&](platform::WriteStep step, const fs::path& name) {
            steps.emplace_back(step, name);
            // Until it takes its name the new file has none where the system allows it.
            for (const char* folder : {"site", "out"})
                for (const fs::directory_entry& entry : fs::directory_iterator(tree.Path(folder)))
                    if (platform::IsTemporaryName(entry.path()))
                        namedTemporaries.push_back(entry.path().string());
        });
        if (copy)
            EXPECT_EQ(RunCopy({files, tree.Text("site") + Separator, tree.Text("out") + Separator})
                          .FailedCount(),
                      0u);
        else
            EXPECT_EQ(RunStripBom(files, false).CountOf(StripResult::Stripped), 100u);
        platform::SetWriteObserver(nullptr);

        // prepared holds each temporary file announced so far, and every flush counts all of them
        // as flushed, so a rename passes only if some flush came after its Prepared step.
        std::set<fs::path> prepared, flushed;
        std::size_t flushes = 0, renames = 0;
        for (const auto& [step, name] : steps) {
            switch (step) {
            case platform::WriteStep::Prepared:
                prepared.insert(name);
                break;
            case platform::WriteStep::Flushed:
                ++flushes;
                flushed.insert(prepared.begin(), prepared.end());
                break;
            case platform::WriteStep::Renamed:
                ++renames;
                EXPECT_TRUE(flushed.contains(name)) << name << " renamed before its flush";
                break;
            }
        }
        EXPECT_EQ(renames, 100u);
        // With FilesPerFlush at 64, the 100 files form one group of 64 and one of 36: two flushes,
        // not 100.
        EXPECT_EQ(flushes, 2u) << "one flush for each group of files";
        EXPECT_TRUE(namedTemporaries.empty()) << namedTemporaries.front();
    }
}
#endif

TEST(StripBom, MissingFileFailsWithItsReason) {
    TempTree tree;
    // gone.php was never written, so opening it fails.
    const StripOutcome outcome = StripBom(tree.Text("gone.php"), false);
    EXPECT_EQ(outcome.Result, StripResult::Failed);
    EXPECT_EQ(outcome.Error, std::errc::no_such_file_or_directory);
    // Reason is a fixed UTF-8 text with the system's message for the error inside full-width
    // parentheses.
    EXPECT_EQ(outcome.Reason(), "去除BOM失败（" + outcome.Error.message() + "）");
    EXPECT_TRUE(outcome.Failed());
    // Nothing was created: no temporary file stays after a failed read.
    EXPECT_TRUE(fs::is_empty(tree.Root()));
}

TEST(StripBom, NameAtTheFileSystemLimitIsStripped) {
    TempTree tree;
    // 251 characters plus ".php" make 255, the usual limit for one name; keepBackup is false, so
    // no longer ".bak" name is needed.
    const std::string name = std::string(251, 'n') + ".php";
    tree.Write(name, Bom + "long");
    EXPECT_EQ(StripBom(tree.Text(name), false).Result, StripResult::Stripped);
    EXPECT_EQ(tree.Read(name), "long");
}

#ifndef _WIN32
TEST(RunStripBom, StripsAFileReachedThroughALinkOnceAndKeepsTheLink) {
    TempTree tree;
    // Two marks, so that a second strip would show: it would remove the remaining one too.
    tree.Write("a.php", Bom + Bom + "x");
    fs::create_symlink(tree.Path("a.php"), tree.Path("link.php"));
    tree.Write("c.php", Bom + "c");
    // The link comes first, so the strip goes through it to a.php; both later a.php entries lead
    // to the same file and are AlreadyDone.
    const StripRunResult run = RunStripBom(
        {tree.Text("link.php"), tree.Text("a.php"), tree.Text("a.php"), tree.Text("c.php")}, false);
    ASSERT_EQ(run.Outcomes.size(), 4u);
    EXPECT_EQ(run.Outcomes[1].Result, StripResult::AlreadyDone);
    EXPECT_EQ(run.Outcomes[2].Result, StripResult::AlreadyDone);
    // Stripped twice: once through the link and once for c.php.
    EXPECT_EQ(run.CountOf(StripResult::Stripped), 2u);
    EXPECT_EQ(tree.Read("a.php"), Bom + "x");
    // The rename replaced the file that the link leads to, not the link itself.
    EXPECT_TRUE(fs::is_symlink(tree.Path("link.php")));
    EXPECT_EQ(tree.Read("c.php"), "c");
}
#endif

} // namespace

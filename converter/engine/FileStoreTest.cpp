/*
 * Tests the file store under ConvertFile, which rewrites a file in a new encoding. Each test fills
 * a TempFolder, often with the GB bytes, then converts, copies, stamps or backs up a file and
 * checks the bytes, the names left in the folder, timestamps, file identity, permissions and
 * extended attributes. FileStamp values from StampOf or ReadFileContent record the file that was
 * read, and KeepBackup and ReplaceFileContent refuse to act once the name reaches something else.
 * The tests guarded by _WIN32 use inode numbers, extended attributes, the setfacl and setfattr
 * tools, or root to run the conversion as another user.
 */
#include "FileStore.h"

#include "FileConversion.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#endif

namespace veltran {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const std::string Gb = "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"; // 中文测试
const std::string Utf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95";

// Options with no backup; the tests then expect only the converted name to remain.
const ConversionOptions GbToUtf8{.Source = EncGb, .Target = EncUtf8};
// With KeepBackup the tests expect the old content under the name plus ".bak" and nothing else in
// the folder.
const ConversionOptions GbToUtf8WithBackup{.Source = EncGb, .Target = EncUtf8, .KeepBackup = true};

// Used to age a file so the tests can tell a kept timestamp from one set at the time of
// conversion.
void SetModified(const fs::path& file, fs::file_time_type when) {
    fs::last_write_time(file, when);
}

#ifndef _WIN32
// Checks that the backup is the original inode, not a copy, and that the converted content is a
// new inode written under the old name.
TEST(FileStore, BackupIsTheOriginalFileItselfWithItsTimestamps) {
    TempFolder folder;
    const fs::path file = folder / "index.htm";
    WriteBytes(file, Gb);
    // A year back, so a timestamp that was kept cannot equal one set during the test.
    const auto lastYear = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    SetModified(file, lastYear);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    ASSERT_TRUE(ConvertFile(file, GbToUtf8WithBackup).Ok());

    struct stat backup {};
    ASSERT_EQ(::stat((folder / "index.htm.bak").c_str(), &backup), 0);
    EXPECT_EQ(backup.st_ino, before.st_ino) << "a link to the original, not a copy";
    // One link means the page name no longer reaches this inode: the new content went to a
    // separate file.
    EXPECT_EQ(backup.st_nlink, 1u) << "the new content is another file";
    EXPECT_EQ(fs::last_write_time(folder / "index.htm.bak"), lastYear);
    EXPECT_EQ(ReadBytes(folder / "index.htm.bak"), Gb);
    EXPECT_EQ(ReadBytes(file), Utf8);
    // No temporary name may outlive a successful conversion.
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"index.htm", "index.htm.bak"}));
}
#endif

TEST(FileStore, BackupThatAlreadyIsTheFileLeavesNoTemporaryName) {
    // So a run stopped between the backup and the rename leaves the folder.
    TempFolder folder;
    const fs::path file = folder / "index.htm";
    WriteBytes(file, Gb);
    // Links the backup name to the page before converting, so the backup already is the file about
    // to be replaced.
    fs::create_hard_link(file, folder / "index.htm.bak");
    ASSERT_TRUE(ConvertFile(file, GbToUtf8WithBackup).Ok());
    // The linked backup still holds the old bytes, and no second backup or temporary name was
    // made.
    EXPECT_EQ(ReadBytes(folder / "index.htm.bak"), Gb);
    EXPECT_EQ(ReadBytes(file), Utf8);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"index.htm", "index.htm.bak"}));
}

// CopyKeepingTimes reports success as false and refusal as true, as the two assertions show.
TEST(FileStore, CopyForFileSystemsWithoutLinksKeepsContentBitsAndTimes) {
    TempFolder folder;
    const fs::path original = folder / "page.htm";
    WriteBytes(original, Gb);
    // Owner read-write and group read only, so a copy made with default permissions would differ.
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(original, perms);
    const auto lastYear = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    SetModified(original, lastYear);

    FileStamp copied;
    ASSERT_FALSE(CopyKeepingTimes(original, folder / "copy", copied));
    EXPECT_EQ(ReadBytes(folder / "copy"), Gb);
    EXPECT_EQ(fs::last_write_time(folder / "copy"), lastYear);
    EXPECT_EQ(fs::status(folder / "copy").permissions(), perms);
    // The stamp names the source that was copied, not the new copy.
    EXPECT_EQ(copied.Identity, IdentityOf(original));
    EXPECT_TRUE(CopyKeepingTimes(original, folder / "copy", copied))
        << "never onto an existing name";
}

// KeepBackup is given the stamp taken at read time and must compare it with what the name reaches
// now.
TEST(FileStore, BackupIsMadeOnlyOfTheFileThatWasRead) {
    // Another run put its new content under the name after this one read the file: a
    // backup of what the name reaches now would replace the original.
    TempFolder folder;
    const fs::path page = folder / "page.htm";
    const fs::path backup = folder / "page.htm.bak";
    WriteBytes(backup, "older backup");
    WriteBytes(page, Gb);
    FileStamp read;
    // StampOf, like CopyKeepingTimes, returns false when it succeeds.
    ASSERT_FALSE(StampOf(page, read));
    WriteBytes(folder / "other", "another run's output");
    // The rename puts a different inode under the name after the stamp was taken.
    fs::rename(folder / "other", page);

    // A mismatched stamp leaves the older backup untouched and adds no names.
    EXPECT_EQ(KeepBackup(page, read), FailureReason::ChangedDuringConversion);
    EXPECT_EQ(ReadBytes(backup), "older backup");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"page.htm", "page.htm.bak"}));

    // A fresh stamp of the current file matches, so the backup is then made as a link to that
    // file.
    ASSERT_FALSE(StampOf(page, read));
    EXPECT_EQ(KeepBackup(page, read), FailureReason::None);
    EXPECT_EQ(IdentityOf(backup), IdentityOf(page));
}

#ifndef _WIN32
// Every extended attribute of the file (its access control list among them), by name.
std::map<std::string, std::string> AttributesOf(const fs::path& file) {
    std::map<std::string, std::string> attributes;
    // 64 KiB per list and per value; a larger list makes the call fail and counts as no
    // attributes.
    std::string names(65536, '\0');
    const ssize_t size = ::listxattr(file.c_str(), names.data(), names.size());
    // A failed call gives a negative size, which empties the list instead of resizing to a huge
    // length.
    names.resize(size < 0 ? 0 : static_cast<size_t>(size));
    // The names come NUL-separated; each step moves just past the NUL that ends the current name.
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        std::string value(65536, '\0');
        const ssize_t length = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
        // A value that cannot be read is stored as empty, so the name still shows in the map.
        value.resize(length < 0 ? 0 : static_cast<size_t>(length));
        attributes[name] = value;
    }
    return attributes;
}

bool RunCommand(const std::string& command) {
    // Error output is discarded; only an exit status of zero counts as success.
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// Converting must carry the extended attributes, the access control list among them, and the mode
// over to the new content.
TEST(FileStore, NewFileKeepsEveryAttributeAndAccessControlList) {
    TempFolder folder;
    const fs::path page = folder / "p.htm";
    WriteBytes(page, Gb);
    // A failure here means the file system or system lacks access control lists, so the test is
    // skipped instead of failed.
    if (!RunCommand("setfacl -m u:4321:rw " + page.string())) {
        GTEST_SKIP() << "no access control lists here (setfacl from the acl package)";
    }
    ASSERT_TRUE(RunCommand("setfattr -n user.note -v keep " + page.string()));
    const auto attributes = AttributesOf(page);
    // The list must be stored as an extended attribute, or the comparison below would not cover
    // it.
    ASSERT_TRUE(attributes.contains("system.posix_acl_access"));
    const fs::perms mode = fs::status(page).permissions();

    ASSERT_EQ(ConvertFile(page, GbToUtf8WithBackup).Reason, FailureReason::None);
    EXPECT_EQ(ReadBytes(page), Utf8);
    EXPECT_EQ(AttributesOf(page), attributes) << "user 4321 keeps rw, the mask stays rw";
    EXPECT_EQ(fs::status(page).permissions(), mode);

    // A file without a list of its own does not take the folder's default list.
    const fs::path plain = folder / "plain.htm";
    WriteBytes(plain, Gb);
    // A default list on the folder would be inherited by any new file made in it.
    ASSERT_TRUE(RunCommand("setfacl -d -m u:4321:r " + folder.Path().string()));
    ASSERT_EQ(ConvertFile(plain, GbToUtf8).Reason, FailureReason::None);
    // The converted plain file must end with no attributes, so the inherited default list has to
    // be removed from the new content.
    EXPECT_EQ(AttributesOf(plain), (std::map<std::string, std::string>{}));
}

// As root, gives each file an owner, group or attribute, then converts as user 2002; the expected
// reason says whether the new content can carry them, and every failure must leave the file
// exactly as it was.
TEST(FileStore, FileWhoseOwnerOrAttributesCannotBeKeptIsNotConverted) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the files other owners";
    }
    // The runner is user 2002 (group 2002), a member of group 3000 unless said otherwise.
    struct Case {
        const char* name;
        uid_t fileUid;
        gid_t fileGid;
        std::vector<unsigned> runnerGroups;
        bool capability; // an attribute only a privileged user may set
        FailureReason expected;
    };
    const Case cases[] = {
        {"another owner, shared group", 2001, 3000, {3000}, false, FailureReason::CannotKeepOwner},
        {"own file, a group the runner is in", 2002, 3000, {3000}, false, FailureReason::None},
        {"own file, a group the runner is not in",
         2002,
         4000,
         {},
         false,
         FailureReason::CannotKeepOwner},
        {"own file, an attribute the runner may not set",
         2002,
         2002,
         {},
         true,
         FailureReason::CannotKeepAttributes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // The folder is made by root; opening it to all lets the unprivileged runner create names
        // in it.
        fs::permissions(folder.Path(), fs::perms::all);
        const fs::path page = folder / "p.htm";
        WriteBytes(page, Gb);
        ASSERT_EQ(::chown(page.c_str(), c.fileUid, c.fileGid), 0);
        // Group-writable, so in the shared-group case the runner can write the file but still
        // cannot make a new file owned by user 2001.
        ASSERT_EQ(::chmod(page.c_str(), 0664), 0);
        if (c.capability) {
            // Version 2 capabilities: CAP_NET_BIND_SERVICE permitted.
            const unsigned char value[20] = {0, 0, 0, 2, 0, 4};
            ASSERT_EQ(::setxattr(page.c_str(), "security.capability", value, sizeof value, 0), 0);
        }
        const auto attributes = AttributesOf(page);

        // The reason is passed back as an int from the call run under the other user.
        const int reason = test::RunAsUser(2002, 2002, c.runnerGroups, [&] {
            return static_cast<int>(ConvertFile(page, GbToUtf8).Reason);
        });
        EXPECT_EQ(reason, static_cast<int>(c.expected));
        struct stat after {};
        ASSERT_EQ(::stat(page.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.fileUid);
        EXPECT_EQ(after.st_gid, c.fileGid);
        // Owner, group and the low twelve mode bits must be unchanged whether or not the
        // conversion happened.
        EXPECT_EQ(after.st_mode & 07777, 0664u);
        EXPECT_EQ(AttributesOf(page), attributes);
        // Only a conversion that succeeded may change the bytes.
        EXPECT_EQ(ReadBytes(page), c.expected == FailureReason::None ? Utf8 : Gb);
        // A refused conversion leaves no temporary name or backup behind.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"p.htm"});
    }
}
#endif

// Checks that the temporary names used for the new content and the backup do not push a name over
// the limit.
TEST(FileStore, NamesUpToTheFileSystemLimitConvert) {
    // 85 Chinese characters are 255 bytes in UTF-8, the usual limit of one name.
    std::string longest;
    for (int i = 0; i < 85; ++i) {
        longest += "\xE4\xB8\xAD";
    }
    // 246 bytes are 82 whole three-byte characters, so the cut stays valid UTF-8; adding ".bak"
    // reaches 255 bytes exactly.
    const std::string withRoomForBak = longest.substr(0, 246) + ".html"; // 251 bytes
    struct Case {
        std::string name;
        const ConversionOptions& options;
    };
    const std::vector<Case> cases{{longest, GbToUtf8}, {withRoomForBak, GbToUtf8WithBackup}};
    for (const auto& c : cases) {
        TempFolder folder;
        WriteBytes(folder / c.name, Gb);
        EXPECT_TRUE(ConvertFile(folder / c.name, c.options).Ok()) << c.name.size();
        EXPECT_EQ(ReadBytes(folder / c.name), Utf8);
        // Two names with a backup, one without.
        EXPECT_EQ(folder.Names().size(), c.options.KeepBackup ? 2u : 1u);
    }
}

// ReplaceFileContent given the stamp of the earlier read must refuse after each kind of change,
// and must touch neither the file nor the older backup.
TEST(FileStore, FileChangedAfterTheReadIsLeftAsItIsAndFails) {
    struct Case {
        const char* name;
        void (*change)(const fs::path&);
    };
    const std::vector<Case> cases{
        {"appended", [](const fs::path& file) { WriteBytes(file, Gb + "appended"); }},
        {"rewritten in place, same size, later time",
         [](const fs::path& file) {
             // Same size as the original, so only the time or identity can show the change.
             WriteBytes(file, std::string(Gb.size(), 'x'));
             // Five seconds on, so the change shows even where timestamps are coarse.
             SetModified(file, fs::last_write_time(file) + std::chrono::seconds(5));
         }},
        {"replaced by another file", [](const fs::path& file) {
             WriteBytes(file.parent_path() / "other", Gb);
             // Same bytes and same time as the file read, so only its identity differs.
             SetModified(file.parent_path() / "other", fs::last_write_time(file));
             fs::rename(file.parent_path() / "other", file);
         }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "app.log";
        WriteBytes(file, Gb);
        WriteBytes(folder / "app.log.bak", "older backup");
        const FileContent read = ReadFileContent(file);
        ASSERT_EQ(read.Reason, FailureReason::None);
        c.change(file);
        const std::string changed = ReadBytes(file);

        EXPECT_EQ(ReplaceFileContent(file, Utf8, true, read.Stamp),
                  FailureReason::ChangedDuringConversion);
        // The changed content under the name is kept as it is, not overwritten.
        EXPECT_EQ(ReadBytes(file), changed);
        EXPECT_EQ(ReadBytes(folder / "app.log.bak"), "older backup");
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"app.log", "app.log.bak"}));
    }
}

// TemporaryName gives a 17-byte name in the same folder; the cases show that IsTemporaryName
// accepts ".veltran-" followed by exactly eight lowercase hex digits, plus the older
// ".NAME.veltran-DIGITS.tmp" and ".NAME.backup-DIGITS.tmp" forms.
TEST(FileStore, TemporaryNamesAreShortAndRecognised) {
    TempFolder folder;
    const fs::path name = TemporaryName(folder.Path());
    EXPECT_EQ(name.parent_path(), folder.Path());
    EXPECT_EQ(name.filename().string().size(), 17u);
    const std::vector<std::pair<std::string, bool>> cases{
        {name.filename().string(), true},
        {".veltran-0123abcd", true},
        {".index.htm.veltran-123456789.tmp", true}, // left by earlier versions
        {".index.htm.backup-7.tmp", true},
        {".veltran-0123abc", false},
        {".veltran-0123ABCD", false},
        {"veltran-0123abcd", false},
        {".veltran-0123abcd.htm", false},
        {".notes.backup-x.tmp", false},
        {".backup-1.tmp", false},
        {"index.htm", false},
    };
    for (const auto& [text, expected] : cases) {
        // Any other length, uppercase digits, a missing leading dot, an extra suffix, a non-digit
        // count or a missing name is rejected.
        EXPECT_EQ(IsTemporaryName(folder / text), expected) << text;
    }
}

} // namespace
} // namespace veltran

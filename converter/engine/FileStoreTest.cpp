#include "FileStore.h"

#include "FileConversion.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace veltran {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const std::string Gb = "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"; // 中文测试
const std::string Utf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95";

const ConversionOptions GbToUtf8{.Source = EncGb, .Target = EncUtf8};
const ConversionOptions GbToUtf8WithBackup{.Source = EncGb, .Target = EncUtf8, .KeepBackup = true};

void SetModified(const fs::path& file, fs::file_time_type when) {
    fs::last_write_time(file, when);
}

#ifndef _WIN32
TEST(FileStore, BackupIsTheOriginalFileItselfWithItsTimestamps) {
    TempFolder folder;
    const fs::path file = folder / "index.htm";
    WriteBytes(file, Gb);
    const auto lastYear = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    SetModified(file, lastYear);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    ASSERT_TRUE(ConvertFile(file, GbToUtf8WithBackup).Ok());

    struct stat backup {};
    ASSERT_EQ(::stat((folder / "index.htm.bak").c_str(), &backup), 0);
    EXPECT_EQ(backup.st_ino, before.st_ino) << "a link to the original, not a copy";
    EXPECT_EQ(backup.st_nlink, 1u) << "the new content is another file";
    EXPECT_EQ(fs::last_write_time(folder / "index.htm.bak"), lastYear);
    EXPECT_EQ(ReadBytes(folder / "index.htm.bak"), Gb);
    EXPECT_EQ(ReadBytes(file), Utf8);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"index.htm", "index.htm.bak"}));
}
#endif

TEST(FileStore, BackupThatAlreadyIsTheFileLeavesNoTemporaryName) {
    // So a run stopped between the backup and the rename leaves the folder.
    TempFolder folder;
    const fs::path file = folder / "index.htm";
    WriteBytes(file, Gb);
    fs::create_hard_link(file, folder / "index.htm.bak");
    ASSERT_TRUE(ConvertFile(file, GbToUtf8WithBackup).Ok());
    EXPECT_EQ(ReadBytes(folder / "index.htm.bak"), Gb);
    EXPECT_EQ(ReadBytes(file), Utf8);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"index.htm", "index.htm.bak"}));
}

TEST(FileStore, CopyForFileSystemsWithoutLinksKeepsContentBitsAndTimes) {
    TempFolder folder;
    const fs::path original = folder / "page.htm";
    WriteBytes(original, Gb);
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(original, perms);
    const auto lastYear = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    SetModified(original, lastYear);

    FileStamp copied;
    ASSERT_FALSE(CopyKeepingTimes(original, folder / "copy", copied));
    EXPECT_EQ(ReadBytes(folder / "copy"), Gb);
    EXPECT_EQ(fs::last_write_time(folder / "copy"), lastYear);
    EXPECT_EQ(fs::status(folder / "copy").permissions(), perms);
    EXPECT_EQ(copied.Identity, IdentityOf(original));
    EXPECT_TRUE(CopyKeepingTimes(original, folder / "copy", copied))
        << "never onto an existing name";
}

TEST(FileStore, BackupIsMadeOnlyOfTheFileThatWasRead) {
    // Another run put its new content under the name after this one read the file: a
    // backup of what the name reaches now would replace the original.
    TempFolder folder;
    const fs::path page = folder / "page.htm";
    const fs::path backup = folder / "page.htm.bak";
    WriteBytes(backup, "older backup");
    WriteBytes(page, Gb);
    FileStamp read;
    ASSERT_FALSE(StampOf(page, read));
    WriteBytes(folder / "other", "another run's output");
    fs::rename(folder / "other", page);

    EXPECT_EQ(KeepBackup(page, read), FailureReason::ChangedDuringConversion);
    EXPECT_EQ(ReadBytes(backup), "older backup");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"page.htm", "page.htm.bak"}));

    ASSERT_FALSE(StampOf(page, read));
    EXPECT_EQ(KeepBackup(page, read), FailureReason::None);
    EXPECT_EQ(IdentityOf(backup), IdentityOf(page));
}

TEST(FileStore, NamesUpToTheFileSystemLimitConvert) {
    // 85 Chinese characters are 255 bytes in UTF-8, the usual limit of one name.
    std::string longest;
    for (int i = 0; i < 85; ++i) {
        longest += "\xE4\xB8\xAD";
    }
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
        EXPECT_EQ(folder.Names().size(), c.options.KeepBackup ? 2u : 1u);
    }
}

TEST(FileStore, FileChangedAfterTheReadIsLeftAsItIsAndFails) {
    struct Case {
        const char* name;
        void (*change)(const fs::path&);
    };
    const std::vector<Case> cases{
        {"appended", [](const fs::path& file) { WriteBytes(file, Gb + "appended"); }},
        {"rewritten in place, same size, later time",
         [](const fs::path& file) {
             WriteBytes(file, std::string(Gb.size(), 'x'));
             SetModified(file, fs::last_write_time(file) + std::chrono::seconds(5));
         }},
        {"replaced by another file", [](const fs::path& file) {
             WriteBytes(file.parent_path() / "other", Gb);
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
        EXPECT_EQ(ReadBytes(file), changed);
        EXPECT_EQ(ReadBytes(folder / "app.log.bak"), "older backup");
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"app.log", "app.log.bak"}));
    }
}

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
        EXPECT_EQ(IsTemporaryName(folder / text), expected) << text;
    }
}

} // namespace
} // namespace veltran

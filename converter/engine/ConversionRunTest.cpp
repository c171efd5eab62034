#include "ConversionRun.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const std::string Gb = "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4"; // 中文测试
const std::string Utf8 = "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95";

const ConversionOptions GbToUtf8WithBackup{.Source = EncGb, .Target = EncUtf8, .KeepBackup = true};

TEST(ConversionRun, SecondEntryForTheSameFileIsSkippedNotConvertedAgain) {
    struct Case {
        const char* name;
        void (*make)(const TempFolder&); // makes the second name, if any
        std::string second;
    };
    const std::vector<Case> cases{
        {"the same path twice", [](const TempFolder&) {}, "real.htm"},
        {"the path spelled another way", [](const TempFolder&) {}, "./sub/../real.htm"},
        {"a symbolic link to it",
         [](const TempFolder& folder) { fs::create_symlink("real.htm", folder / "link.htm"); },
         "link.htm"},
        {"a hard link to it",
         [](const TempFolder& folder) {
             fs::create_hard_link(folder / "real.htm", folder / "hard.htm");
         },
         "hard.htm"},
        {"its backup", [](const TempFolder&) {}, "real.htm.bak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::create_directory(folder / "sub");
        WriteBytes(folder / "real.htm", Gb);
        c.make(folder);
        ConversionRun run;
        ASSERT_TRUE(run.Convert(folder / "real.htm", GbToUtf8WithBackup).Ok());
        EXPECT_EQ(run.Convert(folder / c.second, GbToUtf8WithBackup).Reason,
                  FailureReason::SameFileAsEarlier);
        EXPECT_EQ(ReadBytes(folder / "real.htm"), Utf8);
        EXPECT_EQ(ReadBytes(folder / "real.htm.bak"), Gb) << "the original is kept";
    }
}

TEST(ConversionRun, DistinctFilesAreAllConverted) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "b.htm", Gb);
    ConversionRun run;
    EXPECT_TRUE(run.Convert(folder / "a.htm", GbToUtf8WithBackup).Ok());
    EXPECT_TRUE(run.Convert(folder / "b.htm", GbToUtf8WithBackup).Ok());
    EXPECT_EQ(ReadBytes(folder / "b.htm"), Utf8);
}

TEST(ConversionRun, FailedEntryMayBeTriedAgain) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", "");
    ConversionRun run;
    const ConversionOptions toGb{.Source = EncUtf8, .Target = EncGb};
    EXPECT_EQ(run.Convert(folder / "a.htm", toGb).Reason, FailureReason::EmptyText);
    EXPECT_EQ(run.Convert(folder / "a.htm", toGb).Reason, FailureReason::EmptyText);
}

TEST(ConversionRun, TemporaryFilesACrashLeftAreRemovedFromTheFoldersItConverts) {
    TempFolder folder;
    fs::create_directory(folder / "site");
    fs::create_directory(folder / "other");
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const char* name : {".veltran-0123abcd", ".index.htm.veltran-42.tmp",
                             ".index.htm.backup-7.tmp", ".veltran-notes"}) {
        WriteBytes(folder / "site" / name, "left over");
        fs::last_write_time(folder / "site" / name, earlier);
        WriteBytes(folder / "other" / name, "left over");
        fs::last_write_time(folder / "other" / name, earlier);
    }
    WriteBytes(folder / "site" / "index.htm", Gb);
    ConversionRun run;
    // Another run's file in progress is newer than this run.
    WriteBytes(folder / "site" / ".veltran-fedcba98", "in progress");
    fs::last_write_time(folder / "site" / ".veltran-fedcba98",
                        fs::file_time_type::clock::now() + std::chrono::minutes(1));

    ASSERT_TRUE(run.Convert(folder / "site" / "index.htm", GbToUtf8WithBackup).Ok());

    EXPECT_EQ(folder.Names(), (std::set<std::string>{"other", "site"}));
    const auto siteNames = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "site")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    EXPECT_EQ(siteNames(), (std::set<std::string>{".veltran-fedcba98", ".veltran-notes",
                                                  "index.htm", "index.htm.bak"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "other"), fs::directory_iterator()), 4)
        << "a folder the run does not convert in stays as it is";
}

} // namespace
} // namespace veltran

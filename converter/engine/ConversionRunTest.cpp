#include "ConversionRun.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace veltran {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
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
    WriteBytes(folder / "site" / "old.htm", Gb);
    fs::last_write_time(folder / "site" / "old.htm", earlier);
    ConversionRun run;
    // Another run's file in progress is newer than this run.
    WriteBytes(folder / "site" / ".veltran-fedcba98", "in progress");
    fs::last_write_time(folder / "site" / ".veltran-fedcba98",
                        fs::file_time_type::clock::now() + std::chrono::minutes(1));
    // So is another run's backup in the making: a new name for an old original. The file
    // system stamps names by a coarser clock than this run's start.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    fs::create_hard_link(folder / "site" / "old.htm", folder / "site" / ".veltran-0badf00d");

    ASSERT_TRUE(run.Convert(folder / "site" / "index.htm", GbToUtf8WithBackup).Ok());

    EXPECT_EQ(folder.Names(), (std::set<std::string>{"other", "site"}));
    const auto siteNames = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "site")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    EXPECT_EQ(siteNames(),
              (std::set<std::string>{".veltran-0badf00d", ".veltran-fedcba98", ".veltran-notes",
                                     "index.htm", "index.htm.bak", "old.htm"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "other"), fs::directory_iterator()), 4)
        << "a folder the run does not convert in stays as it is";
}

std::vector<FailureReason> Reasons(const std::vector<ConversionResult>& results) {
    std::vector<FailureReason> reasons;
    for (const ConversionResult& result : results) {
        reasons.push_back(result.Reason);
    }
    return reasons;
}

// Groups of three: files put in place together, failures found early or late, and a
// second entry for a file whose group is still waiting, all reported in the order given.
TEST(ConversionRun, GroupsReportEveryFileOnceInTheOrderGiven) {
    TempFolder folder;
    fs::create_directory(folder / "a");
    fs::create_directory(folder / "b");
    const std::vector<std::string> pages{"a/1.htm", "a/2.htm", "b/3.htm", "b/4.htm",
                                         "a/5.htm", "b/6.htm", "a/7.htm"};
    for (const std::string& page : pages) {
        WriteBytes(folder / page, Gb);
    }
    WriteBytes(folder / "b/binary.htm", "GIF89a\0\0"s);
    ConversionRun run({.Files = 3});
    const std::vector<std::string> entries{"a/1.htm", "missing.htm", "a/2.htm", "b/3.htm",
                                           "a/1.htm", "b/4.htm",     "a/5.htm", "b/binary.htm",
                                           "b/6.htm", "a/7.htm",     "b/3.htm"};
    std::vector<ConversionResult> results;
    for (const std::string& entry : entries) {
        run.Add(folder / entry, GbToUtf8WithBackup);
        for (const ConversionResult& result : run.TakeResults(false)) {
            results.push_back(result);
        }
    }
    for (const ConversionResult& result : run.TakeResults(true)) {
        results.push_back(result);
    }
    const auto None = FailureReason::None;
    const auto Same = FailureReason::SameFileAsEarlier;
    EXPECT_EQ(Reasons(results),
              (std::vector<FailureReason>{None, FailureReason::CannotRead, None, None, Same, None,
                                          None, FailureReason::BinaryFile, None, None, Same}));
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(ReadBytes(folder / page), Utf8);
        EXPECT_EQ(ReadBytes(folder / (page + ".bak")), Gb);
    }
    EXPECT_TRUE(run.TakeResults(true).empty()) << "each result is given once";
}

// Files are read a few ahead of the ones taken into a group; the later entries here make
// sure the log was read before it changes.
TEST(ConversionRun, FileChangedWhileItsGroupWaitsIsLeftAsItIs) {
    TempFolder folder;
    const std::vector<std::string> later{"b.htm", "c.htm", "d.htm", "e.htm"};
    for (const std::string& name : later) {
        WriteBytes(folder / name, Gb);
    }
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "log.htm", Gb);
    ConversionRun run;
    run.Add(folder / "a.htm", GbToUtf8WithBackup);
    run.Add(folder / "log.htm", GbToUtf8WithBackup);
    for (const std::string& name : later) {
        run.Add(folder / name, GbToUtf8WithBackup);
    }
    WriteBytes(folder / "log.htm", Gb + Gb);
    const auto None = FailureReason::None;
    EXPECT_EQ(Reasons(run.TakeResults(true)),
              (std::vector<FailureReason>{None, FailureReason::ChangedDuringConversion, None, None,
                                          None, None}));
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Utf8);
    EXPECT_EQ(ReadBytes(folder / "log.htm"), Gb + Gb);
    EXPECT_FALSE(fs::exists(folder / "log.htm.bak"));
}

// A run that ends before its last group is put in place (the window closing) leaves those
// files as they were, with nothing beside them; a group already being put in place ends.
TEST(ConversionRun, FilesOfAGroupNeverPutInPlaceStayAsTheyWere) {
    TempFolder folder;
    const std::vector<std::string> names{"1.htm", "2.htm", "3.htm", "4.htm", "5.htm"};
    for (const std::string& name : names) {
        WriteBytes(folder / name, Gb);
    }
    {
        // One thread keeps two files in preparation: the fourth Add fills the first group.
        ConversionRun run({.Files = 2}, 1);
        for (const std::string& name : names) {
            run.Add(folder / name, GbToUtf8WithBackup);
        }
    }
    EXPECT_EQ(ReadBytes(folder / "1.htm"), Utf8);
    EXPECT_EQ(ReadBytes(folder / "2.htm"), Utf8);
    for (const char* name : {"3.htm", "4.htm", "5.htm"}) {
        EXPECT_EQ(ReadBytes(folder / name), Gb) << name;
    }
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"1.htm", "1.htm.bak", "2.htm", "2.htm.bak",
                                                     "3.htm", "4.htm", "5.htm"}));
}

// A result waits for those before it: the order of the log is the order of the list.
TEST(ConversionRun, AnEarlyFailureWaitsForTheFilesBeforeIt) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    ConversionRun run;
    run.Add(folder / "a.htm", GbToUtf8WithBackup);
    run.Add(folder / "missing.htm", GbToUtf8WithBackup);
    EXPECT_TRUE(run.TakeResults(false).empty());
    EXPECT_EQ(Reasons(run.TakeResults(true)),
              (std::vector<FailureReason>{FailureReason::None, FailureReason::CannotRead}));
}

// Each file's report is made while it is prepared, some files ahead of their group, and
// must come back with that file's result whatever the number of threads preparing.
TEST(ConversionRun, EachReportComesBackWithItsFile) {
    const std::string korean = "\xED\x95\x9C"; // 한 in UTF-8: GB2312 has no form of it
    const ConversionOptions report{
        .Source = EncUtf8, .Target = EncGb, .FixCharset = true, .ReportLoss = true};
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(threads);
        TempFolder folder;
        constexpr int Files = 7;
        for (int i = 0; i < Files; ++i) {
            // File i loses a character on line i + 1; every third declares its charset.
            std::string page(static_cast<size_t>(i), '\n');
            page += (i % 3 == 0 ? "<meta charset=\"utf-8\">" : "") + korean;
            WriteBytes(folder / (std::to_string(i) + ".htm"), page);
        }
        ConversionRun run({.Files = 2}, threads);
        std::vector<FileOutcome> outcomes;
        const auto take = [&](std::vector<FileOutcome> taken) {
            for (FileOutcome& outcome : taken) {
                outcomes.push_back(std::move(outcome));
            }
        };
        for (int i = 0; i < Files; ++i) {
            run.Add(folder / (std::to_string(i) + ".htm"), report);
            take(run.TakeOutcomes(false));
        }
        take(run.TakeOutcomes(true));
        ASSERT_EQ(outcomes.size(), std::size_t{Files});
        for (int i = 0; i < Files; ++i) {
            SCOPED_TRACE(i);
            const FileOutcome& outcome = outcomes[static_cast<size_t>(i)];
            EXPECT_TRUE(outcome.Result.Ok());
            ASSERT_EQ(outcome.Report.Lost.size(), 1u);
            EXPECT_EQ(outcome.Report.Lost[0].line, static_cast<size_t>(i) + 1);
            EXPECT_EQ(outcome.Report.Rewrites.size(), i % 3 == 0 ? 1u : 0u);
            const std::string meta = i % 3 == 0 ? "<meta charset=\"GB2312\">" : "";
            EXPECT_EQ(ReadBytes(folder / (std::to_string(i) + ".htm")),
                      std::string(static_cast<size_t>(i), '\n') + meta + "?");
        }
    }
}

// A dry run says what a run would do and leaves every folder exactly as it was: no new
// content, no backup, no temporary file, and a second entry for a file still counts as one.
TEST(ConversionRun, DryRunChangesNothingAndNamesSecondEntries) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "binary.htm", "GIF89a\0\0"s);
    fs::create_symlink("a.htm", folder / "link.htm");
    const std::set<std::string> before = folder.Names();
    ConversionOptions dryRun = GbToUtf8WithBackup;
    dryRun.DryRun = true;
    ConversionRun run({.Files = 1});
    for (const char* entry : {"a.htm", "binary.htm", "link.htm", "a.htm"}) {
        run.Add(folder / entry, dryRun);
    }
    EXPECT_EQ(Reasons(run.TakeResults(true)),
              (std::vector<FailureReason>{FailureReason::None, FailureReason::BinaryFile,
                                          FailureReason::SameFileAsEarlier,
                                          FailureReason::SameFileAsEarlier}));
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Gb);
}

#ifndef _WIN32
TEST(ConversionRun, ProgramStartRaisesTheDescriptorLimitToTheHardLimit) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max <= 64) {
        GTEST_SKIP() << "the hard limit leaves nothing to raise";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit low{64, before.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &low);
        RaiseOpenFileLimit();
        rlimit after{};
        ::getrlimit(RLIMIT_NOFILE, &after);
        ::_exit(after.rlim_cur == before.rlim_max ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// How many of the files a run converts when, after it is set up, something else takes all
// but a handful of the descriptors the process may open.
int ConvertedWithFewDescriptorsLeft(const std::vector<fs::path>& files, int left) {
    const rlimit limit{256, 256};
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ConversionRun run(GroupLimits(), 1);
    // The tables are read once, before the descriptors run short.
    run.Convert(files.front(), GbToUtf8WithBackup);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
        taken.push_back(fd);
    }
    for (int i = 0; i < left && !taken.empty(); ++i) {
        ::close(taken.back());
        taken.pop_back();
    }
    for (size_t i = 1; i < files.size(); ++i) {
        run.Add(files[i], GbToUtf8WithBackup);
    }
    const std::vector<ConversionResult> results = run.TakeResults(true);
    for (const int fd : taken) {
        ::close(fd);
    }
    int converted = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        converted += (i == 0 || results[i - 1].Ok()) && ReadBytes(files[i]) == Utf8;
    }
    return converted;
}

TEST(ConversionRunDeathTest, FileThatMeetsTheDescriptorLimitIsTriedAgainOnceItsGroupIsInPlace) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime opens descriptors of its own to check a call; with none left
    // it reports the call as wrong.
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors this test takes away";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    std::vector<fs::path> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(folder / ("page" + std::to_string(i) + ".htm"));
        WriteBytes(files.back(), Gb);
    }
    // In a process of its own (which makes its own files): the limit and the descriptors
    // taken stay there.
    EXPECT_EXIT(
        {
            const int converted = ConvertedWithFewDescriptorsLeft(files, 6);
            std::error_code ignored;
            fs::remove_all(folder.Path(), ignored);
            std::_Exit(converted);
        },
        testing::ExitedWithCode(40), "");
}
#endif

} // namespace
} // namespace veltran

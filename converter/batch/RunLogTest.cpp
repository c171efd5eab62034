/*
 * Checks the encoding names used in the records and the writing of a log file, the latter in a
 * folder of its own under the system temp directory. The file tests compare raw bytes, so they see
 * the narrow encoding and the single trailing CR LF that WriteRunLog adds.
 */
#include "RunLog.h"
#include "RunLogFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace veltran;

namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunLogFile : public testing::Test {
  protected:
    void SetUp() override {
        // The random seed and the test name keep each test's folder apart, and TearDown removes it
        // with all it holds.
        Folder =
            std::filesystem::temp_directory_path() /
            ("run_log_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }
    std::filesystem::path Folder;
};

} // namespace

TEST_F(RunLogFile, SecondRunReplacesTheFirstAndEndsWithOneLineEnd) {
    const auto log = Folder / "Veltran.log";
    // The first text is longer, so any of it left behind the second would show in the bytes read
    // back.
    ASSERT_TRUE(WriteRunLog(log, u"first run, a much longer text than the second"));
    ASSERT_TRUE(WriteRunLog(log, u"处理失败：a\r\n\r\n完成时间：T"));
#if defined(_WIN32)
    // On Windows the expected bytes are the GB encoding of the same text.
    EXPECT_EQ(ReadBytes(log), "\xB4\xA6\xC0\xED\xCA\xA7\xB0\xDC\xA3\xBA"
                              "a\r\n\r\n\xCD\xEA\xB3\xC9\xCA\xB1\xBC\xE4\xA3\xBAT\r\n");
#else
    EXPECT_EQ(ReadBytes(log), "处理失败：a\r\n\r\n完成时间：T\r\n");
#endif
}

TEST_F(RunLogFile, UnwritablePlaceReportsFailure) {
    const auto notAFolder = Folder / "plain-file";
    std::ofstream(notAFolder) << "x";
    // The log's parent is a plain file, so no file can be created there.
    EXPECT_FALSE(WriteRunLog(notAFolder / "Veltran.log", u"text"));
}

#ifndef _WIN32
TEST_F(RunLogFile, LogThatCannotBeWrittenWholeLeavesTheOldOneAndSaysWhy) {
    // A file size limit stands in for a full disk: the write stops part way.
    const auto log = Folder / "Veltran.log";
    std::ofstream(log) << "old log";
    ::chmod(log.c_str(), 0640);
    // The limit is set in a child process so that it does not touch the test runner. SIGXFSZ is
    // ignored so that the oversized write fails with an error instead of killing the child. The
    // exit status carries the reason, with 255 meaning the log was written after all.
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        FailureReason reason = FailureReason::None;
        const bool written = WriteRunLog(log, std::u16string(4096, u'中'), &reason);
        ::_exit(written ? 255 : static_cast<int>(reason));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(FailureReason::FileTooLarge));
    EXPECT_EQ(ReadBytes(log), "old log");
    // One entry left means no part-written file remains beside the log.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder), {}), 1);

    // Written, it keeps the old log's permissions; a new log gets the usual ones.
    ASSERT_TRUE(WriteRunLog(log, u"new"));
    EXPECT_EQ(ReadBytes(log), "new\r\n");
    struct stat status640 {};
    ::stat(log.c_str(), &status640);
    EXPECT_EQ(status640.st_mode & 0777, 0640u);
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteRunLog(Folder / "new.log", u"new"));
    ::umask(mask);
    struct stat fresh {};
    ::stat((Folder / "new.log").c_str(), &fresh);
    // With umask 022 a new file gets 0666 less 022, that is 0644.
    EXPECT_EQ(fresh.st_mode & 0777, 0644u);
}
#endif

TEST(RunLogRecords, EncodingNamesAreThoseOfTheLog) {
    EXPECT_EQ(EncodingLogName(EncGb), u"GB");
    EXPECT_EQ(EncodingLogName(EncBig5), u"BIG5");
    EXPECT_EQ(EncodingLogName(EncUtf8), u"UTF-8");
}

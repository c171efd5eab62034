#include "RunLog.h"
#include "RunLogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace veltran;

namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RunLogFile : public testing::Test {
  protected:
    void SetUp() override {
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
    ASSERT_TRUE(WriteRunLog(log, u"first run, a much longer text than the second"));
    ASSERT_TRUE(WriteRunLog(log, u"处理失败：a\r\n\r\n完成时间：T"));
#if defined(_WIN32)
    EXPECT_EQ(ReadBytes(log), "\xB4\xA6\xC0\xED\xCA\xA7\xB0\xDC\xA3\xBA"
                              "a\r\n\r\n\xCD\xEA\xB3\xC9\xCA\xB1\xBC\xE4\xA3\xBAT\r\n");
#else
    EXPECT_EQ(ReadBytes(log), "处理失败：a\r\n\r\n完成时间：T\r\n");
#endif
}

TEST_F(RunLogFile, UnwritablePlaceReportsFailure) {
    const auto notAFolder = Folder / "plain-file";
    std::ofstream(notAFolder) << "x";
    EXPECT_FALSE(WriteRunLog(notAFolder / "Veltran.log", u"text"));
}

TEST(RunLogRecords, EncodingNamesAreThoseOfTheLog) {
    EXPECT_EQ(EncodingLogName(EncGb), u"GB");
    EXPECT_EQ(EncodingLogName(EncBig5), u"BIG5");
    EXPECT_EQ(EncodingLogName(EncUtf8), u"UTF-8");
}

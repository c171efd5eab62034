/*
 * Table-driven tests for DetectEncoding. Each row writes its bytes to a fresh temporary file and
 * checks the class returned. Separate tests cover files that are missing, that are folders, or
 * that cannot be read, and check that detection leaves a file untouched.
 */
#include "EncodingDetection.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace quarrin;

namespace {

struct DetectionCase {
    // Used as the generated test's name, so it must be unique among the rows and made only of
    // letters, digits and underscores.
    const char* name;
    std::string bytes;
    std::string_view expected;
};

// Rows holding zero bytes are built with an explicit length, because a plain literal would end at
// the first zero. The first row's literal is split so that "a" is not read as part of the \xFE
// escape.
const DetectionCase DetectionCases[] = {
    {"Utf16LeMark",
     std::string("\xFF\xFE"
                 "a\0",
                 4),
     EncodingClass::Unicode},
    {"Utf16LeMarkAlone", "\xFF\xFE", EncodingClass::Unicode},
    {"Utf32LeMarkIsUnicode", std::string("\xFF\xFE\0\0", 4), EncodingClass::Unicode},
    {"Utf8Mark", "\xEF\xBB\xBFhello", EncodingClass::Utf8Bom},
    {"Utf8MarkAlone", "\xEF\xBB\xBF", EncodingClass::Utf8Bom},
    {"Utf8MarkFollowedByAnything", "\xEF\xBB\xBF\xFF\xFE", EncodingClass::Utf8Bom},
    {"Utf8Xing", "\xE5\xB9\xB8\xE7\xA6\x8F", EncodingClass::Utf8},
    {"Gb2312XingThenLeadByte", "\xD0\xD2\xB8\xA3", EncodingClass::Gb2312},
    {"Empty", "", EncodingClass::Other},
    {"OneByte", "\xEF", EncodingClass::Other},
    {"TruncatedUtf8Mark", "\xEF\xBB", EncodingClass::Other},
    {"BigEndianMark", std::string("\xFE\xFF\0a", 4), EncodingClass::Other},
    {"Utf8MarkWrongThird", "\xEF\xBB\xBE", EncodingClass::Other},
    {"Utf8XingWrongThird", "\xE5\xB9\xB9", EncodingClass::Other},
    {"Gb2312XingWrongThird", "\xD0\xD2\xA3", EncodingClass::Other},
    {"Gb2312XingAlone", "\xD0\xD2", EncodingClass::Other},
    {"MarkAfterFirstByte", " \xEF\xBB\xBF", EncodingClass::Other},
    {"PlainAscii", "<html>", EncodingClass::Other},
};

class DetectEncodingTable : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectEncodingTable, ClassifiesByFirstThreeBytes) {
    fixture::TempTree tree;
    const fs::path file = tree.Write("sample.txt", GetParam().bytes);
    EXPECT_EQ(DetectEncoding(file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, DetectEncodingTable, ::testing::ValuesIn(DetectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DetectEncoding, MissingFileIsOther) {
    fixture::TempTree tree;
    EXPECT_EQ(DetectEncoding(tree.Path("absent.txt")), EncodingClass::Other);
}

TEST(DetectEncoding, FolderIsOther) {
    fixture::TempTree tree;
    // A folder named like a text file still cannot be read as one.
    EXPECT_EQ(DetectEncoding(tree.MakeFolder("folder.txt")), EncodingClass::Other);
}

TEST(DetectEncoding, LeavesContentAndModificationTimeUnchanged) {
    fixture::TempTree tree;
    const std::string bytes = fixture::Bom + "content";
    const fs::path file = tree.Write("page.html", bytes);
    // The modification time is read before detection, so the test can tell whether reading the
    // file changed it.
    const auto before = fs::last_write_time(file);
    ASSERT_EQ(DetectEncoding(file), EncodingClass::Utf8Bom);
    EXPECT_EQ(tree.Read("page.html"), bytes);
    EXPECT_EQ(fs::last_write_time(file), before);
}

#ifndef _WIN32
TEST(DetectEncoding, UnreadableFileIsOther) {
    fixture::TempTree tree;
    const fs::path file = tree.Write("locked.txt", fixture::Bom);
    fs::permissions(file, fs::perms::none);
    // An account that can open a file with no permissions set, such as root, makes this case
    // meaningless, so the test is skipped rather than failed.
    if (std::ifstream(file))
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(DetectEncoding(file), EncodingClass::Other);
}
#endif

} // namespace

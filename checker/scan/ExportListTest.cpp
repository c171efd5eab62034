#include "ExportList.h"
#include "TempTree.h"

#include <gtest/gtest.h>

using namespace quarrin;
using quarrin::fixture::TempTree;

namespace {

const std::vector<PathText> Entries = {PathTextFromUtf8("/web/index.php"),
                                       PathTextFromUtf8("/web/新闻/a.html"),
                                       PathTextFromUtf8("/web/b.txt")};

TEST(ExportList, WritesOneCrLfLinePerEntryInOrder) {
    TempTree tree;
    ASSERT_TRUE(ExportList(Entries, tree.Path("result.txt")));
#ifndef _WIN32
    EXPECT_EQ(tree.Read("result.txt"), "/web/index.php\r\n/web/新闻/a.html\r\n/web/b.txt\r\n");
#else
    EXPECT_EQ(tree.Read("result.txt"), ExportText(Entries));
#endif
}

TEST(ExportList, SecondExportReplacesTheFirst) {
    TempTree tree;
    ASSERT_TRUE(ExportList(Entries, tree.Path("result.txt")));
    ASSERT_TRUE(ExportList({Entries[2]}, tree.Path("result.txt")));
    EXPECT_EQ(tree.Read("result.txt"), ExportText({Entries[2]}));
}

TEST(ExportList, ReportsFileThatCannotBeWritten) {
    TempTree tree;
    EXPECT_FALSE(ExportList(Entries, tree.Path("missing/result.txt")));
    tree.MakeFolder("result.txt");
    EXPECT_FALSE(ExportList(Entries, tree.Path("result.txt")));
}

#ifdef _WIN32
TEST(ExportText, UsesCodePage936) {
    EXPECT_EQ(ExportText({L"\x65B0\x95FB"}), "\xD0\xC2\xCE\xC5\r\n");
}
#endif

} // namespace

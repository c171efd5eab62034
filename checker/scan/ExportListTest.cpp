/*
 * Tests ExportList's file writing: the line format, a second export replacing the first whole,
 * failure on a missing folder or on a folder in the file's place, and refusal to overwrite a
 * listed file.
 */
#include "ExportList.h"
#include "TempTree.h"

#include <gtest/gtest.h>

using namespace quarrin;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

// The non-ASCII folder name checks that names pass through unchanged on systems other than
// Windows.
const std::vector<PathText> Entries = {PathTextFromUtf8("/web/index.php"),
                                       PathTextFromUtf8("/web/新闻/a.html"),
                                       PathTextFromUtf8("/web/b.txt")};

TEST(ExportList, WritesOneCrLfLinePerEntryInOrder) {
    TempTree tree;
    ASSERT_TRUE(ExportList(Entries, tree.Path("result.txt")).Ok());
#ifndef _WIN32
    EXPECT_EQ(tree.Read("result.txt"), "/web/index.php\r\n/web/新闻/a.html\r\n/web/b.txt\r\n");
#else
    // On Windows the bytes come from a code page conversion, so the expected text is taken from
    // ExportText itself.
    EXPECT_EQ(tree.Read("result.txt"), ExportText(Entries));
#endif
}

TEST(ExportList, SecondExportReplacesTheFirst) {
    TempTree tree;
    ASSERT_TRUE(ExportList(Entries, tree.Path("result.txt")).Ok());
    // A shorter second list must leave no tail of the first.
    ASSERT_TRUE(ExportList({Entries[2]}, tree.Path("result.txt")).Ok());
    EXPECT_EQ(tree.Read("result.txt"), ExportText({Entries[2]}));
}

TEST(ExportList, ReportsFileThatCannotBeWritten) {
    TempTree tree;
    EXPECT_EQ(ExportList(Entries, tree.Path("missing/result.txt")).Result, ExportResult::Failed);
    tree.MakeFolder("result.txt");
    const ExportResult result = ExportList(Entries, tree.Path("result.txt"));
    EXPECT_EQ(result.Result, ExportResult::Failed);
    EXPECT_TRUE(result.Error);
}

TEST(ExportList, NeverReplacesOneOfTheListedFiles) {
    TempTree tree;
    tree.Write("q/notes.txt", Bom + "important\n");
    tree.Write("q/other.txt", Bom + "other\n");
    const std::vector<PathText> listed = {tree.Text("q/other.txt"), tree.Text("q/notes.txt")};
    EXPECT_EQ(ExportList(listed, tree.Path("q/notes.txt")).Result, ExportResult::ListedFile);
#ifndef _WIN32
    // A second name of a listed file is that file too.
    std::filesystem::create_hard_link(tree.Path("q/notes.txt"), tree.Path("list.txt"));
    // The hard link gives the listed file a second name, which only a check by identity, not by
    // text, can catch.
    EXPECT_EQ(ExportList(listed, tree.Path("list.txt")).Result, ExportResult::ListedFile);
#endif
    // The file is unchanged after both refusals, and the same list still writes to a name that is
    // not listed.
    EXPECT_EQ(tree.Read("q/notes.txt"), Bom + "important\n");
    EXPECT_TRUE(ExportList(listed, tree.Path("result.txt")).Ok());
}

#ifdef _WIN32
TEST(ExportText, UsesCodePage936) {
    EXPECT_EQ(ExportText({L"\x65B0\x95FB"}), "\xD0\xC2\xCE\xC5\r\n");
}
#endif

} // namespace

/*
 * Tests the folder-text checks on a real temporary tree. They cover existence with and without a
 * trailing separator, files and missing names, and the empty text. They also check that
 * NormaliseFolderText adds exactly one separator and folds case only where FileSystemIgnoresCase
 * says the file system ignores it.
 */
#include "FolderPaths.h"
#include "TempTree.h"

#include <gtest/gtest.h>

using namespace quarrin;

namespace {

TEST(FolderPathExists, TrueForFolderWithOrWithoutSeparator) {
    fixture::TempTree tree;
    tree.MakeFolder("web");
    EXPECT_TRUE(FolderPathExists(tree.Text("web")));
    EXPECT_TRUE(FolderPathExists(tree.Text("web") + Separator));
}

TEST(FolderPathExists, FalseForFileAndMissingFolder) {
    fixture::TempTree tree;
    tree.Write("index.php", "x");
    EXPECT_FALSE(FolderPathExists(tree.Text("index.php")));
    EXPECT_FALSE(FolderPathExists(tree.Text("absent")));
}

TEST(FolderPathExists, EmptyTextNamesTheRoot) {
    // Callers must reject an empty text themselves.
    EXPECT_TRUE(FolderPathExists(PathText()));
}

TEST(NormaliseFolderText, AppendsOneSeparatorOnlyWhenMissing) {
    const PathText folder = fixture::TempTree().Root().native();
    // The expected value also goes through FoldCaseLikeFileSystem, because the temporary folder's
    // own path may contain capitals.
    EXPECT_EQ(NormaliseFolderText(folder), FoldCaseLikeFileSystem(folder + Separator));
    EXPECT_EQ(NormaliseFolderText(folder + Separator), FoldCaseLikeFileSystem(folder + Separator));
}

TEST(NormaliseFolderText, FoldsCaseOnlyWhereTheFileSystemIgnoresIt) {
    const PathText mixed = PathTextFromUtf8("Web") + Separator + PathTextFromUtf8("Site");
    const PathText expected = FileSystemIgnoresCase ? PathTextFromUtf8("web") + Separator +
                                                          PathTextFromUtf8("site") + Separator
                                                    : mixed + Separator;
    EXPECT_EQ(NormaliseFolderText(mixed), expected);
}

} // namespace

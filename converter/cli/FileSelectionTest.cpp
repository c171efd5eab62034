/*
 * Tests SelectFiles against a small site tree that each test builds afresh in a temporary folder.
 * The fixture gives every file the same bytes, then overwrites the two files under news so that
 * the containing filter can tell them apart. Select turns names into paths below the site, runs
 * the selection and returns sorted relative names, so the table test checks only which files come
 * back. The second test keeps the raw order, to check the order of the paths and that duplicates
 * stay.
 */
#include "FileSelection.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace veltran::cli {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;

// A small site: pages, a script, an image, a folder named like a page, old copies.
class FileSelectionTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"index.htm", "app.js", "logo.gif", "news/a.htm", "news/b.HTML",
                                 "news/old/c.htm", "backup/index.htm", "page.htm/d.htm"}) {
            // Names such as news/old/c.htm need their folders first; page.htm/d.htm makes a folder
            // whose name matches the page patterns.
            fs::create_directories((site / name).parent_path());
            WriteBytes(site / name, "\xD6\xD0\xCE\xC4"); // 中文 in GB2312
        }
        // Written after the loop so that these two files replace the shared content and differ
        // from each other.
        WriteBytes(site / "news/a.htm", "<p>\xD6\xD0\xB9\xFA</p>"); // 中国
        WriteBytes(site / "news/b.HTML", "<P>Hello</P>");
    }

    // What the selection gives, as paths below the site, sorted: the search's order
    // within a folder is the file system's.
    std::vector<std::string> Select(std::vector<std::string> paths,
                                    const SelectionOptions& options) const {
        std::vector<fs::path> full;
        for (const auto& path : paths) {
            full.push_back(site / path);
        }
        std::vector<std::string> names;
        for (const auto& file : SelectFiles(full, options)) {
            names.push_back(
                file.lexically_normal().lexically_relative(site.Path()).generic_string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder site;
};

TEST_F(FileSelectionTest, FoldersGiveTheFilesTheOptionsChoose) {
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        SelectionOptions options;
        std::vector<std::string> selected;
    };
    // Builds the options from their defaults and changes only what a case sets.
    const auto with = [](auto change) {
        SelectionOptions options;
        change(options);
        return options;
    };
    const std::vector<Case> cases{
        {"a folder alone: its own files of the default types", {"."}, {}, {"app.js", "index.htm"}},
        {"recursive: the whole tree, folders named like pages entered",
         {"."},
         with([](auto& o) { o.recursive = true; }),
         {"app.js", "backup/index.htm", "index.htm", "news/a.htm", "news/b.HTML", "news/old/c.htm",
          "page.htm/d.htm"}},
        {"include",
         {"news"},
         with([](auto& o) {
             o.recursive = true;
             // Only b.HTML is expected, so this pattern must match the upper-case extension and
             // must not match a.htm.
             o.include = u"*.html";
         }),
         {"news/b.HTML"}},
        {"exclude a file type and a whole folder",
         {"."},
         with([](auto& o) {
             o.recursive = true;
             // backup and old are folder names; IsExcluded checks each part of the path, so every
             // file below them is left out.
             o.exclude = u"*.js|backup|old";
         }),
         {"index.htm", "news/a.htm", "news/b.HTML", "page.htm/d.htm"}},
        {"containing, read in the source encoding",
         {"news"},
         with([](auto& o) { o.containing = u"中国"; }),
         {"news/a.htm"}},
        {"containing ignores case only when asked",
         {"news"},
         with([](auto& o) { o.containing = u"hello"; }),
         {}},
        {"containing, ignoring case",
         {"news"},
         with([](auto& o) {
             o.containing = u"hello";
             o.ignoreCase = true;
         }),
         {"news/b.HTML"}},
        {"named files are taken as named, missing ones too",
         {"logo.gif", "missing.htm"},
         {},
         {"logo.gif", "missing.htm"}},
        {"named files still pass the content filter",
         {"logo.gif", "news/a.htm"},
         with([](auto& o) { o.containing = u"中国"; }),
         {"news/a.htm"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Select(c.paths, c.options), c.selected) << c.what;
    }
}

TEST_F(FileSelectionTest, FoldersComeInTheOrderTheyAreNamed) {
    SelectionOptions options;
    options.include = u"*.htm";
    std::vector<std::string> names;
    // page.htm is a folder that matches *.htm, but without recursion SelectFiles drops it, so the
    // site itself gives only index.htm.
    for (const auto& file : SelectFiles({site / "news", site.Path(), site / "news"}, options)) {
        names.push_back(file.lexically_relative(site.Path()).generic_string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"news/a.htm", "index.htm", "news/a.htm"}));
}

} // namespace
} // namespace veltran::cli

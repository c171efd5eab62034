/*
 * Tests the naming pattern of this program's temporary files, and checks that each writing run
 * (strip, copy and export) sweeps old ones from the folder it writes into.
 */
#include "CopyRun.h"
#include "ExportList.h"
#include "PlatformFile.h"
#include "StripBom.h"
#include "TempTree.h"

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace quarrin;
using quarrin::fixture::Bom;
using quarrin::fixture::TempTree;

namespace {

TEST(TemporaryName, OnlyThisProgramsOwnPatternCounts) {
    EXPECT_TRUE(platform::IsTemporaryName(".quarrin-0123abcd.tmp"));
    EXPECT_TRUE(platform::IsTemporaryName(fs::path("a") / ".quarrin-ffffffff.tmp"));
    // Rejected: capital hex digits, seven or nine digits, a suffix after .tmp, no leading dot,
    // another prefix, and letters that are not hex digits.
    for (const char* name :
         {".quarrin-0123ABCD.tmp", ".quarrin-0123abc.tmp", ".quarrin-0123abcde.tmp",
          ".quarrin-0123abcd.tmp.keep", "quarrin-0123abcd.tmp", ".veltran-0123abcd.tmp",
          ".quarrin-notmine.tmp"})
        EXPECT_FALSE(platform::IsTemporaryName(name)) << name;
}

struct LeftoverCase {
    const char* name;
    const char* folder; // where the run writes
    std::function<void(TempTree&)> run;
};

// A run that writes into a folder first removes what a killed run left there: only this
// program's old temporary files, nothing younger, nothing else.
TEST(LeftoverTemporaries, ARunRemovesOnlyOldOnesOfItsOwnFromTheFoldersItWritesInto) {
    const LeftoverCase cases[] = {
        {"Strip", "site", [](TempTree& t) { RunStripBom({t.Text("site/page.php")}, false); }},
        {"Copy", "out",
         [](TempTree& t) {
             RunCopy({{t.Text("site/page.php")},
                      t.Text("site") + Separator,
                      t.Text("out") + Separator});
         }},
        {"Export", "out",
         [](TempTree& t) { ExportList({t.Text("site/page.php")}, t.Path("out/result.txt")); }},
    };
    for (const LeftoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.Write("site/page.php", Bom + "page");
        tree.MakeFolder("out");
        const std::string folder = std::string(c.folder) + "/";
        // Two hours back, past the one-hour LeftoverAge.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
        // Only the first of these matches the pattern; the other two are old but not this
        // program's files.
        for (const char* name : {".quarrin-0123abcd.tmp", ".quarrin-notmine.tmp", "notes.tmp"}) {
            tree.Write(folder + name, std::string(786432, 'x'));
            fs::last_write_time(tree.Path(folder + name), old);
        }
        // Matching but fresh, like the file of a run that may still be going, so it stays.
        tree.Write(folder + ".quarrin-89abcdef.tmp", "a run still going");
        // Old and matching, but in a folder that no run writes into, so it stays.
        tree.Write("elsewhere/.quarrin-01234567.tmp", "another folder");
        fs::last_write_time(tree.Path("elsewhere/.quarrin-01234567.tmp"), old);

        c.run(tree);
        // Only the old matching file in the written folder is gone.
        EXPECT_FALSE(fs::exists(tree.Path(folder + ".quarrin-0123abcd.tmp")));
        for (const char* kept : {".quarrin-notmine.tmp", "notes.tmp", ".quarrin-89abcdef.tmp"})
            EXPECT_TRUE(fs::exists(tree.Path(folder + kept))) << kept;
        EXPECT_TRUE(fs::exists(tree.Path("elsewhere/.quarrin-01234567.tmp")));
    }
}

} // namespace

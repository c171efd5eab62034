#include "FolderAdd.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

using namespace veltran;
using veltran::test::TempFolder;
using veltran::test::WriteBytes;

namespace {

// Records what the add asks of its window; scripted Escapes, answers and a closing window.
class FakeHost : public FolderAddHost {
  public:
    std::set<int> EscapeBeforeFile;   // Escape handled in the yield before file i (-1: start)
    std::deque<bool> StopAnswers;     // answers to the stop prompt, in order
    int EndingAtYieldBeforeFile = -2; // the window closes in this yield
    bool Stop = false;

    std::vector<bool> Yields; // atOnce of each yield
    std::vector<std::string> Added;
    int StopPrompts = 0;

    bool Yield(bool atOnce) override {
        const int file = static_cast<int>(Yields.size()) - 1;
        Yields.push_back(atOnce);
        if (EscapeBeforeFile.contains(file))
            Stop = true;
        return file != EndingAtYieldBeforeFile;
    }
    bool StopRequested() override { return Stop; }
    void ClearStopRequest() override { Stop = false; }
    bool ConfirmStop() override {
        ++StopPrompts;
        const bool answer = StopAnswers.front();
        StopAnswers.pop_front();
        return answer;
    }
    void Add(const std::filesystem::path& path) override {
        Added.push_back(path.filename().string());
    }
};

class FolderAddTest : public ::testing::Test {
  protected:
    // Files page0.htm ... that all contain "needle".
    void MakePages(int count) {
        for (int i = 0; i < count; ++i)
            WriteBytes(Site / ("page" + std::to_string(i) + ".htm"), "a needle");
    }

    FolderAddRequest Request(std::u16string content = u"") const {
        return {{Site.Path()}, u"*.htm|*.txt", std::move(content), false};
    }

    TempFolder Site;
};

TEST_F(FolderAddTest, UnfilteredAddTakesEveryMatchingFileWithoutYieldingOrStopping) {
    std::filesystem::create_directory(Site / "sub");
    for (const char* name : {"a.htm", "b.txt", "c.gif", "sub/d.htm"})
        WriteBytes(Site / name, "x");
    FakeHost host;
    host.Stop = true; // an Escape from before the add

    EXPECT_EQ(AddFolderFiles(Request(), host), FolderAddEnd::Completed);

    EXPECT_EQ(std::multiset<std::string>(host.Added.begin(), host.Added.end()),
              std::multiset<std::string>({"a.htm", "b.txt", "d.htm"}));
    EXPECT_EQ(host.Yields, std::vector<bool>{true});
    EXPECT_EQ(host.StopPrompts, 0);
}

TEST_F(FolderAddTest, ContentFilterKeepsTheFilesThatContainTheText) {
    struct Case {
        const char* bytes;
        std::u16string content;
        bool matchCase;
        bool kept;
    };
    const Case cases[] = {
        {"<p>Needle</p>", u"needle", false, true},
        {"<p>Needle</p>", u"needle", true, false},
        {"<p>needle</p>", u"needle", true, true},
        {"one\r\ntwo", u"one\ntwo", false, true}, // written on a system with CR LF
        {"one\ntwo", u"one\ntwo", false, true},
        {"one two", u"one\ntwo", false, false},
        {"", u"needle", false, false},
    };
    for (const Case& c : cases) {
        TempFolder site;
        WriteBytes(site / "a.htm", c.bytes);
        FakeHost host;
        EXPECT_EQ(AddFolderFiles({{site.Path()}, u"*.htm", c.content, c.matchCase}, host),
                  FolderAddEnd::Completed);
        EXPECT_EQ(host.Added.size(), c.kept ? 1u : 0u) << c.bytes;
    }
}

TEST_F(FolderAddTest, FilteredAddYieldsBeforeEveryFileAndClearsAnEarlierEscape) {
    MakePages(3);
    FakeHost host;
    host.Stop = true;

    EXPECT_EQ(AddFolderFiles(Request(u"needle"), host), FolderAddEnd::Completed);

    EXPECT_EQ(host.Yields, std::vector<bool>({true, false, false, false}));
    EXPECT_EQ(host.Added.size(), 3u);
    EXPECT_EQ(host.StopPrompts, 0);
}

TEST_F(FolderAddTest, EscapeAsksAndACancelGoesOnWithTheSameFile) {
    MakePages(4);
    FakeHost host;
    host.EscapeBeforeFile = {1, 2};
    host.StopAnswers = {false, true};

    EXPECT_EQ(AddFolderFiles(Request(u"needle"), host), FolderAddEnd::Stopped);

    // Declined before file 1, which is then tested; confirmed before file 2, which is not.
    EXPECT_EQ(host.StopPrompts, 2);
    EXPECT_EQ(host.Added.size(), 2u);
}

TEST_F(FolderAddTest, ClosingWindowAbandonsTheAddAtOnce) {
    MakePages(3);
    struct Case {
        int closingAt; // the yield before this file; -1: the one before the search
        size_t added;
    };
    for (const Case c : {Case{-1, 0}, Case{1, 1}}) {
        FakeHost host;
        host.EndingAtYieldBeforeFile = c.closingAt;
        EXPECT_EQ(AddFolderFiles(Request(u"needle"), host), FolderAddEnd::Abandoned);
        EXPECT_EQ(host.Added.size(), c.added) << c.closingAt;
    }
}

} // namespace

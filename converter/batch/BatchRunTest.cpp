/*
 * Drives RunBatch through FakeHost, a scripted BatchHost that records every call the run makes and
 * answers from tables set before the run. Each test fills those tables (Escapes by yield, stop
 * answers, outcomes and lost characters by path, options per file, result lag), runs a list built
 * by Entries, then checks the run's end, tally, handled outcomes and exact log text, or what the
 * host recorded. The tests pin the order of calls RunBatch keeps: one start yield, then for each
 * entry a yield, a possible stop prompt, a fresh options read and a conversion, with results taken
 * back as they become final.
 */
#include "BatchRun.h"
#include "RunLog.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <utility>

using namespace veltran;

namespace {

// Records what the run asks of its window; scripted Escapes, answers and failures.
class FakeHost : public BatchHost {
  public:
    // Indexed as Yield numbers its calls: -1 is the start yield, i the yield that precedes entry
    // i; a hit sets Stop as a pressed Escape would.
    std::set<int> EscapeBeforeEntry;  // Escape handled in the yield before entry i (-1: start)
    // ConfirmStop takes the front answer without checking, so a test must hold at least one answer
    // for each prompt it triggers.
    std::deque<bool> StopAnswers;     // answers to the stop prompt, in order
    std::set<std::u16string> Failing; // paths whose conversion fails
    // Looked up only when a path is not in Failing, so a path in both fails with NoPermission;
    // paths in neither keep the default outcome.
    std::map<std::u16string, FailureReason> Reasons;             // other outcomes, by path
    // Only copied into the outcome's report; whether the run counts and logs these depends on the
    // file's reason, as the skipped-files test shows.
    std::map<std::u16string, std::vector<LostCharacter>> Losing; // characters written as "?"
    // Assigned after Losing, so a path in both gets this whole report and its Losing entries are
    // replaced.
    std::map<std::u16string, PageReport> Reports; // what the conversion of a path finds
    // -2 matches no yield, so by default the program never ends; -1 ends it in the start yield.
    int EndingAtYieldBeforeEntry = -2;            // the window closes in this yield
    std::vector<FileOptions> OptionsPerFile;
    // How many started conversions TakeResults(false) holds back; with 2, the third start releases
    // the first result.
    size_t Lag = 2;

    std::vector<std::pair<int, int>> Progress; // (index, percent)
    std::vector<bool> YieldsAfterProgress;
    std::vector<std::u16string> Converted;
    std::vector<FileOptions> OptionsSeen;
    int StopPrompts = 0;
    bool Stop = false;
    // Outcomes started but not yet taken, oldest first, so results come back in start order.
    std::deque<FileOutcome> Waiting;
    // Total results handed back; after a run it shows how many started files the run finished.
    size_t Finished = 0;

    std::u16string NowText() override { return u"T"; }
    void ShowProgress(int index, int percent) override { Progress.emplace_back(index, percent); }
    bool Yield(bool afterProgress) override {
        // The count before this push numbers the yield: the first call gets -1, the next 0, so
        // yield k+1 is the one before entry k.
        const int entry = static_cast<int>(YieldsAfterProgress.size()) - 1;
        YieldsAfterProgress.push_back(afterProgress);
        if (EscapeBeforeEntry.contains(entry))
            Stop = true;
        // False only in the scripted yield, which tells the run the program is ending.
        return entry != EndingAtYieldBeforeEntry;
    }
    bool StopRequested() override { return Stop; }
    void ClearStopRequest() override { Stop = false; }
    bool ConfirmStop() override {
        ++StopPrompts;
        const bool answer = StopAnswers.front();
        StopAnswers.pop_front();
        return answer;
    }
    FileOptions ReadFileOptions() override {
        // OptionsSeen grows in StartConversion, so the read before the n-th conversion returns
        // OptionsPerFile[n]; reads past the table give default options.
        return OptionsSeen.size() < OptionsPerFile.size() ? OptionsPerFile[OptionsSeen.size()]
                                                          : FileOptions{};
    }
    void StartConversion(const std::filesystem::path& path, const RunSettings&,
                         const FileOptions& options) override {
        Converted.push_back(path.u16string());
        OptionsSeen.push_back(options);
        // Paths in no table keep the default outcome, which the tests count as converted.
        FileOutcome outcome;
        if (Failing.contains(path.u16string()))
            outcome.Result.Reason = FailureReason::NoPermission;
        else if (Reasons.contains(path.u16string()))
            outcome.Result.Reason = Reasons.at(path.u16string());
        if (Losing.contains(path.u16string()))
            outcome.Report.Lost = Losing.at(path.u16string());
        if (Reports.contains(path.u16string()))
            outcome.Report = Reports.at(path.u16string());
        Waiting.push_back(outcome);
    }
    // Results lag behind by Lag files, as a group waiting to be put in place does.
    std::vector<FileOutcome> TakeResults(bool everything) override {
        std::vector<FileOutcome> results;
        // Hands back oldest first while more than Lag wait, or every one when everything is asked;
        // with Lag 2 and 5 waiting, three come back and two stay.
        while (!Waiting.empty() && (everything || Waiting.size() > Lag)) {
            results.push_back(Waiting.front());
            Waiting.pop_front();
        }
        Finished += results.size();
        return results;
    }
};

// Entries whose names are their paths.
std::vector<RunEntry> Entries(int count) {
    std::vector<RunEntry> entries;
    for (int i = 0; i < count; ++i) {
        // Names and paths are both "f0", "f1", and so on; copying each char into the u16string
        // works because they are ASCII.
        const std::string name = "f" + std::to_string(i);
        entries.push_back({std::u16string(name.begin(), name.end()), name});
    }
    return entries;
}

std::vector<std::u16string> Names(const std::vector<RunEntry>& entries) {
    std::vector<std::u16string> names;
    for (const RunEntry& entry : entries)
        names.push_back(entry.Name);
    return names;
}

// The third member is KeepBackup; phrase mapping stays off, so logs built with these settings have
// no mapping line.
const RunSettings GbToUtf8{EncGb, EncUtf8, true};

// One progress expectation: the interval for this many entries, how many updates, and the first
// and last (index, percent) pairs.
struct ProgressCase {
    int Entries;
    int Interval;
    int Updates;
    std::pair<int, int> First, Last;
};

class ProgressArithmetic : public testing::TestWithParam<ProgressCase> {};

} // namespace

TEST_P(ProgressArithmetic, ShowsEveryIntervalthEntryWithTruncatedPercent) {
    const ProgressCase& c = GetParam();
    FakeHost host;
    RunBatch(Entries(c.Entries), GbToUtf8, host);

    EXPECT_EQ(ProgressInterval(c.Entries), c.Interval);
    ASSERT_EQ(static_cast<int>(host.Progress.size()), c.Updates);
    EXPECT_EQ(host.Progress.front(), c.First);
    EXPECT_EQ(host.Progress.back(), c.Last);
    // Progress is shown before an index only when index+1 is a multiple of the interval.
    for (const auto& [index, percent] : host.Progress)
        EXPECT_EQ((index + 1) % c.Interval, 0);
}

// Percent is truncated: with 250 entries and interval 3, the first update comes before entry 2 at
// 3*100/250 = 1.2, shown as 1, and the last before entry 248 at 249*100/250 = 99.6, shown as 99;
// 250/3 gives the 83 updates.
INSTANTIATE_TEST_SUITE_P(EntryCounts, ProgressArithmetic,
                         testing::Values(ProgressCase{1, 1, 1, {0, 100}, {0, 100}},
                                         ProgressCase{99, 1, 99, {0, 1}, {98, 100}},
                                         ProgressCase{100, 2, 50, {1, 2}, {99, 100}},
                                         ProgressCase{250, 3, 83, {2, 1}, {248, 99}}));

TEST(BatchRun, YieldsAreForcedOnlyRightAfterProgress) {
    FakeHost host;
    RunBatch(Entries(250), GbToUtf8, host);

    // One start yield plus one before each of the 250 entries.
    ASSERT_EQ(host.YieldsAfterProgress.size(), 251u);
    EXPECT_TRUE(host.YieldsAfterProgress[0]); // the start, so the running state shows
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(host.YieldsAfterProgress[i + 1], (i + 1) % 3 == 0) << "entry " << i;
}

TEST(BatchRun, ProgressTextNamesThePercentage) {
    EXPECT_EQ(ProgressText(7), u"正在处理，已完成 7 %...(ESC 中断)");
    EXPECT_EQ(ProgressText(100), u"正在处理，已完成 100 %...(ESC 中断)");
}

TEST(BatchRun, CompletedRunCountsFailuresAndLogsThemInListOrder) {
    FakeHost host;
    const auto entries = Entries(10);
    host.Failing = {u"f2", u"f5", u"f9"};
    // KeepBackup is off; the operation line names BIG5 to GB.
    const RunResult result = RunBatch(entries, {EncBig5, EncGb, false}, host);

    EXPECT_EQ(result.End, RunEnd::Completed);
    EXPECT_EQ(result.Tally.Failed, 3);
    EXPECT_EQ(result.Tally.Converted, 7);
    EXPECT_EQ(host.Converted, Names(entries));
    // With no skipped or lost parts, only the failures stand between the header's empty line and
    // the empty line before the finish record.
    EXPECT_EQ(result.LogText,
              u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：BIG5 --> GB\r\n\r\n"
              u"处理失败：f2\r\n原因：没有权限\r\n处理失败：f5\r\n原因：没有权限\r\n"
              u"处理失败：f9\r\n原因：没有权限\r\n"
              u"\r\n完成时间：T");
}

TEST(BatchRun, FilesLeftUnchangedAreNoFailures) {
    FakeHost host;
    // Unchanged is a reason of its own: counted apart from failures and absent from the log.
    host.Reasons = {{u"f0", FailureReason::Unchanged}, {u"f1", FailureReason::Unchanged}};
    host.Failing = {u"f2"};
    const RunResult result = RunBatch(Entries(4), GbToUtf8, host);
    EXPECT_EQ(result.Tally.Failed, 1);
    EXPECT_EQ(result.Tally.Unchanged, 2);
    EXPECT_EQ(result.LogText.find(u"f0"), std::u16string::npos);
    EXPECT_EQ(result.LogText.find(u"f1"), std::u16string::npos);
}

TEST(BatchRun, TheLogListsTheCharsetsOfConvertedFilesOnly) {
    FakeHost host;
    const auto entries = Entries(3);
    PageReport report;
    // A rewrite with an empty old charset is logged as "(none)"; a StillNamed entry gets a warning
    // line instead of a rewrite.
    report.Rewrites = {{3, u"gb2312", u"UTF-8"}, {5, u"", u"UTF-8"}};
    report.StillNamed = {{9, u"GBK"}};
    host.Reports = {{u"f1", report}, {u"f2", report}};
    host.Failing = {u"f2"}; // what a failed conversion found was not done
    const RunResult result = RunBatch(entries, GbToUtf8, host);
    // The failures part and the charsets part are split by an empty line, and f2's report does not
    // appear.
    EXPECT_EQ(result.LogText, u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> UTF-8\r\n\r\n"
                              u"处理失败：f2\r\n原因：没有权限\r\n\r\n"
                              u"f1:3: charset gb2312 -> UTF-8\r\n"
                              u"f1:5: charset (none) -> UTF-8\r\n"
                              u"f1:9: still names GBK (not a declaration; check it)\r\n"
                              u"\r\n完成时间：T");
}

TEST(BatchRun, FilesAreReachedByTheirPathsAndLoggedByTheirNames) {
    FakeHost host;
    // Both names carry the replacement character, as a name that lost bytes would; only the paths
    // tell the files apart.
    const std::vector<RunEntry> entries{{u"\uFFFD.htm", "kept/a.htm"},
                                        {u"\uFFFD.htm", "kept/b.htm"}};
    // The stop is confirmed before entry 1, so only a is converted and the stop record names b by
    // its Name.
    host.EscapeBeforeEntry = {1};
    host.StopAnswers = {true};
    host.Failing = {u"kept/a.htm"};
    const RunResult result = RunBatch(entries, GbToUtf8, host);

    EXPECT_EQ(host.Converted, std::vector<std::u16string>{u"kept/a.htm"});
    EXPECT_EQ(result.LogText, u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> UTF-8\r\n\r\n"
                              u"处理失败：\uFFFD.htm\r\n原因：没有权限\r\n"
                              u"*** 处理过程被用户终止于 ***\r\n\uFFFD.htm\r\n\r\n终止时间：T");
}

TEST(BatchRun, EmptyListLogsStartAndFinishOnly) {
    FakeHost host;
    const RunResult result = RunBatch({}, GbToUtf8, host);

    EXPECT_EQ(result.End, RunEnd::Completed);
    // The header's empty line and the one before the finish record give two blank lines with no
    // parts between them.
    EXPECT_EQ(
        result.LogText,
        u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> UTF-8\r\n\r\n\r\n完成时间：T");
}

TEST(BatchRun, LogNamesThePhraseMappingWhenItRuns) {
    struct Case {
        bool phrases;
        bool taiwan;
        std::u16string mappingLine;
    };
    const std::vector<Case> cases{
        {false, false, u""},
        {true, false, u"简繁转换：按词组转换\r\n"},
        {true, true, u"简繁转换：按词组转换（台湾用语）\r\n"},
    };
    // The mapping line, when present, sits right after the operation line; Taiwan vocabulary adds
    // its suffix to it.
    for (const auto& c : cases) {
        FakeHost host;
        RunSettings settings = GbToUtf8;
        settings.Phrases = c.phrases;
        settings.TaiwanVocabulary = c.taiwan;
        const RunResult result = RunBatch({}, settings, host);
        EXPECT_EQ(result.LogText,
                  u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> UTF-8\r\n" +
                      c.mappingLine + u"\r\n\r\n完成时间：T");
    }
}

TEST(BatchRun, DeclinedStopConvertsTheEntryAndALaterEscapeAsksAgain) {
    FakeHost host;
    const auto entries = Entries(10);
    // The first Escape is declined, so entry 3 is still converted; the second is confirmed before
    // entry 6, which the stop record names and which is never converted.
    host.EscapeBeforeEntry = {3, 6};
    host.StopAnswers = {false, true};
    host.Failing = {u"f1"};
    const RunResult result = RunBatch(entries, GbToUtf8, host);

    EXPECT_EQ(result.End, RunEnd::Stopped);
    EXPECT_EQ(host.StopPrompts, 2);
    const std::vector<std::u16string> names = Names(entries);
    EXPECT_EQ(host.Converted, std::vector<std::u16string>(names.begin(), names.begin() + 6));
    EXPECT_TRUE(host.Stop); // a confirmed stop leaves the request standing
    EXPECT_EQ(result.LogText, u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> UTF-8\r\n\r\n"
                              u"处理失败：f1\r\n原因：没有权限\r\n"
                              u"*** 处理过程被用户终止于 ***\r\nf6\r\n\r\n终止时间：T");
}

// The files before the stop may still be waiting to be put in place: they are finished,
// and their failures logged, before the stop record.
TEST(BatchRun, StopFinishesTheFilesBeforeItAndLogsThemFirst) {
    FakeHost host;
    // With up to four results held back, f4 and f5 may still be waiting when the stop comes before
    // entry 6; the run must take them so they are logged ahead of the stop record.
    host.Lag = 4;
    host.EscapeBeforeEntry = {6};
    host.StopAnswers = {true};
    host.Failing = {u"f4", u"f5"};
    const RunResult result = RunBatch(Entries(10), GbToUtf8, host);

    EXPECT_EQ(result.End, RunEnd::Stopped);
    // Every one of the six started files was taken, including those the lag held back.
    EXPECT_EQ(host.Finished, 6u);
    EXPECT_EQ(result.Tally.Failed, 2);
    EXPECT_EQ(result.Handled.size(), 6u);
    EXPECT_EQ(result.LogText,
              u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> UTF-8\r\n\r\n"
              u"处理失败：f4\r\n原因：没有权限\r\n处理失败：f5\r\n原因：没有权限\r\n"
              u"*** 处理过程被用户终止于 ***\r\nf6\r\n\r\n终止时间：T");
}

TEST(BatchRun, EscapeDuringTheStartYieldIsDropped) {
    FakeHost host;
    // Setting Stop in the start yield causes no prompt; the run goes on and converts every entry.
    host.EscapeBeforeEntry = {-1};
    const RunResult result = RunBatch(Entries(3), GbToUtf8, host);

    EXPECT_EQ(host.StopPrompts, 0);
    EXPECT_EQ(result.End, RunEnd::Completed);
    EXPECT_EQ(host.Converted.size(), 3u);
}

TEST(BatchRun, EndingProgramStopsBeforeTheNextFile) {
    FakeHost host;
    // The yield before entry 2 reports the program ending, so f2 is never started.
    host.EndingAtYieldBeforeEntry = 2;
    const RunResult result = RunBatch(Entries(5), GbToUtf8, host);

    EXPECT_EQ(result.End, RunEnd::Abandoned);
    EXPECT_EQ(host.Converted, (std::vector<std::u16string>{u"f0", u"f1"}));
    EXPECT_EQ(host.Finished, 2u) << "the files started are finished, not left half way";
}

TEST(BatchRun, EndingProgramInTheStartYieldConvertsNothing) {
    FakeHost host;
    // Ending in the start yield leaves nothing started and the log empty, as Abandoned requires.
    host.EndingAtYieldBeforeEntry = -1;
    const RunResult result = RunBatch(Entries(5), GbToUtf8, host);

    EXPECT_EQ(result.End, RunEnd::Abandoned);
    EXPECT_TRUE(host.Converted.empty());
    EXPECT_TRUE(result.LogText.empty());
}

TEST(BatchRun, FileOptionsAreReadAgainForEveryFile) {
    FakeHost host;
    // Each pair is {ApplyRules, WriteMark}; values differing per file show the run reads them
    // before each conversion, not once.
    host.OptionsPerFile = {{true, true}, {false, true}, {true, false}};
    RunBatch(Entries(3), GbToUtf8, host);

    ASSERT_EQ(host.OptionsSeen.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(host.OptionsSeen[i].ApplyRules, host.OptionsPerFile[i].ApplyRules);
        EXPECT_EQ(host.OptionsSeen[i].WriteMark, host.OptionsPerFile[i].WriteMark);
    }
}

TEST(BatchRun, OnlySameEncodingsWithoutRulesChangeNothing) {
    // Rules alone, or differing encodings alone, are enough for a run to change files.
    EXPECT_TRUE(RunChangesNothing(EncGb, EncGb, false));
    EXPECT_TRUE(RunChangesNothing(EncUtf8, EncUtf8, false));
    EXPECT_FALSE(RunChangesNothing(EncGb, EncGb, true));
    EXPECT_FALSE(RunChangesNothing(EncGb, EncBig5, false));
}

// Failed, skipped and lost characters each have their part of the log, in list order; a
// skipped file is no failure, and only characters written into a converted file count.
TEST(BatchRun, SkippedFilesAndLostCharactersHaveTheirOwnPartsOfTheLog) {
    FakeHost host;
    host.Failing = {u"f4"};
    // Skipped reasons get their own part after the failures; Unchanged (f6) appears in neither
    // part.
    host.Reasons = {{u"f1", FailureReason::AlreadyUtf8},
                    {u"f2", FailureReason::BinaryFile},
                    {u"f5", FailureReason::NotGb2312},
                    {u"f6", FailureReason::Unchanged},
                    {u"f7", FailureReason::NotGb2312}};
    // Each lost character is given as line, column and character, as the log prints them: {3, 5,
    // 喆} becomes "f0:3:5: U+5586".
    host.Losing = {{u"f0", {{3, 5, U'喆'}, {4, 1, U'㈱'}}},
                   {u"f3", {{1, 2, U'①'}}},
                   {u"f7", {{1, 1, U'喆'}}}}; // not converted: nothing was written
    const RunResult result = RunBatch(Entries(8), {EncGb, EncBig5, true}, host);

    EXPECT_EQ(result.LogText, u"<Veltran 运行日志>\r\n开始时间：T\r\n执行操作：GB --> BIG5\r\n\r\n"
                              u"处理失败：f4\r\n原因：没有权限\r\n"
                              u"\r\n"
                              u"已跳过：f1\r\n原因：内容已是 UTF-8 编码\r\n"
                              u"已跳过：f2\r\n原因：二进制文件\r\n"
                              u"已跳过：f5\r\n原因：内容不是 GB2312 编码\r\n"
                              u"已跳过：f7\r\n原因：内容不是 GB2312 编码\r\n"
                              u"\r\n"
                              u"f0:3:5: U+5586 '喆' 没有 BIG5 编码\r\n"
                              u"f0:4:1: U+3231 '㈱' 没有 BIG5 编码\r\n"
                              u"f3:1:2: U+2460 '①' 没有 BIG5 编码\r\n"
                              u"\r\n完成时间：T");
    const RunTally& tally = result.Tally;
    // f0 and f3 are the only converted files; f7's losses are ignored because it was skipped,
    // giving 3 lost characters in 2 files.
    EXPECT_EQ(tally.Converted, 2);
    EXPECT_EQ(tally.Unchanged, 1);
    EXPECT_EQ(tally.Failed, 1);
    // Already UTF-8 is another encoding when the target is BIG5.
    EXPECT_EQ(tally.AlreadyInTarget, 0);
    EXPECT_EQ(tally.OtherEncoding, 3);
    EXPECT_EQ(tally.Binary, 1);
    EXPECT_EQ(tally.LostCharacters, 3);
    EXPECT_EQ(tally.FilesLosingCharacters, 2);
    EXPECT_EQ(result.Handled.size(), 8u);
}

TEST(RunTally, TextNamesEveryCountAndTheReasonsOfSkippedFiles) {
    RunTally tally;
    EXPECT_EQ(TallyText(tally),
              u"已转换 0 个，未改变 0 个，跳过 0 个，失败 0 个，变为“?”的字符 0 个。");
    // The third argument is the number of lost characters: one converted file with 2 makes the
    // final count 2.
    tally.Count(FailureReason::None, EncUtf8, 2);
    // With a UTF-8 target, AlreadyUtf8 counts as already in the target; SameFileAsEarlier lands
    // under other reasons and CannotRead under failures.
    tally.Count(FailureReason::AlreadyUtf8, EncUtf8, 0);
    tally.Count(FailureReason::SameFileAsEarlier, EncUtf8, 0);
    tally.Count(FailureReason::CannotRead, EncUtf8, 0);
    EXPECT_EQ(TallyText(tally), u"已转换 1 个，未改变 0 个，跳过 2 个（已是目标编码 1 个，其他编码 "
                                u"0 个，二进制文件 0 个，其他原因 1 个），失败 1 个，变为“?”的字符 "
                                u"2 个。");
    EXPECT_EQ(LostCharactersText(tally, EncBig5),
              u"1 个文件中有 2 个字符没有 BIG5 编码，已写为“?”。");
}

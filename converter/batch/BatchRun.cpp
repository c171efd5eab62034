#include "BatchRun.h"

#include "RunLog.h"

namespace veltran {

RunResult RunBatch(const std::vector<RunEntry>& entries, const RunSettings& settings,
                   BatchHost& host) {
    RunResult result;
    // One yield so the window shows its running state; an Escape handled here is
    // dropped by the clear below.
    if (!host.Yield(true)) {
        result.End = RunEnd::Abandoned;
        return result;
    }
    // The character mapping is the run's usual one; the log names the phrase mapping.
    const std::u16string_view mapping = !settings.Phrases           ? u""
                                        : settings.TaiwanVocabulary ? u"按词组转换（台湾用语）"
                                                                    : u"按词组转换";
    result.LogText = StartRecord(host.NowText(), settings.Source, settings.Target, mapping);
    host.ClearStopRequest();

    // Results come back in the list's order, some while later entries are converted.
    std::u16string failures;
    std::u16string skips;
    std::u16string losses;
    std::u16string charsets;
    const auto record = [&](const std::vector<FileOutcome>& outcomes) {
        for (const FileOutcome& outcome : outcomes) {
            const std::u16string& name = entries[result.Handled.size()].Name;
            const FailureReason reason = outcome.Result.Reason;
            result.Handled.push_back(reason);
            const Verdict verdict = VerdictOf(reason);
            if (verdict == Verdict::Failed)
                failures += FailureRecord(name, reason);
            else if (verdict == Verdict::Skipped)
                skips += SkipRecord(name, reason);
            // A file left as it was because nothing in it changes still stands in the
            // converted site: what it names is listed all the same.
            if (verdict == Verdict::Converted || verdict == Verdict::Unchanged)
                charsets += CharsetRecord(name, outcome.Report);
            // Only a converted file holds the "?": any other is as it was.
            const bool lossWritten = verdict == Verdict::Converted;
            if (lossWritten)
                for (const LostCharacter& lost : outcome.Report.Lost)
                    losses += LostCharacterRecord(name, lost, settings.Target);
            // Hard links to a converted file still hold the old content.
            if (lossWritten && outcome.Report.OtherNames > 0)
                losses += OtherNamesRecord(name, outcome.Report.OtherNames);
            result.Tally.Count(reason, settings.Target,
                               lossWritten ? outcome.Report.Lost.size() : 0);
        }
    };
    // The parts of the log one after the other, an empty line between two.
    const auto closeLog = [&](const std::u16string& closing) {
        std::u16string parts;
        for (const std::u16string* part : {&failures, &skips, &losses, &charsets}) {
            if (part->empty())
                continue;
            if (!parts.empty())
                parts += u"\r\n";
            parts += *part;
        }
        result.LogText += parts + closing;
    };
    const int count = static_cast<int>(entries.size());
    const int interval = ProgressInterval(count);
    for (int i = 0; i < count; ++i) {
        const bool progressShown = (i + 1) % interval == 0;
        if (progressShown)
            host.ShowProgress(i, (i + 1) * 100 / count);
        if (!host.Yield(progressShown)) {
            // The files before this entry are finished, as a stop here would have them.
            host.TakeResults(true);
            result.End = RunEnd::Abandoned;
            return result;
        }
        if (host.StopRequested()) {
            if (host.ConfirmStop()) {
                record(host.TakeResults(true));
                closeLog(StopRecord(entries[i].Name, host.NowText()));
                result.End = RunEnd::Stopped;
                return result;
            }
            host.ClearStopRequest();
        }
        host.StartConversion(entries[i].Path, settings, host.ReadFileOptions());
        record(host.TakeResults(false));
    }
    record(host.TakeResults(true));
    closeLog(FinishRecord(host.NowText()));
    return result;
}

bool RunChangesNothing(EncodingId source, EncodingId target, bool applyRules) {
    return source == target && !applyRules;
}

int ProgressInterval(int entryCount) {
    return entryCount / 100 + 1;
}

std::u16string ProgressText(int percent) {
    const std::string digits = std::to_string(percent);
    return u"正在处理，已完成 " + std::u16string(digits.begin(), digits.end()) + u" %...(ESC 中断)";
}

} // namespace veltran

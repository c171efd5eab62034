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
    size_t reported = 0;
    const auto record = [&](const std::vector<ConversionResult>& results) {
        for (const ConversionResult& converted : results) {
            if (!converted.Ok()) {
                result.LogText += FailureRecord(entries[reported].Name, converted.Reason);
                ++result.FailureCount;
            }
            ++reported;
        }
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
                result.LogText += StopRecord(entries[i].Name, host.NowText());
                result.End = RunEnd::Stopped;
                return result;
            }
            host.ClearStopRequest();
        }
        host.StartConversion(entries[i].Path, settings, host.ReadFileOptions());
        record(host.TakeResults(false));
    }
    record(host.TakeResults(true));
    result.LogText += FinishRecord(host.NowText());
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

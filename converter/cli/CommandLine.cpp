#include "CommandLine.h"

#include "CommandLineOptions.h"
#include "CommandLinePlatform.h"
#include "ContentCodec.h"
#include "ConversionRun.h"
#include "FileSelection.h"
#include "ProgressLine.h"
#include "RunLog.h"
#include "RunLogFile.h"
#include "RunReport.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <ostream>
#include <thread>

namespace veltran::cli {
namespace {

namespace fs = std::filesystem;

// One entry of the run, as the pre-pass finds it and the conversion leaves it.
struct Entry {
    fs::path path;
    std::uintmax_t size = 0; // for the progress line
    ConversionResult result;
    PageReport report;
};

// The current moment in the user's locale, short date and long time, as the run log has it.
std::u16string NowText() {
    const std::time_t now = std::time(nullptr);
    char text[128] = "";
    if (const std::tm* local = std::localtime(&now)) {
        std::strftime(text, sizeof text, "%x %X", local);
    }
    return DecodeContent(text, EncUtf8, ScriptStep::Unchanged);
}

// Entries in order, with their sizes for the progress line. A second name for a file is
// the run's to find: it knows whether the first one converted it.
std::vector<Entry> PrepareEntries(std::vector<fs::path> files) {
    std::vector<Entry> entries(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        Entry& entry = entries[i];
        entry.path = std::move(files[i]);
        std::error_code error;
        entry.size = fs::file_size(entry.path, error);
        if (error) {
            entry.size = 0;
        }
    }
    return entries;
}

ConversionOptions OptionsFor(const ConversionRequest& request) {
    return {.Source = request.source,
            .Target = request.target,
            .KeepBackup = request.keepBackup,
            .WriteMark = request.writeMark,
            .Force = request.force,
            .Phrases = request.phrases,
            .TaiwanVocabulary = request.taiwanVocabulary,
            .FixCharset = request.fixCharset,
            .ReportLoss = true,
            .Strict = request.strict,
            .DryRun = request.dryRun};
}

// What a finished entry prints: its report on standard output, why it was not converted on
// standard error (a dry run says that in its report).
struct EntryLines {
    std::string out;
    std::string err;
};

EntryLines LinesFor(const Entry& entry, const ConversionRequest& request) {
    EntryLines lines;
    const std::string file = entry.path.string();
    if (!request.quiet) {
        for (const auto& mismatch : entry.report.Mismatches) {
            lines.out += MismatchLine(file, mismatch) + '\n';
        }
        for (const auto& rewrite : entry.report.Rewrites) {
            lines.out += RewriteLine(file, rewrite) + '\n';
        }
        for (const auto& lost : entry.report.Lost) {
            lines.out += LostCharacterLine(file, lost, request.target) + '\n';
        }
        if (request.dryRun) {
            lines.out += DryRunLine(file, entry.result.Reason) + '\n';
        }
    }
    if (!entry.result.Ok() && !request.dryRun) {
        lines.err = file + ": " + std::string(ReasonText(entry.result.Reason)) + '\n';
    }
    return lines;
}

/**
 * Converts the entries, their files prepared on `jobs` threads and put in place by groups,
 * and hands each to `finished` in list order, on the calling thread, as soon as it and all
 * before it are final.
 */
template <typename Finished>
void ConvertAll(std::vector<Entry>& entries, const ConversionOptions& options, unsigned jobs,
                Finished finished) {
    ConversionRun run(GroupLimits(), jobs);
    size_t next = 0;
    const auto take = [&](std::vector<FileOutcome> outcomes) {
        for (FileOutcome& outcome : outcomes) {
            Entry& entry = entries[next++];
            entry.result = outcome.Result;
            entry.report = std::move(outcome.Report);
            finished(entry);
        }
    };
    for (const Entry& entry : entries) {
        run.Add(entry.path, options);
        take(run.TakeOutcomes(false));
    }
    take(run.TakeOutcomes(true));
}

int Convert(const ConversionRequest& request, std::ostream& out, std::ostream& err,
            bool showProgress) {
    std::vector<Entry> entries = PrepareEntries(SelectFiles(request.files, request.selection));
    std::uintmax_t totalBytes = 0;
    for (const Entry& entry : entries) {
        totalBytes += entry.size;
    }
    const unsigned jobs =
        request.jobs > 0 ? request.jobs : std::max(1u, std::thread::hardware_concurrency());
    ProgressLine progress(err, showProgress && !request.quiet, entries.size(), totalBytes);
    std::u16string log = StartRecord(NowText(), request.source, request.target);
    RunCounts counts;
    size_t doneFiles = 0;
    std::uintmax_t doneBytes = 0;
    const auto finished = [&](const Entry& entry) {
        const EntryLines lines = LinesFor(entry, request);
        if (!lines.out.empty() || !lines.err.empty()) {
            progress.Clear();
            out << lines.out;
            err << lines.err;
        }
        const PageReport& report = entry.report;
        counts.lostCharacters += report.Lost.size();
        counts.filesLosingCharacters += report.Lost.empty() ? 0 : 1;
        switch (VerdictOf(entry.result.Reason)) {
        case Verdict::Converted:
            ++counts.converted;
            break;
        case Verdict::Unchanged:
            ++counts.unchanged;
            break;
        case Verdict::Skipped:
            ++counts.skipped;
            break;
        case Verdict::Failed:
            ++counts.failed;
            break;
        }
        if (!entry.result.Ok()) {
            log += FailureRecord(DecodeContent(entry.path.string(), EncUtf8, ScriptStep::Unchanged),
                                 entry.result.Reason);
        }
        ++doneFiles;
        doneBytes += entry.size;
        progress.Update(doneFiles, doneBytes);
    };
    ConvertAll(entries, OptionsFor(request), jobs, finished);
    progress.Clear();

    if (!request.quiet) {
        for (const Entry& entry : entries) {
            if (!entry.report.Lost.empty()) {
                out << entry.path.string() << ": "
                    << LostCountText(entry.report.Lost.size(), request.target) << '\n';
            }
        }
        out << SummaryLine(counts, request.target, request.dryRun) << '\n';
    }
    bool logWritten = true;
    if (request.log) {
        log += FinishRecord(NowText());
        logWritten = WriteRunLog(*request.log, log);
        if (!logWritten) {
            err << "veltran-cli: cannot write the log " << request.log->string() << '\n';
        }
    }
    // A second name for a file counts against the exit status too: the command line named
    // something that was not converted.
    const bool allConverted = counts.converted == entries.size();
    return allConverted && logWritten ? ExitAllDone : ExitSomeFailed;
}

} // namespace

int CommandLineMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        err << "veltran-cli: " << error->message << "\nTry 'veltran-cli --help'.\n";
        return ExitUsageError;
    }
    if (std::holds_alternative<HelpRequest>(parsed)) {
        out << UsageText();
        return ExitAllDone;
    }
    // The progress line is for a person at a terminal, never for a log or a pipe.
    const bool showProgress = &err == &std::cerr && IsTerminal(stderr);
    return Convert(std::get<ConversionRequest>(parsed), out, err, showProgress);
}

} // namespace veltran::cli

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

// Declarations follow the conversion in page files, or in every file named with
// --fix-charset; an .htaccess is read as one wherever it is.
ConversionOptions OptionsFor(const ConversionRequest& request, const fs::path& file) {
    const PageKind kind = PageKindOf(file);
    const bool fixCharset =
        request.charsets == CharsetFixing::EveryFile ||
        (request.charsets == CharsetFixing::PageFiles && kind != PageKind::NotAPage);
    return {.Source = request.source,
            .Target = request.target,
            .KeepBackup = request.keepBackup,
            .WriteMark = request.writeMark,
            .Force = request.force,
            .Phrases = request.phrases,
            .TaiwanVocabulary = request.taiwanVocabulary,
            .FixCharset = fixCharset,
            .Kind = kind == PageKind::ApacheConfig ? kind : PageKind::Page,
            .ReportLoss = true,
            .Strict = request.strict,
            .DryRun = request.dryRun};
}

// Converted, or left as it was because nothing in it changes: either way the file is part
// of the converted site, and what it still names matters.
bool StandsConverted(const Entry& entry) {
    const Verdict verdict = VerdictOf(entry.result.Reason);
    return verdict == Verdict::Converted || verdict == Verdict::Unchanged;
}

// What a finished entry prints: its report on standard output, why it was not converted on
// standard error (a dry run says that in its report).
struct EntryLines {
    std::string out;
    std::string err;
};

// What a run leaves that the user would not see in the file's new bytes: lost characters
// and stale names are printed also with --quiet.
EntryLines LinesFor(const Entry& entry, const ConversionRequest& request) {
    EntryLines lines;
    const std::string file = entry.path.string();
    const Verdict verdict = VerdictOf(entry.result.Reason);
    if (!request.quiet) {
        for (const auto& mismatch : entry.report.Mismatches) {
            lines.out += MismatchLine(file, mismatch) + '\n';
        }
        // Only what is done: a file left as it was kept its declarations.
        if (entry.result.Ok()) {
            for (const auto& rewrite : entry.report.Rewrites) {
                lines.out += RewriteLine(file, rewrite) + '\n';
            }
        }
    }
    for (const auto& character : entry.report.NonStandard) {
        lines.out += NonStandardLine(file, character) + '\n';
    }
    for (const auto& lost : entry.report.Lost) {
        lines.out += LostCharacterLine(file, lost, request.target) + '\n';
    }
    if (verdict == Verdict::Converted && entry.report.OtherNames > 0) {
        lines.out += OtherNamesLine(file, entry.report.OtherNames) + '\n';
    }
    if (request.dryRun && !request.quiet) {
        lines.out += DryRunLine(file, entry.result.Reason) + '\n';
    }
    if ((verdict == Verdict::Skipped || verdict == Verdict::Failed) && !request.dryRun) {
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
void ConvertAll(std::vector<Entry>& entries, const ConversionRequest& request, unsigned jobs,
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
        run.Add(entry.path, OptionsFor(request, entry.path));
        take(run.TakeOutcomes(false));
    }
    take(run.TakeOutcomes(true));
}

int Convert(const ConversionRequest& request, std::ostream& out, std::ostream& err,
            bool showProgress) {
    std::vector<UnreadableFolder> unreadable;
    std::vector<Entry> entries =
        PrepareEntries(SelectFiles(request.files, request.selection, &unreadable));
    std::uintmax_t totalBytes = 0;
    for (const Entry& entry : entries) {
        totalBytes += entry.size;
    }
    const unsigned jobs =
        request.jobs > 0 ? request.jobs : std::max(1u, std::thread::hardware_concurrency());
    ProgressLine progress(err, showProgress && !request.quiet, entries.size(), totalBytes);
    std::u16string log = StartRecord(NowText(), request.source, request.target);
    // Before the files: what the run could not see is not part of its counts.
    for (const UnreadableFolder& folder : unreadable) {
        err << folder.Folder.string() << ": cannot read the folder: " << folder.Error.message()
            << '\n';
        log += UnreadableFolderRecord(
            DecodeContent(folder.Folder.string(), EncUtf8, ScriptStep::Unchanged), folder.Error);
    }
    RunCounts counts;
    bool wroteLoss = false; // a "?" or a private-use character in a file converted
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
        counts.nonStandardCharacters += report.NonStandard.size();
        const std::u16string name =
            DecodeContent(entry.path.string(), EncUtf8, ScriptStep::Unchanged);
        switch (VerdictOf(entry.result.Reason)) {
        case Verdict::Converted:
            ++counts.converted;
            wroteLoss = wroteLoss || !report.Lost.empty() || !report.NonStandard.empty();
            if (report.OtherNames > 0) {
                log += OtherNamesRecord(name, report.OtherNames);
            }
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
        if (StandsConverted(entry)) {
            log += CharsetRecord(name, report);
        }
        const Verdict verdict = VerdictOf(entry.result.Reason);
        if (verdict == Verdict::Skipped) {
            log += SkipRecord(name, entry.result.Reason);
        } else if (verdict == Verdict::Failed) {
            log += FailureRecord(name, entry.result.Reason);
        }
        ++doneFiles;
        doneBytes += entry.size;
        progress.Update(doneFiles, doneBytes);
    };
    ConvertAll(entries, request, jobs, finished);
    progress.Clear();

    if (!request.quiet) {
        // What the run could not rewrite, together, for a maintainer to go through.
        for (const Entry& entry : entries) {
            if (StandsConverted(entry)) {
                for (const auto& mention : entry.report.StillNamed) {
                    out << StillNamedLine(entry.path.string(), mention) << '\n';
                }
            }
        }
    }
    for (const Entry& entry : entries) {
        if (!entry.report.Lost.empty()) {
            out << entry.path.string() << ": "
                << LostCountText(entry.report.Lost.size(), request.target) << '\n';
        }
    }
    if (!request.quiet) {
        out << SummaryLine(counts, request.target, request.dryRun) << '\n';
    }
    bool logWritten = true;
    if (request.log) {
        if (counts.unchanged > 0) {
            log += UnchangedRecord(counts.unchanged);
        }
        log += FinishRecord(NowText());
        FailureReason reason = FailureReason::None;
        logWritten = WriteRunLog(*request.log, log, &reason);
        if (!logWritten) {
            err << "veltran-cli: cannot write the log " << request.log->string() << ": "
                << ReasonText(reason) << '\n';
        }
    }
    // A second name for a file counts against the exit status too: the command line named
    // something that was not converted. So does a character written as "?" or kept in the
    // private-use area, as iconv fails on characters it cannot convert, and a folder not read.
    const bool allConverted =
        counts.converted + counts.unchanged == entries.size() && unreadable.empty();
    return allConverted && logWritten && !wroteLoss ? ExitAllDone : ExitSomeFailed;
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

#pragma once

#include "ConversionResult.h"
#include "ConversionRun.h"
#include "Encoding.h"
#include "RunTally.h"

#include <filesystem>
#include <string>
#include <vector>

namespace veltran {

/** What a run reads once, at its start. */
struct RunSettings {
    EncodingId Source = EncGb;
    EncodingId Target = EncUtf8;
    bool KeepBackup = true;
    bool Phrases = false;          // map simplified/traditional by phrase
    bool TaiwanVocabulary = false; // with Phrases, also Taiwan's words and back
};

/** What a run reads again before every file: the user may change these during a run. */
struct FileOptions {
    bool ApplyRules = false;
    bool WriteMark = false;
};

/** One file of a run: the name the log shows, and the path that reaches the file. */
struct RunEntry {
    std::u16string Name; // may have lost bytes of a name the file system keeps in another charset
    std::filesystem::path Path;
};

/** The window (or a command line) a run works through. */
class BatchHost {
  public:
    virtual ~BatchHost() = default;

    /** The current moment as the log writes it. */
    virtual std::u16string NowText() = 0;
    /** Progress before entry index, percent done counting that entry. */
    virtual void ShowProgress(int index, int percent) = 0;
    /**
     * Lets waiting events run; afterProgress says a progress update was just shown.
     * False when the program is ending: the run then stops at once.
     */
    virtual bool Yield(bool afterProgress) = 0;
    virtual bool StopRequested() = 0;
    virtual void ClearStopRequest() = 0;
    /** Asks the user whether to stop; true to stop. */
    virtual bool ConfirmStop() = 0;
    virtual FileOptions ReadFileOptions() = 0;
    /**
     * Starts converting one file, listing the characters that become "?" in its report.
     * Its outcome comes back from TakeResults, in the order the conversions were started;
     * until then the file may still be as it was.
     */
    virtual void StartConversion(const std::filesystem::path& path, const RunSettings& settings,
                                 const FileOptions& options) = 0;
    /**
     * The results that became final since the last call, in the order started, each with
     * what its conversion found in the page. With everything, every started file is
     * finished (put in place or failed) first.
     */
    virtual std::vector<FileOutcome> TakeResults(bool everything) = 0;
};

enum class RunEnd {
    Completed, // every entry handled; the log ends with the finish record
    Stopped,   // the user confirmed a stop; the log ends with the stop record
    Abandoned, // the program is ending; the log must not be written
};

struct RunResult {
    RunEnd End = RunEnd::Completed;
    RunTally Tally;
    std::vector<FailureReason> Handled; // the outcome of each entry handled, in list order
    std::u16string LogText;             // without the file's final line end
};

/**
 * Converts the entries in order through the host; never touches a file itself. The log
 * lists the failed files, then the skipped ones, then every character written as "?",
 * each part in the list's order; a stop before an entry finishes every file before it
 * first.
 */
RunResult RunBatch(const std::vector<RunEntry>& entries, const RunSettings& settings,
                   BatchHost& host);

/** True when a run would change nothing: the same encodings and no rules applied. */
bool RunChangesNothing(EncodingId source, EncodingId target, bool applyRules);

/** Progress is shown before every interval-th entry: at most 99 times per run. */
int ProgressInterval(int entryCount);

/** The busy label's text for a percentage. */
std::u16string ProgressText(int percent);

} // namespace veltran

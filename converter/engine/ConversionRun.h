#pragma once

#include "FileConversion.h"
#include "FileStore.h"
#include "PlatformFile.h"
#include "TaskThreads.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <vector>

namespace veltran {

/** When a group of a run is full: by files (each holds a temporary file open) or by bytes. */
struct GroupLimits {
    std::size_t Files = 256;
    std::uint64_t Bytes = std::uint64_t{64} << 20;
};

/** A file's result with what its conversion found in the text (see ConversionOptions). */
struct FileOutcome {
    ConversionResult Result;
    PageReport Report;
};

/**
 * The conversions of one run, for the window and the command line alike: each file is
 * converted at most once, however many entries name it (a path twice, a symbolic link
 * beside its target, a hard link), and the first conversion in a folder removes the
 * temporary files an earlier, crashed run left there.
 *
 * Files are put in place by groups, durably: each new content is written beside its file
 * (a large file's write-back started slice by slice); a full group is flushed once, then
 * renamed file by file,
 * then each folder touched is flushed once. No name changes before its new content is on
 * the disk, so a crash leaves every file whole, old or new. The next files are read,
 * checked and converted on preparingThreads threads, kept for the run, while a group is
 * put in place on another. Results come back in the order the files were added.
 */
class ConversionRun {
  public:
    /**
     * The limits and threads asked for, fewer where the descriptors the process may still
     * open would not hold them all (each file in flight holds one or two).
     */
    explicit ConversionRun(GroupLimits limits = GroupLimits(), std::size_t preparingThreads = 2);
    /** Waits for a group being put in place; files added after it stay as they were. */
    ~ConversionRun();
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    /**
     * Reads, checks and converts one file and writes its new content beside it; the file
     * is put in place with its group. Its result is one of those TakeResults gives: the
     * reason, or SameFileAsEarlier without touching the file when an earlier entry of this
     * run converted the file the path reaches. With DryRun nothing is written or put in
     * place, and an entry counts as converting its file when it would.
     */
    void Add(const std::filesystem::path& path, const ConversionOptions& options) noexcept;

    /**
     * The results that became final since the last call, one per Add in the order of the
     * calls. With everything, the files still waiting are put in place first, so that every
     * result comes back.
     */
    std::vector<ConversionResult> TakeResults(bool everything);

    /** TakeResults, each result with the report of its conversion. */
    std::vector<FileOutcome> TakeOutcomes(bool everything);

    /**
     * One file converted and put in place at once: Add, then every result taken; the
     * report (if given) gets what its conversion found.
     */
    ConversionResult Convert(const std::filesystem::path& path, const ConversionOptions& options,
                             PageReport* report = nullptr) noexcept;

  private:
    struct Waiting {
        std::size_t Index; // in the order of Add
        std::optional<FileIdentity> Before;
    };
    struct Prepared {
        FailureReason Reason = FailureReason::None;
        PreparedReplacement Replacement;
        PageReport Report;
    };
    struct Preparing {
        std::size_t Index;
        std::optional<FileIdentity> Before;
        std::filesystem::path Path;
        ConversionOptions Options; // for a second try when descriptors ran short
        std::future<Prepared> Work;
    };
    struct Size {
        GroupLimits Limits;
        std::size_t Threads;
    };
    struct Group {
        std::vector<Waiting> Files;
        std::vector<PreparedReplacement> Replacements; // the same order
    };

    explicit ConversionRun(Size size);
    static Size SizeFor(GroupLimits limits, std::size_t preparingThreads);
    static Prepared Prepare(const std::filesystem::path& path, const ConversionOptions& options);
    void AddOrFail(const std::filesystem::path& path, const ConversionOptions& options,
                   std::size_t index);
    void TakePrepared();
    void PutEverythingInPlace();
    void StartPuttingInPlace();
    void CollectPutInPlace();
    void RemoveStaleTemporariesOnce(const std::filesystem::path& file);

    GroupLimits limits_;
    std::size_t preparingThreads_;
    std::filesystem::file_time_type started_;
    std::set<FileIdentity> converted_; // before and after: the new file has a new identity
    std::set<FileIdentity> waiting_;   // files of the groups not yet put in place
    std::set<std::filesystem::path> cleanedFolders_;
    std::vector<std::optional<ConversionResult>> results_;
    std::vector<PageReport> reports_; // beside results_, moved out when taken
    std::size_t taken_ = 0;
    std::deque<Preparing> preparing_; // in the order of Add
    Group filling_;
    std::uint64_t fillingBytes_ = 0;
    std::vector<Waiting> puttingFiles_;
    std::future<std::vector<ReplacementOutcome>> putting_;
    TaskThreads preparers_; // last: ended first, before what their tasks fill
};

} // namespace veltran

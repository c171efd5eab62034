#include "ConversionRun.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace veltran {
namespace fs = std::filesystem;

namespace {

// The descriptors a run leaves to the rest of the program: the standard streams, a log,
// the tables of the code pages, a folder being flushed.
constexpr std::size_t DescriptorsKept = 16;

} // namespace

ConversionRun::ConversionRun(GroupLimits limits, std::size_t preparingThreads)
    : ConversionRun(SizeFor(limits, preparingThreads)) {}

ConversionRun::Size ConversionRun::SizeFor(GroupLimits limits, std::size_t preparingThreads) {
    Size size{limits, std::max<std::size_t>(preparingThreads, 1)};
    const std::optional<std::size_t> left = DescriptorsLeft();
    if (!left) {
        return size;
    }
    const std::size_t usable = *left > DescriptorsKept ? *left - DescriptorsKept : 0;
    // A preparing thread holds the file it reads, the new content it writes and two new
    // contents waiting: at most an eighth of what is usable goes to them.
    size.Threads = std::clamp<std::size_t>(usable / 8, 1, size.Threads);
    const std::size_t forGroups = usable > 3 * size.Threads ? usable - 3 * size.Threads : 0;
    // Each file of a group holds its new content while its group fills and while the group
    // before is put in place, and its old content (and old backup) while the group is put
    // in place: four at most.
    size.Limits.Files = std::clamp<std::size_t>(forGroups / 4, 1, size.Limits.Files);
    return size;
}

ConversionRun::ConversionRun(Size size)
    : limits_(size.Limits), preparingThreads_(size.Threads),
      started_(fs::file_time_type::clock::now()), preparers_(preparingThreads_) {}

ConversionRun::Prepared ConversionRun::Prepare(const fs::path& path,
                                               const ConversionOptions& options) {
    Prepared prepared;
    prepared.Reason = PrepareConversion(path, options, prepared.Replacement, &prepared.Report);
    return prepared;
}

ConversionRun::~ConversionRun() {
    if (putting_.valid()) {
        putting_.wait();
    }
}

void ConversionRun::Add(const fs::path& path, const ConversionOptions& options) noexcept {
    std::size_t index = 0;
    try {
        index = results_.size();
        results_.emplace_back();
        reports_.emplace_back();
    } catch (const std::bad_alloc&) {
        // Without room for its result the entry cannot be reported; the run is out of memory.
        std::terminate();
    }
    try {
        AddOrFail(path, options, index);
    } catch (const std::bad_alloc&) {
        results_[index] = ConversionResult{FailureReason::OutOfMemory};
    } catch (const std::system_error&) {
        // No thread to prepare the file or to put its group in place: the files stay as they were.
        results_[index] = ConversionResult{FailureReason::OutOfMemory};
    }
}

void ConversionRun::AddOrFail(const fs::path& path, const ConversionOptions& options,
                              std::size_t index) {
    FileStamp before;
    const bool known = !StampOf(path, before);
    if (known && waiting_.contains(before.Identity)) {
        // Whether this is a second entry for a file depends on how the first one ends.
        PutEverythingInPlace();
    }
    if (known && converted_.contains(before.Identity)) {
        results_[index] = ConversionResult{FailureReason::SameFileAsEarlier};
        return;
    }
    std::optional<FileIdentity> identity;
    if (known) {
        identity = before.Identity;
    }
    preparing_.push_back({index, identity, path, options,
                          preparers_.Run([path, options] { return Prepare(path, options); })});
    if (identity) {
        waiting_.insert(*identity);
    }
    // Two files in preparation for each thread, so that none waits while the results are
    // taken; the rest waits its turn, which bounds the memory the prepared files hold.
    while (preparing_.size() > 2 * preparingThreads_) {
        TakePrepared();
    }
}

void ConversionRun::TakePrepared() {
    Preparing work = std::move(preparing_.front());
    preparing_.pop_front();
    Prepared done = work.Work.get();
    if (done.Reason == FailureReason::TooManyOpenFiles) {
        // The groups waiting hold descriptors: once they are in place there is room.
        StartPuttingInPlace();
        CollectPutInPlace();
        done = Prepare(work.Path, work.Options);
    }
    reports_[work.Index] = std::move(done.Report);
    if (done.Reason != FailureReason::None || work.Options.DryRun) {
        results_[work.Index] = ConversionResult{done.Reason};
        if (work.Before) {
            waiting_.erase(*work.Before);
            if (done.Reason == FailureReason::None) {
                // A later entry for the file would find it converted.
                converted_.insert(*work.Before);
            }
        }
        return;
    }
    PreparedReplacement& prepared = done.Replacement;
    // After the new content is written: its name is fresh, and the file is resolved already.
    RemoveStaleTemporariesOnce(prepared.File);
    fillingBytes_ += prepared.Stamp.Size;
    filling_.Files.push_back({work.Index, work.Before});
    filling_.Replacements.push_back(std::move(prepared));
    if (filling_.Files.size() >= limits_.Files || fillingBytes_ >= limits_.Bytes) {
        StartPuttingInPlace();
    }
}

void ConversionRun::PutEverythingInPlace() {
    while (!preparing_.empty()) {
        TakePrepared();
    }
    StartPuttingInPlace();
    CollectPutInPlace();
}

void ConversionRun::StartPuttingInPlace() {
    CollectPutInPlace();
    if (filling_.Files.empty()) {
        return;
    }
    putting_ = std::async(std::launch::async, PutGroupInPlace, std::move(filling_.Replacements));
    puttingFiles_ = std::move(filling_.Files);
    filling_ = {};
    fillingBytes_ = 0;
}

void ConversionRun::CollectPutInPlace() {
    if (!putting_.valid()) {
        return;
    }
    const std::vector<ReplacementOutcome> outcomes = putting_.get();
    for (std::size_t i = 0; i < puttingFiles_.size(); ++i) {
        const Waiting& file = puttingFiles_[i];
        results_[file.Index] = ConversionResult{outcomes[i].Reason};
        if (!file.Before) {
            continue;
        }
        waiting_.erase(*file.Before);
        if (outcomes[i].Reason == FailureReason::None) {
            converted_.insert(*file.Before);
            converted_.insert(outcomes[i].After);
        }
    }
    puttingFiles_.clear();
}

std::vector<FileOutcome> ConversionRun::TakeOutcomes(bool everything) {
    if (everything) {
        PutEverythingInPlace();
    } else {
        while (!preparing_.empty() && preparing_.front().Work.wait_for(std::chrono::seconds(0)) ==
                                          std::future_status::ready) {
            TakePrepared();
        }
        if (putting_.valid() &&
            putting_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            CollectPutInPlace();
        }
    }
    std::vector<FileOutcome> outcomes;
    for (; taken_ < results_.size() && results_[taken_]; ++taken_) {
        outcomes.push_back({*results_[taken_], std::move(reports_[taken_])});
    }
    return outcomes;
}

std::vector<ConversionResult> ConversionRun::TakeResults(bool everything) {
    std::vector<ConversionResult> results;
    for (const FileOutcome& outcome : TakeOutcomes(everything)) {
        results.push_back(outcome.Result);
    }
    return results;
}

ConversionResult ConversionRun::Convert(const fs::path& path, const ConversionOptions& options,
                                        PageReport* report) noexcept {
    Add(path, options);
    try {
        FileOutcome outcome = std::move(TakeOutcomes(true).back());
        if (report) {
            *report = std::move(outcome.Report);
        }
        return outcome.Result;
    } catch (const std::exception&) {
        return {FailureReason::OutOfMemory};
    }
}

void ConversionRun::RemoveStaleTemporariesOnce(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (cleanedFolders_.insert(folder).second) {
        RemoveStaleTemporaries(folder, started_);
    }
}

} // namespace veltran

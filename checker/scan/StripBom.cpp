#include "StripBom.h"

#include "PlatformFile.h"
#include "WriteGroup.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace quarrin {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

using IdentitySet = std::unordered_set<platform::FileIdentity, platform::FileIdentityHash>;

// One file read and written to its temporary file, waiting for the group's flush.
struct PreparedStrip {
    std::size_t Slot = 0; // its outcome's place
    fs::path Real;        // the file itself, links followed
    std::unique_ptr<platform::SourceFile> Source;
    std::unique_ptr<platform::TemporaryFile> Temporary;
};

StripResult ResultOf(const platform::KeepFailure& failure) {
    switch (failure.Failed) {
    case platform::KeepFailure::Owner:
        return StripResult::OwnerNotKept;
    case platform::KeepFailure::Attribute:
        return StripResult::AttributeNotKept;
    case platform::KeepFailure::Permissions:
        return StripResult::PermissionsNotKept;
    default:
        return StripResult::Failed;
    }
}

class StripRun {
  public:
    StripRun(bool keepBackup, RunProgress* progress)
        : keepBackup_(keepBackup), progress_(progress) {}

    void Add(const PathText& file) {
        auto identity = platform::IdentityOf(file);
        // The same file again while its new content waits: it is judged once that is in place.
        if (identity && pending_.contains(*identity)) {
            Finish();
            identity = platform::IdentityOf(file);
        }
        // A stripped file is a new file: a link that leads to it (or a name given twice) finds it
        // by its new identity, while a hard link made before is a file of its own by now.
        if (identity && done_.contains(*identity)) {
            Record({StripResult::AlreadyDone, file, {}, {}});
            return;
        }
        result_.Outcomes.push_back({StripResult::Stripped, file, {}, {}});
        PreparedStrip prepared;
        prepared.Slot = result_.Outcomes.size() - 1;
        StripOutcome& outcome = result_.Outcomes.back();
        if (!Prepare(file, prepared, outcome)) {
            Count();
            return;
        }
        if (identity)
            pending_.insert(*identity);
        group_.push_back(std::move(prepared));
        if (group_.size() >= FilesPerFlush)
            Finish();
    }

    /** Flushes the waiting files and puts each in place, unless it changed meanwhile. */
    void Finish() {
        std::vector<platform::TemporaryFile*> temporaries;
        for (PreparedStrip& prepared : group_)
            temporaries.push_back(prepared.Temporary.get());
        const std::vector<std::error_code> flushed = platform::FlushTogether(temporaries);
        for (std::size_t i = 0; i < group_.size(); ++i) {
            PutInPlace(group_[i], flushed[i], result_.Outcomes[group_[i].Slot]);
            Count();
        }
        group_.clear();
        pending_.clear();
    }

    StripRunResult Take() { return std::move(result_); }

  private:
    void Record(StripOutcome outcome) {
        result_.Outcomes.push_back(std::move(outcome));
        Count();
    }

    void Count() {
        if (progress_)
            progress_->Done.fetch_add(1);
    }

    bool Prepare(const PathText& file, PreparedStrip& prepared, StripOutcome& outcome) {
        // The file a link leads to is stripped; the link stays a link.
        std::error_code error;
        prepared.Real = file;
        if (fs::is_symlink(prepared.Real, error)) {
            prepared.Real = fs::canonical(prepared.Real, error);
            if (error) {
                outcome = {StripResult::Failed, file, error, {}};
                return false;
            }
        }
        prepared.Source = std::make_unique<platform::SourceFile>();
        std::string start;
        if ((error = prepared.Source->Open(prepared.Real)) ||
            (error = prepared.Source->Read(start, Utf8Mark.size()))) {
            outcome = {StripResult::Failed, file, error, {}};
            return false;
        }
        if (start != Utf8Mark) {
            outcome = {StripResult::NoMark, file, {}, {}};
            return false;
        }
        const fs::path folder = FolderOf(prepared.Real);
        sweep_.Sweep(folder);
        prepared.Temporary = std::make_unique<platform::TemporaryFile>();
        if ((error = prepared.Temporary->Create(folder)) ||
            (error = prepared.Temporary->CopyRestOf(*prepared.Source))) {
            outcome = {StripResult::Failed, file, error, {}};
            return false;
        }
        if (const platform::KeepFailure kept =
                prepared.Temporary->KeepAttributesOf(*prepared.Source, true)) {
            outcome = {ResultOf(kept), file, kept.Error, kept.Name};
            return false;
        }
        platform::ReportWriteStep(platform::WriteStep::Prepared, prepared.Real);
        return true;
    }

    void PutInPlace(PreparedStrip& prepared, std::error_code flushed, StripOutcome& outcome) {
        if (flushed) {
            outcome = {StripResult::Failed, outcome.File, flushed, {}};
            return;
        }
        // Whatever was written to the file after it was read would be lost with it. The check
        // comes right before the rename, with nothing else between them.
        if (const std::error_code error = prepared.Temporary->TakeTemporaryName()) {
            outcome = {StripResult::Failed, outcome.File, error, {}};
            return;
        }
        const auto now = platform::StampOf(prepared.Real);
        if (!now || *now != prepared.Source->Stamp()) {
            outcome.Result = StripResult::ChangedMeanwhile;
            return;
        }
        std::error_code error;
        if (keepBackup_)
            error = platform::LinkOpenFileAs(*prepared.Source,
                                             prepared.Real.native() + PathTextFromUtf8(".bak"));
        if (!error)
            error = prepared.Temporary->PutInPlaceOf(prepared.Real);
        if (error) {
            outcome = {StripResult::Failed, outcome.File, error, {}};
            return;
        }
        done_.insert(prepared.Temporary->Identity());
    }

    bool keepBackup_;
    RunProgress* progress_;
    StripRunResult result_;
    std::vector<PreparedStrip> group_;
    IdentitySet pending_; // the files read for the group, by their old identity
    IdentitySet done_;    // the files stripped, by their new identity
    LeftoverSweep sweep_;
};

} // namespace

bool StripOutcome::Failed() const {
    switch (Result) {
    case StripResult::Stripped:
    case StripResult::NoMark:
    case StripResult::AlreadyDone:
        return false;
    default:
        return true;
    }
}

std::string StripOutcome::Reason() const {
    std::string reason;
    switch (Result) {
    case StripResult::Stripped:
    case StripResult::NoMark:
    case StripResult::AlreadyDone:
        return {};
    case StripResult::ChangedMeanwhile:
        return "去除BOM时文件被修改，未改动";
    case StripResult::OwnerNotKept:
        reason = "无法保留文件的所有者";
        break;
    case StripResult::AttributeNotKept:
        reason = "无法保留文件的扩展属性 " + Attribute;
        break;
    case StripResult::PermissionsNotKept:
        reason = "无法保留文件的权限";
        break;
    case StripResult::Failed:
        reason = "去除BOM失败";
        break;
    }
    return Error ? reason + "（" + Error.message() + "）" : reason;
}

std::size_t StripRunResult::CountOf(StripResult result) const {
    return static_cast<std::size_t>(
        std::count_if(Outcomes.begin(), Outcomes.end(),
                      [result](const StripOutcome& o) { return o.Result == result; }));
}

std::size_t StripRunResult::FailedCount() const {
    return static_cast<std::size_t>(std::count_if(
        Outcomes.begin(), Outcomes.end(), [](const StripOutcome& o) { return o.Failed(); }));
}

StripOutcome StripBom(const PathText& file, bool keepBackup) {
    return RunStripBom({file}, keepBackup).Outcomes.front();
}

StripRunResult RunStripBom(const std::vector<PathText>& files, bool keepBackup,
                           RunProgress* progress) {
    StripRun run(keepBackup, progress);
    for (const PathText& file : files) {
        if (progress && progress->StopRequested.load())
            break;
        run.Add(file);
    }
    run.Finish();
    return run.Take();
}

} // namespace quarrin

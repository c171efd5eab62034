/*
 * Copies the listed files into a target folder and reports one outcome per entry. CopyRunner takes
 * entries in list order. Prepare checks each one against the target, the listed files' identities
 * and the names earlier entries already took, and readies a temporary copy. Prepared copies wait
 * in a group that Finish flushes to the disk together before each copy takes its name. Finish must
 * run once more after the last Add, so the last partial group is placed. PlanCopy repeats the name
 * checks without writing anything, so a caller can warn before RunCopy.
 */
#include "CopyRun.h"

#include "FolderPaths.h"
#include "PlatformFile.h"
#include "RelativeFolders.h"
#include "WriteGroup.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace quarrin {

namespace fs = std::filesystem;

namespace {

using IdentitySet = std::unordered_set<platform::FileIdentity, platform::FileIdentityHash>;

// Holds the identities of the listed files that exist now; an entry that cannot be identified adds
// nothing.
IdentitySet ListedIdentities(const std::vector<PathText>& entries) {
    IdentitySet listed;
    for (const PathText& entry : entries) {
        if (const auto identity = platform::IdentityOf(entry))
            listed.insert(*identity);
    }
    return listed;
}

// The name the entry's copy takes, compared as text: one name of one new file per run.
fs::path NewFileOf(const CopyRequest& request, const PathText& entry) {
    fs::path newFile =
        CopyDestination(entry, request.SourceRoot, request.Target, request.KeepFolders);
    // A destination ending in a separator names a folder, so the entry's file name is added: "/t/"
    // with "b.txt" gives "/t/b.txt". Normalising makes "/t/./b.txt" and "/t/b.txt" one key.
    if (EndsWithSeparator(newFile.native()))
        newFile /= fs::path(entry).filename();
    return newFile.lexically_normal();
}

bool HoldsRegularFile(const fs::path& name) {
    std::error_code error;
    // symlink_status does not follow links, so a link to a file does not count as a file in the
    // way; an error yields a type other than regular, and so false.
    return fs::symlink_status(name, error).type() == fs::file_type::regular;
}

struct PendingCopy {
    // An index into the outcomes, not a reference, because later emplace_back calls may move the
    // vector's elements.
    std::size_t Slot = 0;
    PreparedCopy Copy;
};

class CopyRunner {
  public:
    CopyRunner(const CopyRequest& request, RunProgress* progress)
        : request_(request), progress_(progress), listed_(ListedIdentities(request.Entries)) {}

    void Add(const PathText& entry) {
        CopyOutcome& outcome = result_.Outcomes.emplace_back();
        outcome.Source = entry;
        outcome.Destination = request_.Target;
        PendingCopy pending;
        pending.Slot = result_.Outcomes.size() - 1;
        if (Prepare(entry, pending.Copy, outcome)) {
            group_.push_back(std::move(pending));
            // A full group is flushed and placed at once, so at most FilesPerFlush temporaries
            // wait at a time.
            if (group_.size() >= FilesPerFlush)
                Finish();
        } else if (progress_) {
            // An entry refused by Prepare counts as done at once; prepared entries count only when
            // Finish places them.
            progress_->Done.fetch_add(1);
        }
    }

    void Finish() {
        std::vector<platform::TemporaryFile*> temporaries;
        for (PendingCopy& pending : group_)
            temporaries.push_back(pending.Copy.Temporary.get());
        // One flush for the whole group; the result holds one error code per temporary, in group
        // order.
        const std::vector<std::error_code> flushed = platform::FlushTogether(temporaries);
        for (std::size_t i = 0; i < group_.size(); ++i) {
            CopyOutcome& outcome = result_.Outcomes[group_[i].Slot];
            if (flushed[i]) {
                outcome.Result = CopyResult::CopyFailed;
                outcome.Error = flushed[i];
                // The copy never took its name, so it replaced nothing.
                outcome.Replaced = CopyReplaced::Nothing;
            } else {
                PutCopyInPlace(group_[i].Copy, outcome);
            }
            if (progress_)
                progress_->Done.fetch_add(1);
        }
        group_.clear();
    }

    CopyRunResult Take() { return std::move(result_); }

  private:
    bool Prepare(const PathText& entry, PreparedCopy& prepared, CopyOutcome& outcome) {
        const PathText destination =
            CopyDestination(entry, request_.SourceRoot, request_.Target, request_.KeepFolders);
        outcome.Destination = destination;
        if (request_.KeepFolders) {
            switch (
                CreateRelativeFolders(entry, request_.SourceRoot, request_.Target, outcome.Error)) {
            case FoldersResult::Ready:
                break;
            case FoldersResult::NotMade:
                outcome.Result = CopyResult::FolderNotMade;
                return false;
            case FoldersResult::LeadsOut:
                outcome.Result = CopyResult::LeadsOutOfTarget;
                return false;
            }
        }
        std::error_code error;
        // An error while looking at the source also counts as missing, because is_regular_file
        // then returns false.
        if (!fs::is_regular_file(entry, error)) {
            outcome.Result = CopyResult::SourceMissing;
            return false;
        }
        const fs::path newFile = outcome.NewFile();
        if (!PlainFoldersBelow(request_.Target, newFile.parent_path())) {
            outcome.Result = CopyResult::LeadsOutOfTarget;
            return false;
        }
        // A link in place of the new file is left alone: whoever made it meant it to lead
        // somewhere.
        const fs::file_type present = fs::symlink_status(newFile, error).type();
        if (present == fs::file_type::symlink) {
            outcome.Result = CopyResult::LeadsOutOfTarget;
            return false;
        }
        if (present == fs::file_type::regular) {
            const auto identity = platform::IdentityOf(newFile);
            // A listed file standing at the new name is refused even with ReplaceExisting, and
            // this check comes before the replace checks below.
            if (identity && listed_.contains(*identity)) {
                outcome.Result = CopyResult::ListedSource;
                return false;
            }
        }
        // The run's own copies first: an earlier one may still wait for its name.
        const fs::path key = NewFileOf(request_, entry);
        // With ReplaceExisting the later entry takes the name and records whose copy it replaces;
        // without it the earlier copy is kept and this entry fails.
        if (const auto earlier = copiedTo_.find(key); earlier != copiedTo_.end()) {
            if (!request_.ReplaceExisting) {
                outcome.Result = CopyResult::SameNameAsEarlier;
                return false;
            }
            outcome.Replaced = CopyReplaced::EarlierCopy;
            outcome.ReplacedCopyOf = earlier->second;
        } else if (present == fs::file_type::regular) {
            if (!request_.ReplaceExisting) {
                outcome.Result = CopyResult::TargetExists;
                return false;
            }
            outcome.Replaced = CopyReplaced::ExistingFile;
        }
        sweep_.Sweep(FolderOf(newFile));
        // The replacement found above is kept aside and put back after PrepareCopy, so whatever
        // PrepareCopy leaves in these fields is not what the outcome reports.
        const CopyReplaced replaced = outcome.Replaced;
        const PathText replacedCopyOf = outcome.ReplacedCopyOf;
        if (!PrepareCopy(entry, destination, prepared, outcome))
            return false;
        outcome.Replaced = replaced;
        outcome.ReplacedCopyOf = replacedCopyOf;
        // Recorded only for a prepared copy, so a refused entry never claims the name ahead of a
        // later one.
        copiedTo_[key] = entry;
        return true;
    }

    const CopyRequest& request_;
    RunProgress* progress_;
    IdentitySet listed_;
    std::map<fs::path, PathText> copiedTo_; // each new name of this run, and whose copy it is
    std::vector<PendingCopy> group_;
    LeftoverSweep sweep_;
    CopyRunResult result_;
};

} // namespace

std::size_t CopyRunResult::FailedCount() const {
    // Every outcome that is not a made copy counts, whatever its reason.
    return static_cast<std::size_t>(std::count_if(
        Outcomes.begin(), Outcomes.end(), [](const CopyOutcome& o) { return !o.Copied(); }));
}

std::size_t CopyRunResult::ReplacedCount() const {
    return static_cast<std::size_t>(
        std::count_if(Outcomes.begin(), Outcomes.end(), [](const CopyOutcome& o) {
            return o.Copied() && o.Replaced != CopyReplaced::Nothing;
        }));
}

CopyPlan PlanCopy(const CopyRequest& request) {
    const IdentitySet listed = ListedIdentities(request.Entries);
    std::set<fs::path> names;
    CopyPlan plan;
    // Walks the list in order, so the first entry to claim a name keeps it and only later ones
    // land in SameName, the same order RunCopy uses.
    for (std::size_t i = 0; i < request.Entries.size(); ++i) {
        const fs::path newFile = NewFileOf(request, request.Entries[i]);
        // A repeated name is not also checked against the disk, so an entry lands in at most one
        // of the two lists.
        if (!names.insert(newFile).second) {
            plan.SameName.push_back(i);
            continue;
        }
        if (!HoldsRegularFile(newFile))
            continue;
        // A listed file in the way is never replaced: the run refuses it on its own.
        const auto identity = platform::IdentityOf(newFile);
        if (!identity || !listed.contains(*identity))
            plan.Existing.push_back(i);
    }
    return plan;
}

CopyRunResult RunCopy(const CopyRequest& request, RunProgress* progress) {
    CopyRunner runner(request, progress);
    for (const PathText& entry : request.Entries) {
        // A stop is honoured only between entries; entries not reached get no outcome, while
        // copies already in the group are still placed by Finish.
        if (progress && progress->StopRequested.load())
            break;
        runner.Add(entry);
    }
    runner.Finish();
    return runner.Take();
}

} // namespace quarrin

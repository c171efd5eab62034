#include "CopyRun.h"

#include "FolderPaths.h"
#include "PlatformFile.h"
#include "RelativeFolders.h"

#include <algorithm>
#include <unordered_set>

namespace quarrin {

namespace fs = std::filesystem;

namespace {

using IdentitySet = std::unordered_set<platform::FileIdentity, platform::FileIdentityHash>;

CopyOutcome CopyEntry(const CopyRequest& request, const PathText& entry,
                      const IdentitySet& listed) {
    CopyOutcome refused{CopyResult::Copied, entry, request.Target, {}};
    if (request.KeepFolders) {
        switch (CreateRelativeFolders(entry, request.SourceRoot, request.Target, refused.Error)) {
        case FoldersResult::Ready:
            break;
        case FoldersResult::NotMade:
            refused.Result = CopyResult::FolderNotMade;
            return refused;
        case FoldersResult::LeadsOut:
            refused.Result = CopyResult::LeadsOutOfTarget;
            return refused;
        }
    }
    const PathText destination =
        CopyDestination(entry, request.SourceRoot, request.Target, request.KeepFolders);
    refused.Destination = destination;

    std::error_code error;
    if (!fs::is_regular_file(entry, error)) {
        refused.Result = CopyResult::SourceMissing;
        return refused;
    }
    fs::path newFile = destination;
    if (EndsWithSeparator(destination))
        newFile /= fs::path(entry).filename();
    if (!PlainFoldersBelow(request.Target, newFile.parent_path())) {
        refused.Result = CopyResult::LeadsOutOfTarget;
        return refused;
    }
    // A link in place of the new file is left alone: whoever made it meant it to lead somewhere.
    const fs::file_type present = fs::symlink_status(newFile, error).type();
    if (present == fs::file_type::symlink) {
        refused.Result = CopyResult::LeadsOutOfTarget;
        return refused;
    }
    if (present == fs::file_type::regular) {
        const auto identity = platform::IdentityOf(newFile);
        if (identity && listed.contains(*identity)) {
            refused.Result = CopyResult::ListedSource;
            return refused;
        }
    }
    return CopyOneFile(entry, destination);
}

} // namespace

std::size_t CopyRunResult::FailedCount() const {
    return static_cast<std::size_t>(std::count_if(
        Outcomes.begin(), Outcomes.end(), [](const CopyOutcome& o) { return !o.Copied(); }));
}

CopyRunResult RunCopy(const CopyRequest& request, RunProgress* progress) {
    IdentitySet listed;
    for (const PathText& entry : request.Entries) {
        if (const auto identity = platform::IdentityOf(entry))
            listed.insert(*identity);
    }
    CopyRunResult result;
    result.Outcomes.reserve(request.Entries.size());
    for (const PathText& entry : request.Entries) {
        if (progress && progress->StopRequested.load())
            break;
        result.Outcomes.push_back(CopyEntry(request, entry, listed));
        if (progress)
            progress->Done.fetch_add(1);
    }
    return result;
}

} // namespace quarrin

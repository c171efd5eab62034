#include "StripBom.h"

#include "PlatformFile.h"

#include <algorithm>
#include <unordered_set>

namespace quarrin {

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

} // namespace

std::string StripOutcome::Reason() const {
    if (Result != StripResult::Failed)
        return {};
    return "去除BOM失败（" + Error.message() + "）";
}

std::size_t StripRunResult::CountOf(StripResult result) const {
    return static_cast<std::size_t>(
        std::count_if(Outcomes.begin(), Outcomes.end(),
                      [result](const StripOutcome& o) { return o.Result == result; }));
}

StripOutcome StripBom(const PathText& file, bool keepBackup) {
    // The file a link leads to is stripped; the link stays a link.
    std::filesystem::path real = file;
    std::error_code error;
    if (std::filesystem::is_symlink(real, error)) {
        real = std::filesystem::canonical(real, error);
        if (error)
            return {StripResult::Failed, file, error};
    }
    platform::ReplaceOptions options;
    options.DropPrefix = Utf8Mark;
    options.KeepOwner = true;
    if (keepBackup)
        options.Backup = std::filesystem::path(real.native() + PathTextFromUtf8(".bak"));
    const platform::ReplaceOutcome replaced = platform::ReplaceWithContentOf(real, real, options);
    switch (replaced.Result) {
    case platform::ReplaceResult::Replaced:
        return {StripResult::Stripped, file, {}};
    case platform::ReplaceResult::PrefixMissing:
        return {StripResult::NoMark, file, {}};
    case platform::ReplaceResult::Failed:
        break;
    }
    return {StripResult::Failed, file, replaced.Error};
}

StripRunResult RunStripBom(const std::vector<PathText>& files, bool keepBackup,
                           RunProgress* progress) {
    std::unordered_set<platform::FileIdentity, platform::FileIdentityHash> done;
    StripRunResult result;
    for (const PathText& file : files) {
        if (progress && progress->StopRequested.load())
            break;
        // A stripped file is a new file: a link that leads to it (or a name given twice) finds it
        // by its new identity, while a hard link made before is a file of its own by now.
        if (const auto identity = platform::IdentityOf(file);
            identity && done.contains(*identity)) {
            result.Outcomes.push_back({StripResult::AlreadyDone, file, {}});
        } else {
            result.Outcomes.push_back(StripBom(file, keepBackup));
            const auto stripped = platform::IdentityOf(file);
            if (stripped && result.Outcomes.back().Result == StripResult::Stripped)
                done.insert(*stripped);
        }
        if (progress)
            progress->Done.fetch_add(1);
    }
    return result;
}

} // namespace quarrin

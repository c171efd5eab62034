#include "ConversionRun.h"

#include "FileStore.h"

namespace veltran {
namespace fs = std::filesystem;

ConversionRun::ConversionRun() : started_(fs::file_time_type::clock::now()) {}

ConversionResult ConversionRun::Convert(const fs::path& path, const ConversionOptions& options,
                                        PageReport* report) noexcept {
    try {
        FileStamp before;
        const bool known = !StampOf(path, before);
        {
            const std::lock_guard lock(mutex_);
            if (known && converted_.contains(before.Identity)) {
                return {FailureReason::SameFileAsEarlier};
            }
        }
        RemoveStaleTemporariesOnce(path);
        const ConversionResult result = ConvertFile(path, options, report);
        FileStamp after;
        if (result.Ok() && known && !StampOf(path, after)) {
            const std::lock_guard lock(mutex_);
            converted_.insert(before.Identity);
            converted_.insert(after.Identity);
        }
        return result;
    } catch (const std::bad_alloc&) {
        return {FailureReason::OutOfMemory};
    }
}

void ConversionRun::RemoveStaleTemporariesOnce(const fs::path& path) {
    fs::path file;
    if (ResolveFile(path, file) != FailureReason::None) {
        return;
    }
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    {
        const std::lock_guard lock(mutex_);
        if (!cleanedFolders_.insert(folder).second) {
            return;
        }
    }
    RemoveStaleTemporaries(folder, started_);
}

} // namespace veltran

#pragma once

#include "FileConversion.h"
#include "PlatformFile.h"

#include <filesystem>
#include <mutex>
#include <set>

namespace veltran {

/**
 * The conversions of one run, for the window and the command line alike: each file is
 * converted at most once, however many entries name it (a path twice, a symbolic link
 * beside its target, a hard link), and the first conversion in a folder removes the
 * temporary files an earlier, crashed run left there.
 */
class ConversionRun {
  public:
    ConversionRun();

    /**
     * ConvertFile, or SameFileAsEarlier without touching the file when an earlier entry
     * of this run converted the file the path reaches. May be called from several threads
     * at once for paths that reach different files (the caller sorts out the others first).
     */
    ConversionResult Convert(const std::filesystem::path& path, const ConversionOptions& options,
                             PageReport* report = nullptr) noexcept;

  private:
    void RemoveStaleTemporariesOnce(const std::filesystem::path& path);

    std::filesystem::file_time_type started_;
    std::mutex mutex_;                 // for the two sets; never held during a conversion
    std::set<FileIdentity> converted_; // before and after: the new file has a new identity
    std::set<std::filesystem::path> cleanedFolders_;
};

} // namespace veltran

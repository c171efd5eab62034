#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <set>

namespace quarrin {

// What the runs that write (copy, mark removal, export) share about their writes.

/** Files whose new content waits for one flush together: few flushes for many files, and
 *  few enough open files (two each) to stay far below the usual limit of descriptors. */
inline constexpr std::size_t FilesPerFlush = 64;

/** A temporary file of this program unchanged for this long belongs to no run still going. */
inline constexpr std::chrono::seconds LeftoverAge = std::chrono::hours(1);

/** The folder that holds the file ("." for a bare name). */
std::filesystem::path FolderOf(const std::filesystem::path& file);

/** Removes the temporary files that a killed run left, once per folder in a run. */
class LeftoverSweep {
  public:
    /** Sweeps the folder unless it was swept before by this object. */
    void Sweep(const std::filesystem::path& folder);

  private:
    std::set<std::filesystem::path> swept_;
};

} // namespace quarrin

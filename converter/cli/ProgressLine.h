#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace veltran::cli {

/**
 * One line on a terminal that shows how far a run is: files done of the total, MB/s and
 * the time left, rewritten in place at most a few times a second. Shows nothing when
 * disabled.
 */
class ProgressLine {
  public:
    using Clock = std::chrono::steady_clock;

    ProgressLine(std::ostream& out, bool enabled, std::size_t totalFiles,
                 std::uintmax_t totalBytes);

    void Update(std::size_t doneFiles, std::uintmax_t doneBytes);
    /** Removes the line, so that what is printed next starts on a clean line. */
    void Clear();

  private:
    std::ostream& out_;
    bool enabled_;
    std::size_t totalFiles_;
    std::uintmax_t totalBytes_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point shown_{};
    std::size_t shownLength_ = 0;
};

} // namespace veltran::cli

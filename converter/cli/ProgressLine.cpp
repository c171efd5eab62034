/*
 * Draws a one-line progress report on a stream and rewrites it in place after a carriage return.
 * Update redraws at most once per 200 ms, and Clear blanks whatever was last drawn; shownLength_,
 * the width of that drawing, links the two.
 */
#include "ProgressLine.h"

#include <cstdio>
#include <string>

namespace veltran::cli {

// A run with no files shows nothing, whatever enabled says.
ProgressLine::ProgressLine(std::ostream& out, bool enabled, std::size_t totalFiles,
                           std::uintmax_t totalBytes)
    : out_(out), enabled_(enabled && totalFiles > 0), totalFiles_(totalFiles),
      totalBytes_(totalBytes) {}

void ProgressLine::Update(std::size_t doneFiles, std::uintmax_t doneBytes) {
    const auto now = Clock::now();
    if (!enabled_ || now - shown_ < std::chrono::milliseconds(200)) {
        return;
    }
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    // The rate is averaged over the whole run since construction, not over the last interval.
    const double bytesPerSecond = seconds > 0 ? static_cast<double>(doneBytes) / seconds : 0;
    char line[128];
    int length = std::snprintf(line, sizeof line, "%zu/%zu files, %.1f MB/s", doneFiles,
                               totalFiles_, bytesPerSecond / 1e6);
    // A doneBytes above totalBytes_ would wrap the unsigned difference, so no time is shown then.
    // Example: 30 MB left at 2 MB/s gives 15 seconds, printed as 0:15 left.
    if (bytesPerSecond > 0 && doneBytes <= totalBytes_) {
        const auto left = static_cast<unsigned long>(static_cast<double>(totalBytes_ - doneBytes) /
                                                     bytesPerSecond);
        length += std::snprintf(line + length, sizeof line - static_cast<std::size_t>(length),
                                ", %lu:%02lu left", left / 60, left % 60);
    }
    std::string text = "\r" + std::string(line);
    // Spaces over what a longer line before left behind.
    if (shownLength_ > static_cast<std::size_t>(length)) {
        text.append(shownLength_ - static_cast<std::size_t>(length), ' ');
    }
    shownLength_ = static_cast<std::size_t>(length);
    out_ << text << std::flush;
}

void ProgressLine::Clear() {
    if (shownLength_ > 0) {
        out_ << '\r' << std::string(shownLength_, ' ') << '\r' << std::flush;
        shownLength_ = 0;
    }
}

} // namespace veltran::cli

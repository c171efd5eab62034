#pragma once

#include <atomic>
#include <cstddef>

namespace quarrin {

/** Shared with a run over the list on another thread: how many entries it has done, and a
 *  request to end it after the entry in hand. */
struct RunProgress {
    std::atomic<std::size_t> Done{0};
    std::atomic<bool> StopRequested{false};
};

} // namespace quarrin

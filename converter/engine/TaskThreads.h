#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

// A few threads kept for the whole of a run, so that a file's work does not pay for starting
// a thread (and for the per-thread converters its work opens) each time.
namespace veltran {

/**
 * Runs tasks on at most the given number of threads, in the order given; each result
 * comes through its future. Threads start as tasks come, up to that number. Destroying the
 * object runs the tasks still waiting, then ends the threads.
 */
class TaskThreads {
  public:
    explicit TaskThreads(std::size_t mostThreads);
    ~TaskThreads();
    TaskThreads(const TaskThreads&) = delete;
    TaskThreads& operator=(const TaskThreads&) = delete;

    /** Throws std::system_error when no thread can be started at all. */
    template <class Task> std::future<std::invoke_result_t<Task>> Run(Task task) {
        auto packaged =
            std::make_shared<std::packaged_task<std::invoke_result_t<Task>()>>(std::move(task));
        auto result = packaged->get_future();
        Queue([packaged] { (*packaged)(); });
        return result;
    }

  private:
    void Queue(std::function<void()> work);
    void Serve();

    std::size_t mostThreads_;
    std::mutex mutex_;
    std::condition_variable waiting_;
    std::deque<std::function<void()>> queue_;
    std::size_t idle_ = 0;
    bool closing_ = false;
    std::vector<std::thread> threads_;
};

} // namespace veltran

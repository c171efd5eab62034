/*
 * Runs queued tasks on a bounded set of threads. Queue appends each task to a shared deque under
 * the mutex and starts a new thread only when the idle threads are too few for the waiting work.
 * Each thread loops in Serve, takes the front task and runs it with the lock released. The
 * destructor sets closing_ and wakes every thread; each thread drains the queue before returning
 * and is then joined.
 */
#include "TaskThreads.h"

#include <algorithm>
#include <system_error>

namespace veltran {

TaskThreads::TaskThreads(std::size_t mostThreads)
    : mostThreads_(std::max<std::size_t>(mostThreads, 1)) {}

TaskThreads::~TaskThreads() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    waiting_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void TaskThreads::Queue(std::function<void()> work) {
    std::unique_lock lock(mutex_);
    // A thread is started when the idle ones are already spoken for: with 1 idle and 1 queued, the
    // new task would otherwise wait.
    if (idle_ <= queue_.size() && threads_.size() < mostThreads_) {
        try {
            threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            // Fewer threads do the same work, only later; with none the task would never run.
            if (threads_.empty()) {
                throw;
            }
        }
    }
    queue_.push_back(std::move(work));
    lock.unlock();
    waiting_.notify_one();
}

void TaskThreads::Serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        waiting_.wait(lock, [this] { return closing_ || !queue_.empty(); });
        --idle_;
        // Waking with an empty queue can only mean closing, so the tasks still queued at
        // destruction run before the threads end.
        if (queue_.empty()) {
            return;
        }
        std::function<void()> work = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        work();
        lock.lock();
    }
}

} // namespace veltran

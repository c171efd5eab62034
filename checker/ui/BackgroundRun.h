#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace quarrin::ui {

/** Runs one piece of work on its own thread while the window's thread goes on: it repaints,
 *  and Tick shows progress every interval. Done is called on the window's thread once the work
 *  has ended. One run at a time. */
class BackgroundRun : public QObject {
  public:
    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;

    void Start(std::function<void()> work, std::function<void()> tick, std::function<void()> done);
    bool Running() const { return thread_.joinable(); }
    /** Waits for the work to end, without calling done (for a window that is going away). */
    void Wait();

  private:
    void Poll();

    std::thread thread_;
    std::atomic<bool> finished_{false};
    std::function<void()> tick_;
    std::function<void()> done_;
    QTimer poll_;
};

} // namespace quarrin::ui

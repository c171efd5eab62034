#include "BackgroundRun.h"

namespace quarrin::ui {

namespace {

// Often enough for a count to look live, seldom enough to cost the run nothing.
constexpr int TickMilliseconds = 40;

} // namespace

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent), poll_(this) {
    // Named so that a test can watch the progress at a finer grain than a user needs.
    poll_.setObjectName(QStringLiteral("progressTick"));
    poll_.setInterval(TickMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &BackgroundRun::Poll);
}

BackgroundRun::~BackgroundRun() {
    Wait();
}

void BackgroundRun::Start(std::function<void()> work, std::function<void()> tick,
                          std::function<void()> done) {
    tick_ = std::move(tick);
    done_ = std::move(done);
    finished_ = false;
    thread_ = std::thread([this, work = std::move(work)] {
        work();
        finished_ = true;
    });
    tick_();
    poll_.start();
}

void BackgroundRun::Wait() {
    poll_.stop();
    if (thread_.joinable())
        thread_.join();
}

void BackgroundRun::Poll() {
    if (!finished_) {
        tick_();
        return;
    }
    Wait();
    auto done = std::move(done_);
    tick_ = nullptr;
    done();
}

} // namespace quarrin::ui

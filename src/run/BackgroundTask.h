// One blocking call (the connectivity probe) on a thread of its own, so a timed routine can wait
// for it frame by frame: `co_await WaitUntil{[&task] { return task.isDone(); }};`.
// Dropping the task raises the flag handed to the call and waits for the call to return, so the
// call must check the flag (HttpGetOptions::progress does) and must not touch the owner.
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

namespace zantiro {

template <class T>
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<T(const std::atomic<bool>& abandon)> call)
        : call_(std::move(call)), thread_([this] {
              result_ = call_(abandon_);
              done_.store(true, std::memory_order_release);
          }) {}
    ~BackgroundTask() {
        abandon_.store(true);
        thread_.join();
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    bool isDone() const { return done_.load(std::memory_order_acquire); }
    const T& result() const { return result_; }  // valid once isDone()

private:
    std::function<T(const std::atomic<bool>&)> call_;
    std::atomic<bool> abandon_{false};
    std::atomic<bool> done_{false};
    T result_{};
    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace zantiro

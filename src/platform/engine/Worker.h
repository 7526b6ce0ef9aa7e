// A job on a thread of its own that its owner can always walk away from. Library code (a decoder
// spinning on a malformed header, a read blocked on a pipe) may never return, so nothing here
// waits for the job without a bound: the owner polls finished() and the watchdog figures, and
// dropping a Worker raises the cancel flag, waits at most a second for the job to return and
// otherwise leaves the thread behind, detached. The job must therefore own (or share) all it
// touches; it never reaches back into its owner.
//
//   Worker w([state](WorkControl& c) { while (!c.cancelled()) { step(); c.beat(); } });
//   if (w.secondsSinceBeat() > 5) give up;   // no progress: refuse, w goes with its owner
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace zantiro {

// What the job sees of its owner: a cancel flag to check in its loops, a heartbeat to mark
// progress by.
class WorkControl {
public:
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }
    // Progress was made: the stall watchdog starts counting again.
    void beat();
    const std::atomic<bool>& cancelFlag() const { return cancel_; }

private:
    friend class Worker;
    std::atomic<bool> cancel_{false};
    std::atomic<long long> lastBeatNs_{0};
};

class Worker {
public:
    // The longest a dropped or released worker delays its owner.
    static constexpr double kReleaseSeconds = 1.0;
    using Job = std::function<void(WorkControl&)>;

    explicit Worker(Job job);
    ~Worker();  // release(kReleaseSeconds)
    Worker(Worker&&) noexcept = default;
    Worker& operator=(Worker&&) noexcept;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void cancel();
    bool finished() const;                // the job has returned
    double secondsSinceBeat() const;      // since the last beat (or the start)
    double secondsRunning() const;
    // Cancels, then waits until `until` for the job to return; a job still running then is left
    // behind on its detached thread. Idempotent.
    void release(std::chrono::steady_clock::time_point until);
    // Releases every worker with one shared second, so quitting with many of them still waits
    // at most kReleaseSeconds in all.
    template <class Range>
    static void releaseAll(Range& workers) {
        for (auto& w : workers) w.cancel();
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                                  std::chrono::duration<double>(kReleaseSeconds));
        for (auto& w : workers) w.release(until);
    }

    // Workers left behind since the program started (tests, diagnostics).
    static int abandonedCount();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace zantiro

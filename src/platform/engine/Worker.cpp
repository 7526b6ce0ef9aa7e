/*
 * Runs a job on its own thread over a State that the Worker and the thread's lambda share through
 * a shared_ptr, so either side may go first. The job's return is published as finished under the
 * mutex and signalled on cv; release waits for that, then joins or detaches. The cancel flag and
 * heartbeat are atomics, used without the mutex.
 */
#include "platform/engine/Worker.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace zantiro {

namespace {

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<int> gAbandoned{0};

}  // namespace

struct Worker::State {
    WorkControl control;
    long long startNs = nowNs();
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    std::thread thread;  // joined or detached by the owner, never by the job
};

void WorkControl::beat() { lastBeatNs_.store(nowNs(), std::memory_order_relaxed); }

Worker::Worker(Job job) : state_(std::make_shared<State>()) {
    // Set before the thread starts: a job that has not beaten yet is measured from its start, and
    // its first beat cannot be overwritten.
    state_->control.lastBeatNs_.store(state_->startNs);
    state_->thread = std::thread([state = state_, job = std::move(job)] {
        job(state->control);
        std::lock_guard lock(state->mutex);
        state->finished = true;
        state->cv.notify_all();
    });
}

Worker::~Worker() {
    if (state_) {
        cancel();
        release(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(kReleaseSeconds)));
    }
}

Worker& Worker::operator=(Worker&& other) noexcept {
    if (this != &other) {
        // The old job is let go before its State is replaced; a std::thread destroyed while still
        // joinable terminates the program.
        if (state_) {
            cancel();
            release(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(kReleaseSeconds)));
        }
        state_ = std::move(other.state_);
    }
    return *this;
}

void Worker::cancel() {
    if (state_) state_->control.cancel_.store(true);
}

bool Worker::finished() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

double Worker::secondsSinceBeat() const {
    if (!state_) return 0;
    return static_cast<double>(nowNs() - state_->control.lastBeatNs_.load(std::memory_order_relaxed)) * 1e-9;
}

double Worker::secondsRunning() const {
    if (!state_) return 0;
    return static_cast<double>(nowNs() - state_->startNs) * 1e-9;
}

void Worker::release(std::chrono::steady_clock::time_point until) {
    // Joining or detaching leaves the thread not joinable, so a second call returns here and
    // gAbandoned counts a job once.
    if (!state_ || !state_->thread.joinable()) return;
    cancel();
    bool done;
    {
        std::unique_lock lock(state_->mutex);
        // The predicate is tested before waiting and again at the deadline, so a job that has
        // ended is joined even when until has already passed.
        done = state_->cv.wait_until(lock, until, [this] { return state_->finished; });
    }
    if (done) {
        state_->thread.join();
    } else {
        // Stuck in a call that does not look at the flag: the thread keeps the state it shares
        // and ends (or dies with the process) on its own.
        state_->thread.detach();
        gAbandoned.fetch_add(1);
    }
}

int Worker::abandonedCount() { return gAbandoned.load(); }

}  // namespace zantiro

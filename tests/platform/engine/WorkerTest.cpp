#include "platform/engine/Worker.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace zantiro {
namespace {

TEST(Worker, JobThatChecksTheFlagEndsWhenCancelledAndIsJoined) {
    std::atomic<int> beats{0};
    const int abandoned = Worker::abandonedCount();
    {
        Worker w([&beats](WorkControl& c) {
            while (!c.cancelled()) {
                c.beat();
                ++beats;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        while (beats < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(w.finished());
        EXPECT_LT(w.secondsSinceBeat(), w.secondsRunning());
    }  // cancelled and joined: the job no longer touches `beats`
    EXPECT_EQ(Worker::abandonedCount(), abandoned);
}

// A job stuck in a call that never looks at the flag (here a wait only the test ends) is left
// behind: dropping its worker returns, and the job still finishes safely later on its own.
TEST(Worker, JobStuckInACallIsLeftBehindAndItsStateOutlivesTheOwner) {
    auto release = std::make_shared<std::promise<void>>();
    auto finished = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = release->get_future().share();
    std::future<void> done = finished->get_future();
    const int abandoned = Worker::abandonedCount();
    {
        std::vector<Worker> workers;
        for (int i = 0; i < 3; ++i)
            workers.emplace_back([gate, finished, i](WorkControl&) {
                gate.wait();
                if (i == 0) finished->set_value();
            });
        Worker::releaseAll(workers);  // one shared second for the three
        for (const Worker& w : workers) EXPECT_FALSE(w.finished());
        EXPECT_LT(workers.back().secondsSinceBeat(), 10);
    }
    EXPECT_EQ(Worker::abandonedCount(), abandoned + 3);
    release->set_value();
    done.wait();
}

}  // namespace
}  // namespace zantiro

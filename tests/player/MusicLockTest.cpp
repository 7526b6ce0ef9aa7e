// The vehicle reaches each item when the music is at the item's song time, however the frames
// fall and however often the run is paused.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "player/SongSync.h"
#include "support/RunScene.h"

namespace zantiro::test {
namespace {

struct LockCase {
    const char* name;
    bool lock;
};

class MusicLock : public ::testing::TestWithParam<LockCase> {
protected:
    void TearDown() override { PlayerBallController::audioLock = true; }
};

TEST_P(MusicLock, ItemsAreReachedOnTheirSongTimeThroughJitterAndPauses) {
    PlayerBallController::audioLock = GetParam().lock;
    RunWorld w({.bpm = 120, .songSeconds = 40});
    constexpr int kItems = 50;
    for (int i = 0; i < kItems; ++i) {
        const double onset = 1.0 + 0.45 * i;
        // Every other one in the vehicle's lane: taken; the rest beside it: passed.
        if (i % 2) w.place("Collect3", 0.24f, w.zAt(onset), static_cast<float>(onset), i);
        else w.place("Collect3", 15, w.zAt(onset), static_cast<float>(onset), i);
    }
    w.loadCars();
    w.touch();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> frameMs(8, 50);
    std::uniform_real_distribution<double> holdSeconds(0.2, 0.7);
    int pauses = 0;
    double nextPause = 2.3;
    while (w.music() < 24.5) {
        w.step(1, frameMs(rng) / 1000.0f);
        if (w.music() >= nextPause) {
            w.input().pointerUp();
            for (double held = 0; held < holdSeconds(rng);) {
                const float dt = frameMs(rng) / 1000.0f;
                w.step(1, dt);
                held += dt;
            }
            w.input().pointerDown({640, 200});
            ++pauses;
            nextPause += 2.7;
        }
    }
    ASSERT_GE(pauses, 7);
    const auto& arrivals = SongSync::of(*w.pc).arrivals();
    ASSERT_EQ(arrivals.size(), static_cast<size_t>(kItems));
    double worst = 0;
    for (const auto& a : arrivals) {
        worst = std::max(worst, std::fabs(a.music - a.onset));
        EXPECT_EQ(a.result, a.entry % 2 ? "collected" : "passed") << "entry " << a.entry;
    }
    if (GetParam().lock) EXPECT_LT(worst, 0.001) << "within a millisecond";
    else EXPECT_GT(worst, 0.02) << "the tempo alone drifts past a physics step";
}

INSTANTIATE_TEST_SUITE_P(Clock, MusicLock, ::testing::Values(LockCase{"locked", true}, LockCase{"tempoOnly", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ItemArrivals, EachResultIsTheOneOfItsContact) {
    RunWorld w({.bpm = 120, .songSeconds = 20});
    w.place("Collect3", 0.24f, w.zAt(1.0), 1.0f, 0);
    w.place("Coin", 0.24f, w.zAt(1.5), 1.5f, 1);
    w.place("Gate1", -2.1f, w.zAt(2.0), 2.0f, 2);
    w.place("Collect3", 0.24f, w.zAt(2.5), 2.5f, 3);  // now of another colour: harmful
    w.loadCars();
    w.pc->run().setShielded(true);
    w.touch();
    w.run(3);
    std::vector<std::string> results;
    for (const auto& a : SongSync::of(*w.pc).arrivals()) results.push_back(a.result);
    EXPECT_EQ(results, (std::vector<std::string>{"collected", "collected", "gate", "absorbed"}));
    w.pc->run().setShielded(false);
    w.place("Block", 0.24f, w.zAt(4.0), 4.0f, 4);
    w.run(1.5f);
    ASSERT_EQ(SongSync::of(*w.pc).arrivals().size(), 5u);
    const auto& crash = SongSync::of(*w.pc).arrivals().back();
    EXPECT_EQ(crash.result, "crash");
    EXPECT_LT(crash.music, 4.0) << "logged at the contact, before the vehicle would have got there";
}


// One velocity for playing and for the pause: it ends the step where the music is heard then,
// never backwards, at most six times the tempo.
TEST(VelocityOnMusic, EndsTheStepOnTheHeardPosition) {
    struct Case {
        double heard;
        float z;
        float expected;
    };
    const RunPace pace{120, 66};
    const float step = 0.02f;
    for (const Case& c : {Case{1.0, 186 - 2.4f, 120},   // on time: the tempo
                          Case{1.0, 186 - 3.6f, 180},   // behind: faster
                          Case{1.0, 186, 0},            // there already: stands (not backwards)
                          Case{1.0, 186 + 5, 0},
                          Case{1.0, 100, 720}}) {       // far behind: six times the tempo
        EXPECT_NEAR(PlayerBallController::velocityOnMusic(c.heard, c.z, pace, step), c.expected, 1e-3)
            << "z " << c.z;
    }
    EXPECT_NEAR(PlayerBallController::velocityOnMusic(0.5, 2000 + 58.8f, RunPace{120, 2000}, step), 60, 1e-2)
        << "from the origin of an endless lap";
}

}  // namespace
}  // namespace zantiro::test

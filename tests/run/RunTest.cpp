// The placement cursor: which entries are due for a vehicle's z, in order, each once, the finish
// with the lap's last entry, and a new lap starting over; and what the run tells of itself.
#include <gtest/gtest.h>

#include <vector>

#include "run/Run.h"

namespace zantiro {
namespace {

// A lap of `n` entries one unit apart from z = 1, and its finish.
RoadPlan lapOf(int n) {
    RoadPlan plan;
    for (int i = 0; i < n; ++i) {
        RoadPlan::Entry e;
        e.index = i;
        e.position.z = static_cast<float>(i + 1);
        plan.entries.push_back(e);
    }
    plan.hasFinish = n > 0;
    plan.finish.index = n;
    plan.finish.item = RoadPlan::Item::Finish;
    plan.finish.position.z = static_cast<float>(n + 5);
    return plan;
}

std::vector<int> placeAt(Run& run, float z) {
    std::vector<int> out;
    run.placeAhead(z, [&](const RoadPlan::Entry& e) { out.push_back(e.index); });
    return out;
}

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

TEST(PlacementCursor, PlacesAFixedWindowAheadOfWhatTheVehicleHasPassed) {
    constexpr int kAhead = Run::kAheadEntries;
    zantiro::Run run;
    EXPECT_TRUE(placeAt(run, 0).empty()) << "no lap yet";
    run.beginLap(lapOf(100));
    EXPECT_EQ(placeAt(run, 0), range(0, kAhead));
    EXPECT_TRUE(placeAt(run, 1).empty()) << "entry 0 is at z 1: not passed yet";
    EXPECT_EQ(placeAt(run, 1.5f), std::vector<int>{kAhead});
    EXPECT_EQ(placeAt(run, 10.5f), range(kAhead + 1, kAhead + 10)) << "a long step places all it passed";
    EXPECT_TRUE(placeAt(run, 5).empty()) << "going back places nothing again";
    // The end of the lap: the last entry brings the finish.
    std::vector<int> tail = range(kAhead + 10, 100);
    tail.push_back(100);
    EXPECT_EQ(placeAt(run, 1000), tail);
    EXPECT_TRUE(placeAt(run, 2000).empty());
    EXPECT_EQ(run.placedEntries(), 100);
}

TEST(PlacementCursor, ShortLapPlacesEverythingAtOnceAndANewLapStartsOver) {
    zantiro::Run run;
    run.beginLap(lapOf(3));
    EXPECT_EQ(placeAt(run, 0), (std::vector<int>{0, 1, 2, 3}));
    run.beginLap(lapOf(2));
    EXPECT_EQ(run.placedEntries(), 0);
    EXPECT_EQ(placeAt(run, 500), (std::vector<int>{0, 1, 2})) << "the vehicle's z counts from the new lap";
    run.beginLap(lapOf(0));
    EXPECT_TRUE(placeAt(run, 0).empty()) << "an empty lap has no finish";
}

}  // namespace
}  // namespace zantiro

// What the interface and the state machine are told, and what the run then says of itself: an
// endless run's finish line is a lap (the run goes on), any other ends the run once.
TEST(RunEvents, AFinishLineEndsTheRunUnlessItIsEndless) {
    struct Case {
        const char* name;
        bool endless;
        int laps, finishedEvents;
        bool finished;
    };
    const Case cases[] = {{"normal", false, 1, 1, true}, {"endless", true, 2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zantiro::Run run;
        int finished = 0, lapEvents = 0, lastTaken = -1;
        const int owner = 0;
        zantiro::Run::Finished.subscribe([&] { ++finished; }, &owner);
        zantiro::Run::LapFinished.subscribe([&] { ++lapEvents; }, &owner);
        zantiro::Run::Taken.subscribe([&](int n) { lastTaken = n; }, &owner);
        run.addToTake(5);
        run.take();
        run.take();
        for (int lap = 0; lap < c.laps; ++lap) run.passFinish(c.endless);
        zantiro::Run::Finished.unsubscribeOwner(&owner);
        zantiro::Run::LapFinished.unsubscribeOwner(&owner);
        zantiro::Run::Taken.unsubscribeOwner(&owner);
        EXPECT_EQ(lastTaken, 2);
        EXPECT_EQ(run.taken(), 2);
        EXPECT_EQ(run.toTake(), 5);
        EXPECT_EQ(finished, c.finishedEvents);
        EXPECT_EQ(lapEvents, c.endless ? c.laps : 0);
        EXPECT_EQ(run.laps(), c.laps);
        EXPECT_EQ(run.finished(), c.finished);
    }
}

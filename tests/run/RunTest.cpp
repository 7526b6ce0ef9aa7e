// The placement cursor: which entries are due for a vehicle's z, in order, each once, the finish
// with the lap's last entry, and a new lap starting over.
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

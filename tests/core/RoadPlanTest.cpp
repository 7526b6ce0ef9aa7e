// The road plan: the run controller places exactly what the plan says, and what it places is
// what the placement rules placed before the plan existed (streams recorded from that code).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "RoadTestScene.h"
#include "core/RoadItem.h"
#include "run/RoadPlan.h"

namespace zantiro {
namespace {

using test::RoadWorld;

// Songs made from a small generator of our own (not the engine's random numbers, so the songs
// stay the same whatever else draws from those).
struct SongCase {
    const char* name;
    int levelType;
    float bpm;
    int onsets;
    float minGap, maxGap;  // seconds between onsets
    uint32_t seed;
    bool endless;  // a second lap through StartAgain
    // Recorded from the placement code as it was before the plan: items and stream digest (kinds,
    // z and onsets, which the lanes of harmful items leave alone); the collectibles to take since
    // those stand in lanes.
    size_t placed;
    uint64_t digest;
    int totalCollectibles;
};

std::vector<Onset> makeSong(const SongCase& c) {
    uint32_t s = c.seed;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Onset> out;
    float t = 0.3f + next();
    for (int i = 0; i < c.onsets; ++i) {
        out.push_back({t, next()});
        t += c.minGap + (c.maxGap - c.minGap) * next();
    }
    return out;
}

// FNV-1a over one line per placed item: entry, kind, z and onset.
uint64_t digestOf(const std::vector<nlohmann::json>& placed) {
    uint64_t h = 1469598103934665603ull;
    char line[160];
    for (const auto& e : placed) {
        std::snprintf(line, sizeof line, "%d %s %.9g %.9g\n", e["entry"].get<int>(),
                      e["kind"].get<std::string>().c_str(), e["z"].get<double>(), e["onset"].get<double>());
        for (const char* p = line; *p; ++p) h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    }
    return h;
}

// Places the whole song (and, endless, a second lap).
std::vector<nlohmann::json> placeAll(RoadWorld& road, const SongCase& c) {
    PlayerController& pc = road.controller();
    const std::vector<Onset> song = makeSong(c);
    road.setSong(c.levelType, song, c.bpm, song.back().timeSeconds + 5);
    pc.StoreInfo();
    road.placeWholeLap();
    if (c.endless) {
        pc.StartAgain();
        road.placeWholeLap();
    }
    return RoadWorld::events("item_placed");
}

class RecordedPlacement : public ::testing::TestWithParam<SongCase> {};

TEST_P(RecordedPlacement, IsTheStreamThePlacementRulesGave) {
    const SongCase& c = GetParam();
    RoadWorld road;
    const auto placed = placeAll(road, c);
    EXPECT_EQ(placed.size(), c.placed);
    EXPECT_EQ(digestOf(placed), c.digest);
    EXPECT_EQ(road.controller().run().toTake(), c.totalCollectibles);
}

INSTANTIATE_TEST_SUITE_P(
    Songs, RecordedPlacement,
    ::testing::Values(SongCase{"imported", 1, 128, 700, 0.08f, 0.6f, 11, false, 665, 11885200802114504922ull, 276},
                      SongCase{"normal", 2, 96, 500, 0.15f, 0.9f, 12, false, 220, 14707388036109755412ull, 129},
                      SongCase{"fast", 2, 174, 900, 0.05f, 0.35f, 13, false, 392, 15692807522512951969ull, 181},
                      SongCase{"medium", 3, 120, 600, 0.1f, 0.5f, 14, false, 392, 6454391542346786550ull, 185},
                      SongCase{"hard", 4, 140, 800, 0.05f, 0.4f, 15, false, 799, 5136929372981627956ull, 355},
                      SongCase{"endless", 5, 110, 300, 0.1f, 0.7f, 16, true, 410, 7717696054234275536ull, 104},
                      SongCase{"short", 2, 120, 50, 0.2f, 0.3f, 17, false, 20, 1648159812181522358ull, 5},
                      SongCase{"noType", 7, 120, 50, 0.2f, 0.3f, 18, false, 0, 1469598103934665603ull, 0}),
    [](const auto& info) { return std::string(info.param.name); });

const char* kindName(RoadPlan::Item item) {
    switch (item) {
        case RoadPlan::Item::Collectible: return "collectible";
        case RoadPlan::Item::Coin: return "coin";
        case RoadPlan::Item::Gate: return "gate";
        case RoadPlan::Item::Finish: return "finish";
        case RoadPlan::Item::None: break;
    }
    return "none";
}

// Item for item, what the run controller places is the plan: kind, lane, z and onset.
TEST(RoadPlan, IsWhatTheControllerPlaces) {
    RoadWorld road;
    const SongCase c{"normal", 3, 120, 400, 0.1f, 0.6f, 21, false, 0, 0, 0};
    const auto placed = placeAll(road, c);
    const RoadPlan& plan = road.controller().roadPlan();
    std::vector<const RoadPlan::Entry*> expected;
    for (const RoadPlan::Entry& e : plan.entries)
        if (e.item != RoadPlan::Item::None) expected.push_back(&e);
    ASSERT_TRUE(plan.hasFinish);
    expected.push_back(&plan.finish);
    ASSERT_EQ(placed.size(), expected.size());
    int collectibles = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const RoadPlan::Entry& e = *expected[i];
        EXPECT_EQ(placed[i]["entry"], e.index) << i;
        EXPECT_EQ(placed[i]["kind"], kindName(e.item)) << i;
        EXPECT_EQ(placed[i]["x"].get<float>(), e.position.x) << i;
        EXPECT_EQ(placed[i]["z"].get<float>(), e.position.z) << i;
        EXPECT_EQ(placed[i]["onset"].get<float>(), e.onsetSeconds) << i;
        collectibles += placed[i]["kind"] == "collectible";
    }
    EXPECT_EQ(collectibles, plan.collectibles);
    EXPECT_EQ(road.controller().run().toTake(), plan.takeable);
    EXPECT_EQ(plan.takeable + plan.harmful, plan.collectibles);
    EXPECT_EQ(road.controller().run().placing().z, plan.finish.after.z);
}

// The same inputs give the same plan; another seed moves lanes and side items only.
TEST(RoadPlan, IsAFunctionOfItsInputsAndTheSeedOnlyPicksLanes) {
    RoadPlan::Inputs in;
    in.keptOnsets = RoadPlan::keptOnsets(makeSong({"x", 1, 0, 300, 0.1f, 0.6f, 31, false, 0, 0, 0}), 1);
    in.bpm = 128;
    in.seed = 5;
    const RoadPlan a = RoadPlan::make(in), b = RoadPlan::make(in);
    in.seed = 6;
    const RoadPlan other = RoadPlan::make(in);
    ASSERT_GT(a.entries.size(), 100u);
    ASSERT_EQ(a.entries.size(), other.entries.size());
    int movedLanes = 0;
    for (size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].position, b.entries[i].position) << i;
        EXPECT_EQ(a.entries[i].slot, b.entries[i].slot) << i;
        EXPECT_EQ(a.entries[i].item, other.entries[i].item) << i;
        EXPECT_EQ(a.entries[i].position.z, other.entries[i].position.z) << i;
        movedLanes += a.entries[i].position.x != other.entries[i].position.x;
    }
    EXPECT_GT(movedLanes, 10);
    EXPECT_EQ(a.countedCollectibles, other.countedCollectibles);
}


RoadPlan planOf(const SongCase& c, float leadIn, float gentle, int steady) {
    RoadPlan::Inputs in;
    in.keptOnsets = RoadPlan::keptOnsets(makeSong(c), c.levelType);
    in.bpm = c.bpm;
    in.gapThreshold = c.levelType == 4 ? 0.2f : 0.3f;
    in.seed = c.seed;
    in.start.x = -2.07f;
    in.leadInSeconds = leadIn;
    in.gentleSeconds = gentle;
    in.steadyCollectibles = steady;
    return RoadPlan::make(in);
}

const SongCase kEveryType[] = {{"imported", 1, 128, 700, 0.08f, 0.6f, 11, false, 0, 0, 0},
                               {"normal", 2, 96, 500, 0.15f, 0.9f, 12, false, 0, 0, 0},
                               {"fast", 2, 174, 900, 0.05f, 0.35f, 13, false, 0, 0, 0},
                               {"medium", 3, 120, 600, 0.1f, 0.5f, 14, false, 0, 0, 0},
                               {"hard", 4, 140, 800, 0.05f, 0.4f, 15, false, 0, 0, 0},
                               {"endless", 5, 110, 300, 0.1f, 0.7f, 16, false, 0, 0, 0}};

// Standing still costs on every level type: a vehicle held in any lane meets a harmful item
// within half a minute and takes less than half of the collectibles to take; one that follows
// the items is never in a harmful item's lane when it gets there (it stands where the items
// are not going, and where they just were only after a long gap).
TEST(RoadPlan, AVehicleHeldInALaneMeetsHarmfulItemsAndOneThatFollowsMeetsNone) {
    constexpr float kLanes[] = {-2.07f, -12.6f, 8.94f};
    for (const SongCase& c : kEveryType) {
        SCOPED_TRACE(c.name);
        const RoadPlan plan = planOf(c, 2, 0, 4);
        ASSERT_GT(plan.takeable, 50);
        for (float lane : kLanes) {
            float firstHit = -1;
            int taken = 0;
            for (const RoadPlan::Entry& e : plan.entries) {
                if (e.item != RoadPlan::Item::Collectible || e.position.x != lane) continue;
                if (e.harmful && firstHit < 0) firstHit = e.onsetSeconds;
                taken += !e.harmful;
            }
            EXPECT_GE(firstHit, 0) << lane;
            EXPECT_LT(firstHit, 30) << lane;
            EXPECT_LT(taken * 2, plan.takeable) << lane;
        }
        const RoadPlan::Entry* before = nullptr;  // the last item the follower went for
        for (size_t i = 0; i < plan.entries.size(); ++i) {
            const RoadPlan::Entry& e = plan.entries[i];
            const bool follows = e.item == RoadPlan::Item::Coin || (e.item == RoadPlan::Item::Collectible && !e.harmful);
            if (follows) before = &e;
            if (!e.harmful) continue;
            for (size_t j = i + 1; j < plan.entries.size(); ++j) {
                const RoadPlan::Entry& next = plan.entries[j];
                if (next.item == RoadPlan::Item::Gate) break;
                if (next.item == RoadPlan::Item::Coin || (next.item == RoadPlan::Item::Collectible && !next.harmful)) {
                    EXPECT_NE(next.position.x, e.position.x) << "entry " << e.index << " stands in the way to " << next.index;
                    break;
                }
            }
            if (before && before->position.x == e.position.x) {
                EXPECT_GT(e.onsetSeconds - before->onsetSeconds, c.levelType == 4 ? 0.2f : 0.3f) << "entry " << e.index;
            }
        }
    }
}

// The first seconds: nothing before the lead-in, then the first collectibles in the starting
// lane, and no harmful item before the gentle time; every item still stands on its onset.
TEST(RoadPlan, AGentleStartLeavesItemsOnTheirOnsets) {
    for (const SongCase& c : kEveryType) {
        SCOPED_TRACE(c.name);
        const RoadPlan plan = planOf(c, 2, 10, 4);
        int collectibles = 0;
        for (const RoadPlan::Entry& e : plan.entries) {
            EXPECT_NEAR(e.after.z, 66 + c.bpm * e.onsetSeconds, 0.05f) << e.index;
            if (e.item == RoadPlan::Item::None) continue;
            EXPECT_GE(e.onsetSeconds, 2) << e.index;
            EXPECT_FALSE(e.harmful && e.onsetSeconds < 10) << e.index;
            if (e.item == RoadPlan::Item::Collectible && ++collectibles <= 4) {
                EXPECT_EQ(e.position.x, -2.07f) << e.index;
            }
            if (e.item == RoadPlan::Item::Gate) {
                EXPECT_EQ(e.index % RoadPlan::kGateEvery, 0) << e.index;
            }
        }
        EXPECT_GT(plan.harmful, 10);
    }
}

}  // namespace
}  // namespace zantiro

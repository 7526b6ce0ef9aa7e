// The road: tiles between the edge markers, the gap list, the placement rules and the item window.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/RoadItem.h"
#include "RoadTestScene.h"

namespace zantiro {
namespace {

using test::RoadSceneOptions;
using test::RoadWorld;
using Kind = RoadItem::Kind;

// ---- tiles

struct MarkerCase {
    // Where the two markers stand before the controller moves them.
    float leftX, rightX;
};

class EdgeMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(EdgeMarkers, EndWidthApartWithTilesLaidBetween) {
    RoadSceneOptions o;
    o.markerLeftX = GetParam().leftX;
    o.markerRightX = GetParam().rightX;
    RoadWorld road(o);
    PlayerController& pc = road.controller();
    EXPECT_FLOAT_EQ(pc.originalPoint1->transform().position().x, -25);
    EXPECT_FLOAT_EQ(pc.originalPoint2->transform().position().x, 25);
    EXPECT_FLOAT_EQ(pc.originalPoint1->transform().position().z, 62.5f + 61 * 25);
    auto tiles = road.tiles();
    ASSERT_EQ(tiles.size(), 61u);
    for (size_t k = 0; k < tiles.size(); ++k) {
        Vec3 p = tiles[k]->transform().position();
        EXPECT_FLOAT_EQ(p.x, (o.markerLeftX + o.markerRightX) / 2) << k;
        EXPECT_FLOAT_EQ(p.z, 62.5f + 25.0f * static_cast<float>(k)) << k;
    }
}

// 60 apart: each moves 5 inwards; 40 apart: 5 outwards; 50 apart: they stay.
INSTANTIATE_TEST_SUITE_P(Spacing, EdgeMarkers,
                         ::testing::Values(MarkerCase{-30, 30}, MarkerCase{-20, 20}, MarkerCase{-25, 25}));

// The road is extended by moving a tile, not by creating one. The tile takes the markers' z and
// the markers advance by one tile length, so the next call lands just beyond it: tile at 1587.5,
// marker then at 1612.5.
TEST(TrackBuilder, ReUsePlaneMovesTheTileToTheFrontAndNeedsBothMarkers) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    SceneObject* tile = road.tiles().front();
    const float front = pc.originalPoint1->transform().position().z;
    pc.ReUsePlane(*tile);
    EXPECT_FLOAT_EQ(tile->transform().position().z, front);
    EXPECT_FLOAT_EQ(pc.originalPoint1->transform().position().z, front + 25);
    EXPECT_EQ(road.tiles().size(), 61u);

    // With one marker gone there is no pair to place between, so the call must leave the tile
    // where it is.
    road.world.engine().DestroyImmediate(pc.originalPoint2.get());
    const Vec3 before = tile->transform().position();
    pc.ReUsePlane(*tile);
    EXPECT_EQ(tile->transform().position(), before);
}

// ---- gap list and placement

TEST(TrackBuilder, EntriesStandOnTheirOnsets) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    road.setSong(2, test::onsetsAt({1.0f, 1.5f, 2.5f, 3.0f}), 120, 30);
    pc.StoreInfo();
    EXPECT_EQ(pc.roadPlan().onsets, (std::vector<float>{1.0f, 1.5f, 2.5f, 3.0f}));
    EXPECT_EQ(pc.roadPlan().gaps, (std::vector<float>{1.0f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(pc.run().pace().bpm, 120);
    EXPECT_FLOAT_EQ(pc.roadPlan().length(), 300);

    auto placed = RoadWorld::events("item_placed");
    ASSERT_EQ(placed.size(), 4u);
    const float z[] = {186, 246, 366, 606};
    const float onset[] = {1.0f, 1.5f, 2.5f, 4.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(placed[i]["entry"], i);
        EXPECT_FLOAT_EQ(placed[i]["z"].get<float>(), z[i]) << i;
        EXPECT_FLOAT_EQ(placed[i]["onset"].get<float>(), onset[i]) << i;
    }
    EXPECT_EQ(placed[3]["kind"], "finish");
    SceneObject* finish = road.itemAt(3);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->tag(), "Finish");
    EXPECT_EQ(finish->transform().position(), (Vec3{-1.5f, 1, 606}));
}

// For every placed item the song time at which a vehicle driving at the tempo from z = 66 gets
// there is the onset it stands for; every kept onset but the last has exactly one entry.
TEST(TrackBuilder, EveryKeptOnsetButTheLastIsMetOnTime) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    std::vector<Onset> onsets;
    float t = 0.4f;
    for (int i = 0; i < 900; ++i) {
        onsets.push_back({t, Random::Range(0.0f, 1.0f)});
        t += Random::Range(0.05f, 0.7f);
    }
    const float bpm = 128;
    road.setSong(3, onsets, bpm, t + 5);
    pc.StoreInfo();
    const size_t length = pc.roadPlan().gaps.size();
    ASSERT_EQ(length + 1, pc.roadPlan().onsets.size());
    ASSERT_GT(length, 300u);
    road.placeWholeLap();

    std::set<int> entries;
    float finishZ = 0;
    for (const auto& e : RoadWorld::events("item_placed")) {
        const int entry = e["entry"];
        const float z = e["z"], onset = e["onset"];
        if (e["kind"] == "finish") {
            finishZ = z;
            continue;
        }
        EXPECT_TRUE(entries.insert(entry).second) << entry;
        EXPECT_FLOAT_EQ(onset, pc.roadPlan().onsets[static_cast<size_t>(entry)]);
        EXPECT_NEAR((z - 66) / bpm, onset, 1e-3) << "entry " << entry;
    }
    // Only the first pass's entries 0 and 1 may place nothing (a short gap there places no coin).
    for (size_t i = 0; i < length; ++i)
        EXPECT_EQ(entries.count(static_cast<int>(i)) == 1, i >= 2 || pc.roadPlan().gaps[i] > pc.roadPlan().gapThreshold) << i;
    EXPECT_NEAR((finishZ - 66) / bpm, pc.roadPlan().onsets[length - 1] + 2, 1e-3);
    EXPECT_NEAR(pc.roadPlan().length(), bpm * pc.roadPlan().onsets[length - 1], 0.05f);
}

// Kinds the rules give entry i when every gap is short (coins, every third non-gate entry a
// collectible, a gate every 16) or every gap long (collectibles and gates), first pass included.
struct PatternCase {
    float gap;
    const char* name;
};

class PlacementPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PlacementPattern, GatesEverySixteenAndCollectiblesBetween) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    const bool shortGaps = GetParam().gap <= 0.3f;
    // 34 onsets: 33 entries, so the counting pass ends with CoinCreated back at 0 (at the gate).
    road.setSong(2, test::onsetsAt(test::timesWithGaps(GetParam().gap, {GetParam().gap}, 34)), 120, 60);
    pc.StoreInfo();
    road.placeWholeLap();

    std::vector<std::optional<Kind>> expected;
    int run = 0, collectibles = 0;
    for (int i = 0; i < 33; ++i) {
        if (i == 16 || i == 32) {
            expected.push_back(Kind::Gate);
            run = 0;
        } else if (!shortGaps || ++run == 3) {
            expected.push_back(Kind::Collectible);
            run = 0;
            ++collectibles;
        } else {
            expected.push_back(i < 2 ? std::nullopt : std::optional<Kind>(Kind::Coin));
        }
    }
    const RoadPlan& plan = pc.roadPlan();
    EXPECT_EQ(plan.collectibles, collectibles);
    EXPECT_EQ(pc.run().toTake(), plan.takeable);
    for (int i = 0; i < 33; ++i) {
        SceneObject* item = road.itemAt(i);
        ASSERT_EQ(item != nullptr, expected[i].has_value()) << "entry " << i;
        if (!item) continue;
        EXPECT_EQ(item->GetComponent<RoadItem>()->kind, *expected[i]) << "entry " << i;
        const Vec3 p = item->transform().position();
        if (*expected[i] == Kind::Gate) {
            EXPECT_EQ(item->tag(), i == 16 ? "ChangeToColor1" : "ChangeToColor2");
            EXPECT_FLOAT_EQ(p.x, -2.1f);
        } else if (*expected[i] == Kind::Collectible) {
            // To take: the colour of the last gate passed (green before the first), in the lane;
            // harmful: another colour, in another lane.
            const RoadPlan::Entry& e = plan.entries[static_cast<size_t>(i)];
            const std::string inForce = i < 16 ? "Color3" : "Color1";
            EXPECT_EQ(item->tag() != inForce, e.harmful) << "entry " << i;
            EXPECT_EQ(p.x != e.after.x, e.harmful) << "entry " << i;
        }
    }
    ASSERT_NE(road.itemAt(33), nullptr);
    EXPECT_EQ(road.itemAt(33)->tag(), "Finish");
}

// The last argument names the cases, so results read "short" and "long" instead of an index.
INSTANTIATE_TEST_SUITE_P(Gaps, PlacementPattern,
                         ::testing::Values(PatternCase{0.25f, "short"}, PatternCase{0.5f, "long"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- level types

struct TypeCase {
    int type;
    size_t kept;
    float distance;
};

class LevelTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(LevelTypes, KeepStrongerOnsetsAndSetTheGapThreshold) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    const float strengths[] = {0.0f, 0.05f, 0.06f, 0.35f, 0.36f, 0.55f, 0.56f};
    std::vector<Onset> onsets;
    for (int i = 0; i < 7; ++i) onsets.push_back({1.0f + 0.25f * static_cast<float>(i), strengths[i]});
    road.setSong(GetParam().type, onsets, 120, 30);
    pc.StoreInfo();
    EXPECT_EQ(pc.roadPlan().onsets.size(), GetParam().kept);
    EXPECT_FLOAT_EQ(pc.roadPlan().gapThreshold, GetParam().distance);
}

// Type 4 keeps even strength 0, so all seven remain, and it lowers the gap threshold to 0.2. Types
// 0 and 6 are out of range: they keep nothing and have the usual threshold.
INSTANTIATE_TEST_SUITE_P(Types, LevelTypes,
                         ::testing::Values(TypeCase{1, 5, 0.3f}, TypeCase{2, 1, 0.3f}, TypeCase{3, 3, 0.3f},
                                           TypeCase{4, 7, 0.2f}, TypeCase{5, 3, 0.3f}, TypeCase{0, 0, 0.3f},
                                           TypeCase{6, 0, 0.3f}));

// Gaps of 0.25 s are long in level type 4 for counting and placing alike.
TEST(TrackBuilder, LevelTypeFourCountsAndPlacesWithItsThreshold) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    road.setSong(4, test::onsetsAt(test::timesWithGaps(1, {0.25f}, 21), 0.0f), 120, 30);
    pc.StoreInfo();
    ASSERT_EQ(pc.roadPlan().gaps.size(), 20u);
    EXPECT_EQ(pc.roadPlan().collectibles, 19);  // every entry but the gate at 16
    EXPECT_EQ(pc.run().toTake(), pc.roadPlan().takeable);
    int collectibles = 0;
    for (SceneObject* item : road.items()) collectibles += item->GetComponent<RoadItem>()->kind == Kind::Collectible;
    EXPECT_EQ(collectibles, 19);
}

TEST(TrackBuilder, NoKeptOnsetGivesAnEmptyRoadAndStillHandsOver) {
    for (int type : {2, 9}) {
        RoadWorld road;
        PlayerController& pc = road.controller();
        int handOvers = 0;
        auto id = PlayerController::LoadingHandOver.subscribe([&] { ++handOvers; });
        road.setSong(type, test::onsetsAt({1, 2, 3}, 0.1f), 120, 30);
        pc.StoreInfo();
        EXPECT_EQ(handOvers, 1) << "type " << type;
        pc.StartAgain();
        road.world.run(1);
        EXPECT_EQ(handOvers, 1) << "once per scene";
        PlayerController::LoadingHandOver.unsubscribe(id);
        EXPECT_TRUE(road.items().empty());
        EXPECT_FLOAT_EQ(pc.roadPlan().length(), 0);
    }
}

// The endless variant lays the song again beyond the finish, keeping the gate counters.
TEST(TrackBuilder, StartAgainLaysTheSongBeyondTheFinish) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    road.setSong(5, test::onsetsAt(test::timesWithGaps(1, {0.5f}, 20)), 120, 30);
    pc.StoreInfo();
    // 20 onsets give entries 0 to 18, so the finish is item 19.
    const float finishZ = road.itemAt(19)->transform().position().z;
    EXPECT_EQ(road.itemAt(16)->tag(), "ChangeToColor1");
    // Leaves only the second lap's placements in the log for the checks below.
    Log::clearCaptured();
    pc.StartAgain();
    auto placed = RoadWorld::events("item_placed");
    ASSERT_EQ(placed.size(), 20u);
    // The second lap measures from the finish instead of 66, so its first onset, at 1 s, stands
    // 120 further on.
    EXPECT_FLOAT_EQ(placed[0]["z"].get<float>(), finishZ + 120 * 1.0f);
    EXPECT_EQ(placed[16]["kind"], "gate");
    // The first lap has a single gate, tagged ChangeToColor1. The second lap's gate gets the other
    // tag only if the counter carries on; starting over would repeat the first.
    SceneObject* secondGate = nullptr;
    for (SceneObject* o : road.items())
        if (o->CompareTag("ChangeToColor2")) secondGate = o;
    ASSERT_NE(secondGate, nullptr);
    EXPECT_GT(secondGate->transform().position().z, finishZ);
}

// No render system at all: the fixed steps alone place the road ahead of the controller, every
// entry and the finish by the time it drives past the end, and never more than the window ahead.
TEST(TrackBuilder, FixedStepsPlaceTheWholeRoadWithNothingDrawing) {
    RoadWorld road;
    PlayerController& pc = road.controller();
    std::vector<Onset> onsets;
    for (int i = 0; i < 200; ++i) onsets.push_back({0.5f + 0.4f * static_cast<float>(i), 0.9f});
    const float bpm = 100;
    road.setSong(2, onsets, bpm, 90);
    pc.StoreInfo();
    const int length = static_cast<int>(pc.roadPlan().gaps.size());
    const float dt = road.world.engine().fixedDeltaTime();
    size_t mostAhead = 0;
    for (float z = 66; z < pc.run().placing().z + 50 || pc.run().placedEntries() < length; z += bpm * dt) {
        pc.transform().setPosition({0, 0, z});
        road.world.step(1, dt);
        size_t ahead = 0;
        for (const auto& e : RoadWorld::events("item_placed")) ahead += e["z"].get<float>() >= z;
        mostAhead = std::max(mostAhead, ahead);
        ASSERT_LT(z, 66 + bpm * 100) << "the road was not placed";
    }
    const auto placed = RoadWorld::events("item_placed");
    std::set<int> entries;
    for (const auto& e : placed) EXPECT_TRUE(entries.insert(e["entry"].get<int>()).second);
    EXPECT_EQ(static_cast<int>(entries.size()), length + 1) << "every entry (all long gaps) and the finish";
    EXPECT_EQ(placed.back()["kind"], "finish");
    EXPECT_LE(mostAhead, static_cast<size_t>(Run::kAheadEntries) + 1);
}

}  // namespace
}  // namespace zantiro

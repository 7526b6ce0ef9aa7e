// Road objects after placement: tile recycling, item removal (which places nothing), the
// tag-keyed pool, and a whole song driven along the road by a physics body.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/CreateMesh.h"
#include "core/DestroyObject.h"
#include "core/ObjectPooling.h"
#include "core/RemoveAfterUSe.h"
#include "core/RoadLifecycle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "RoadTestScene.h"

namespace zantiro {
namespace {

using test::RoadWorld;

// A road with no song: items are put by hand, and nothing should be placed for them.
class RoadObjects : public ::testing::Test {
protected:
    void SetUp() override { pc_ = &road.controller(); }
    PlayerController& pc() { return *pc_; }
    // Instantiates the template directly, past the controller's placing, so the item logs no
    // item_placed event and any such event in these tests comes from somewhere else.
    SceneObject* put(const char* templ, float z) {
        return road.world.engine().Instantiate(road.world.engine().findTemplate(templ), {0, 1, z}, Quat{});
    }
    void playerAt(float z) { pc().transform().setPosition({0, 0, z}); }
    static size_t placed() { return RoadWorld::events("item_placed").size(); }

    // The options are filled in by a lambda called on the spot, because the world needs them when
    // it is constructed. A limitPlane of 3 gives the four tiles the recycling test counts on.
    RoadWorld road{[] {
        test::RoadSceneOptions o;
        o.limitPlane = 3;
        return o;
    }()};
    PlayerController* pc_ = nullptr;
};

struct BehindCase {
    // How far the player stands past the item along z; negative while the item is still ahead.
    float behind;
    bool removed;
};

class RemoveAfterUSeDistance : public RoadObjects, public ::testing::WithParamInterface<BehindCase> {};

// The limit itself still keeps the item: with the item at 100, a player at 120 leaves it and one
// at 120.01 removes it.
TEST_P(RemoveAfterUSeDistance, RemovesOnlyMoreThanTwentyBehind) {
    SceneObject* item = put("Collect1", 100);
    // The Ref compares equal to null once the object is destroyed, which the raw pointer could not
    // show.
    Ref<SceneObject> ref(item);
    playerAt(100 + GetParam().behind);
    road.world.step(3);
    EXPECT_EQ(ref == nullptr, GetParam().removed);
    EXPECT_EQ(placed(), 0u);
    auto removed = RoadWorld::events("item_removed");
    // Three frames have run, so a count of one also shows that the removal is not logged again on
    // later frames.
    ASSERT_EQ(removed.size(), GetParam().removed ? 1u : 0u);
    if (GetParam().removed) {
        EXPECT_EQ(removed[0]["reason"], "passed");
    }
}

INSTANTIATE_TEST_SUITE_P(Behind, RemoveAfterUSeDistance,
                         ::testing::Values(BehindCase{-50, false}, BehindCase{20, false}, BehindCase{20.01f, true},
                                           BehindCase{300, true}));

TEST_F(RoadObjects, DestroyObjectRemovesWhatGoesOutOfViewBehind) {
    SceneObject* behind = put("Coin", 100);
    SceneObject* ahead = put("Coin", 200);
    Ref<SceneObject> behindRef(behind), aheadRef(ahead);
    playerAt(150);
    ahead->GetComponent<DestroyObject>()->OnBecameInvisible();
    behind->GetComponent<DestroyObject>()->OnBecameInvisible();
    behind->GetComponent<DestroyObject>()->OnBecameInvisible();  // already going: no second removal
    // The calls above still use the raw pointer after the first one, so the object has to outlive
    // that call; the references are read only after this frame has finished the removal.
    road.world.step();
    EXPECT_EQ(behindRef, nullptr);
    EXPECT_NE(aheadRef, nullptr);
    EXPECT_EQ(placed(), 0u);
    auto removed = RoadWorld::events("item_removed");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]["reason"], "invisible");
    EXPECT_FLOAT_EQ(removed[0]["z"].get<float>(), 100);
}

TEST_F(RoadObjects, CompletedRunStopsDestroyObjectButNotRemoveAfterUSe) {
    pc().run().endAtSongEnd();
    SceneObject* coin = put("Coin", 100);
    Ref<SceneObject> coinRef(coin), collectRef(put("Collect2", 100));
    // Both items are now 50 behind, more than the 20 that RemoveAfterUSe allows, so only the ended
    // run can account for the coin staying.
    playerAt(150);
    coin->GetComponent<DestroyObject>()->OnBecameInvisible();
    road.world.step();
    EXPECT_NE(coinRef, nullptr);
    EXPECT_EQ(collectRef, nullptr);
}

TEST_F(RoadObjects, TileGoesToTheFrontOnlyWhenBehind) {
    auto tiles = road.tiles();
    ASSERT_EQ(tiles.size(), 4u);
    // Read before any tile is recycled, so the tile is checked against where the point stood at
    // that moment.
    const float front = pc().originalPoint1->transform().position().z;
    playerAt(110);  // tiles at 62.5, 87.5, 112.5, 137.5
    tiles[3]->GetComponent<CreateMesh>()->OnBecameInvisible();
    // At 112.5 this tile is only 2.5 ahead of the player, and that is enough to keep it in place.
    tiles[2]->GetComponent<CreateMesh>()->OnBecameInvisible();
    EXPECT_FLOAT_EQ(tiles[3]->transform().position().z, 137.5f);
    EXPECT_FLOAT_EQ(tiles[2]->transform().position().z, 112.5f);
    tiles[0]->GetComponent<CreateMesh>()->OnBecameInvisible();
    EXPECT_FLOAT_EQ(tiles[0]->transform().position().z, front);
    EXPECT_EQ(road.tiles().size(), 4u);
}

// Nothing is recycled or removed after GameOver, nor while the game manager has no
// run controller (scene loading and unloading).
TEST_F(RoadObjects, GuardKeepsEverythingInPlace) {
    // Round 0 has the controller but a finished game; round 1 has a playing game but no
    // controller, so each guard is tested without the help of the other.
    for (int variant = 0; variant < 2; ++variant) {
        GameManager* gm = GameManager::Instance();
        if (variant == 0) gm->setGameState(GameState::GameOver);
        // Keeps hold of the controller while the manager's own reference is cleared, so it can be
        // put back at the end of the round.
        Ref<PlayerController> saved = gm->playerController;
        if (variant == 1) {
            gm->setGameState(GameState::Playing);
            gm->playerController.reset();
        }
        SceneObject* coin = put("Coin", 10);
        Ref<SceneObject> coinRef(coin), collectRef(put("Collect1", 10));
        SceneObject* tile = road.tiles()[0];
        const Vec3 tileAt = tile->transform().position();
        // 390 past both items and well past the tile, so without the guard all three would be
        // removed or moved.
        playerAt(400);
        coin->GetComponent<DestroyObject>()->OnBecameInvisible();
        tile->GetComponent<CreateMesh>()->OnBecameInvisible();
        road.world.step(3);
        EXPECT_NE(coinRef, nullptr) << variant;
        EXPECT_NE(collectRef, nullptr) << variant;
        EXPECT_EQ(tile->transform().position(), tileAt) << variant;
        EXPECT_TRUE(RoadWorld::events("item_removed").empty());
        gm->playerController = saved;
        // Destroyed at once, not at the end of a frame, so the next round starts without these
        // items.
        road.world.engine().DestroyImmediate(coinRef.get());
        road.world.engine().DestroyImmediate(collectRef.get());
    }
}

// ---- pool

class Pool : public ::testing::Test {
protected:
    void SetUp() override {
        // Two Coins, one Gem and no Gem2 make three copies at the start. Gem and Gem2 share a tag
        // but only Gem2 may expand, which is what the expansion test relies on.
        world.loadSceneJson(nlohmann::json::parse(R"({
          "scene": "Main",
          "templates": {
            "Coin": {"tag": "Gold"},
            "Gem": {"tag": "Gem"},
            "Gem2": {"tag": "Gem"}},
          "objects": [{"name": "Pool", "components": [{"type": "ObjectPooling", "itemsToPool": [
            {"objectToPool": "Coin", "shouldExpand": false, "amountToPool": 2},
            {"objectToPool": "Gem", "shouldExpand": false, "amountToPool": 1},
            {"objectToPool": "Gem2", "shouldExpand": true, "amountToPool": 0}]}]}]})"));
        world.step();
        pool = ObjectPooling::SharedInstance();
        ASSERT_NE(pool, nullptr);
    }
    test::GameWorld world;
    ObjectPooling* pool = nullptr;
};

TEST_F(Pool, StartCreatesInactiveCopiesInOrder) {
    ASSERT_EQ(pool->pooledObjects.size(), 3u);
    EXPECT_EQ(pool->pooledObjects[0]->tag(), "Gold");
    EXPECT_EQ(pool->pooledObjects[2]->tag(), "Gem");
    for (auto& o : pool->pooledObjects) EXPECT_FALSE(o->activeSelf());
}

TEST_F(Pool, HandsOutFreeCopiesThenNoneWithoutExpanding) {
    // Asking does not reserve a copy: it counts as free for as long as it is inactive, so a caller
    // must activate it before asking again or it gets the same one.
    SceneObject* a = pool->GetPooledObjectByTag("Gold");
    EXPECT_EQ(a, pool->pooledObjects[0].get());
    EXPECT_EQ(pool->GetPooledObjectByTag("Gold"), a) << "free until activated";
    a->SetActive(true);
    SceneObject* b = pool->GetPooledObjectByTag("Gold");
    EXPECT_EQ(b, pool->pooledObjects[1].get());
    b->SetActive(true);
    // Counted before the two failing requests, to show that they create no object outside the
    // pool's list either.
    const size_t objects = world.engine().objects().size();
    EXPECT_EQ(pool->GetPooledObjectByTag("Gold"), nullptr);
    EXPECT_EQ(pool->GetPooledObjectByTag("Nothing"), nullptr);
    EXPECT_EQ(pool->pooledObjects.size(), 3u);
    EXPECT_EQ(world.engine().objects().size(), objects);
    a->SetActive(false);
    EXPECT_EQ(pool->GetPooledObjectByTag("Gold"), a) << "deactivated: free again";
}

TEST_F(Pool, ExpandsFromTheFirstExpandableItemOfTheTag) {
    pool->GetPooledObjectByTag("Gem")->SetActive(true);
    // The only Gem copy is active and its item may not expand, so the search goes on to Gem2,
    // whose new copy is added to the end of the list, still inactive.
    SceneObject* extra = pool->GetPooledObjectByTag("Gem");
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->activeSelf());
    ASSERT_EQ(pool->pooledObjects.size(), 4u);
    EXPECT_EQ(pool->pooledObjects.back().get(), extra);
    // The dead reference keeps its slot, so the second Gold copy is still at index 1.
    world.engine().DestroyImmediate(pool->pooledObjects[0].get());
    EXPECT_EQ(pool->GetPooledObjectByTag("Gold"), pool->pooledObjects[1].get()) << "a destroyed copy is skipped";
}

// ---- a whole song along the road

// Keeps the run controller at the body's z (frame tick) and the camera behind it (late tick).
struct Follow : Component {
    Ref<SceneObject> body, runController;
    void Update() override { runController->transform().setPosition({0, 0, body->transform().position().z}); }
    void LateUpdate() override { transform().setPosition({0, 20, body->transform().position().z - 30}); }
};

struct Reached {
    int entry;
    RoadItem::Kind kind;
    float onset, songTime;
};

// The body's own clock (physics steps since the song started) and the items it meets.
struct Probe : Component {
    int steps = 0, gatesPassed = 0;
    std::vector<Reached> reached;
    void FixedUpdate() override { ++steps; }
    void OnTriggerEnter(Collider& other) override {
        auto* item = other.gameObject().GetComponent<RoadItem>();
        if (!item) return;
        // The time comes from counted physics steps, not from the controller, so comparing it with
        // the item's onset is an independent check.
        reached.push_back({item->entry, item->kind, item->onsetSeconds, steps * engine().fixedDeltaTime()});
        if (item->kind == RoadItem::Kind::Gate) ++gatesPassed;
    }
};

TEST(RoadRun, WholeSongDrivenToTheFinishWithARollingWindow) {
    test::RoadSceneOptions o;
    o.camera = true;
    RoadWorld road(o);
    // With no gravity and a constant velocity, the body's z depends on time alone.
    road.world.physics().gravity = {0, 0, 0};
    road.world.render();
    Engine& engine = road.world.engine();
    PlayerController& pc = road.controller();

    std::vector<Onset> onsets;
    float t = 0.8f;
    while (t < 75) {
        onsets.push_back({t, Random::Range(0.2f, 1.0f)});
        t += Random::Range(0.12f, 0.6f);
    }
    const float bpm = 120;
    road.setSong(3, onsets, bpm, 80);

    std::set<unsigned long long> tileIds;
    for (SceneObject* tile : road.tiles()) tileIds.insert(tile->serial());
    road.world.step();  // the camera's first look: tiles in view from the start

    pc.StoreInfo();
    // The length is the number of gaps in the plan; the last entry's index is one less.
    const int length = static_cast<int>(pc.roadPlan().gaps.size());
    ASSERT_GT(length, 150);
    const size_t window = road.items().size();
    EXPECT_GE(window, 28u);

    SceneObject* body = engine.CreateObject("Car");
    // Song time 0 lies at z 66, and the body moves bpm units a second: an onset at 10 s is met at
    // 66 + 120 * 10 = 1266.
    body->transform().setPosition({0, 3, 66});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {0, 0, bpm};
    // Wide enough to touch items in every lane without steering, and thin along z so that the
    // contact falls close to the onset.
    body->AddComponent<BoxCollider>()->size = {60, 4, 1};
    auto* probe = body->AddComponent<Probe>();
    auto* follow = engine.FindWithTag("MainCamera")->AddComponent<Follow>();
    follow->setExecutionOrder(-100);
    follow->body = body;
    follow->runController = &pc.gameObject();

    bool finished = false;
    size_t maxAhead = 0, minAhead = window;
    const float dt = engine.fixedDeltaTime();
    // The limit is 90 simulated seconds, longer than the song and its finish, so a finish that is
    // never met ends the loop and fails the check below it.
    for (int frame = 0; frame < 90 / dt && !finished; ++frame) {
        road.world.step(1, dt);
        const float bodyZ = body->transform().position().z;
        size_t ahead = 0;
        for (SceneObject* item : road.items()) ahead += item->transform().position().z >= bodyZ;
        maxAhead = std::max(maxAhead, ahead);
        // Once the last entry is placed the number ahead can only shrink, so the minimum is taken
        // only while there are entries left to place.
        if (pc.run().placedEntries() < length) minAhead = std::min(minAhead, ahead);
        finished = !probe->reached.empty() && probe->reached.back().kind == RoadItem::Kind::Finish;
        ASSERT_EQ(road.tiles().size(), 61u);
    }
    ASSERT_TRUE(finished);
    // The finish stands two seconds after the last planned onset.
    EXPECT_NEAR(probe->reached.back().songTime, pc.roadPlan().onsets[static_cast<size_t>(length - 1)] + 2, 0.05f);

    // Every item met on its onset, each entry once.
    std::map<int, int> met;
    for (const Reached& r : probe->reached) {
        ++met[r.entry];
        // At 120 units a second, 0.05 s allows 6 units of distance.
        EXPECT_NEAR(r.songTime, r.onset, 0.05f) << "entry " << r.entry;
    }
    for (auto& [entry, count] : met) EXPECT_EQ(count, 1) << "entry " << entry;
    EXPECT_GE(static_cast<int>(met.size()), length - 1);

    // The window: thirty entries ahead of the body, whatever is still drawn behind it.
    EXPECT_LE(window, 30u);
    EXPECT_LE(maxAhead, window + 1) << "the last entry comes with the finish";
    EXPECT_GE(minAhead + 1, window) << "an entry is placed once the body is past the one before";
    const auto removed = RoadWorld::events("item_removed");
    EXPECT_GT(probe->gatesPassed, 8);
    EXPECT_EQ(pc.run().placedEntries(), length);
    // Every placed item is either still on the road or has a removal event, so none disappears
    // unlogged.
    EXPECT_EQ(RoadWorld::events("item_placed").size(), road.items().size() + removed.size());

    // Still the same 61 tiles, now one unbroken strip around the body.
    std::set<unsigned long long> after;
    std::vector<float> zs;
    for (SceneObject* tile : road.tiles()) {
        after.insert(tile->serial());
        zs.push_back(tile->transform().position().z);
    }
    // Equal serials show that tiles were moved, not destroyed and created anew.
    EXPECT_EQ(after, tileIds);
    // Recycling moves tiles without regard to their order in the list, so they are sorted before
    // neighbours are compared. Sixty-one tiles 25 apart span 1500 units.
    std::sort(zs.begin(), zs.end());
    for (size_t k = 1; k < zs.size(); ++k) EXPECT_FLOAT_EQ(zs[k] - zs[k - 1], 25) << k;
    const float bodyZ = body->transform().position().z;
    EXPECT_LT(zs.front(), bodyZ);
    EXPECT_GT(zs.back(), bodyZ + 1000);
}

}  // namespace
}  // namespace zantiro

// One physics step over the full road: 61 tiles, 30 item triggers, the three vehicles (one visible,
// two scaled to zero), with tiles and items recycled to the front as the visible vehicle passes
// them, as in a run. Prints the median time of one step.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace zantiro;

namespace {

// Drives PhysicsWorld directly, with engine.Frame called just once to start the components. Each
// step resets the cars' velocities, advances the world, then moves at most one tile and one item
// from behind the car to the front, so the road never runs out and the number of colliders stays
// constant. The trigger count and final position are printed with the timing to show that the car
// really drove through the items.
struct Counter : Component {
    long long enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

}  // namespace

int main() {
    constexpr int kTiles = 61, kItems = 30;
    // At 120 units/s a 0.02 s step covers 2.4 units, far less than a tile or an item gap, so
    // recycling one of each per step keeps up.
    constexpr float kTileLength = 25, kItemGap = 18, kSpeed = 120, kStep = 0.02f;
    ComponentRegistry registry;
    Engine engine(registry, ZANTIRO_SOURCE_DIR "/assets");
    PhysicsWorld world(engine);
    world.gravity = {0, -500, 0};

    std::vector<SceneObject*> tiles, items;
    for (int k = 0; k < kTiles; ++k) {
        SceneObject* t = engine.CreateObject("Tile");
        t->setTag("Plane");
        // Centres lie half a tile in, so tile k covers z from 25k to 25k + 25, and the road
        // surface is at y = 0.5.
        t->transform().setPosition({0, 0, kTileLength * 0.5f + kTileLength * k});
        t->AddComponent<BoxCollider>()->size = {50, 1, kTileLength};
        tiles.push_back(t);
    }
    const float lanes[3] = {-2.07f, -12.6f, 8.94f};
    for (int k = 0; k < kItems; ++k) {
        SceneObject* i = engine.CreateObject("Item");
        i->transform().setPosition({lanes[k % 3], 1.1f, 66 + kItemGap * k});
        i->transform().setEulerAngles({90, 0, 0});
        // Every fourth item is a gate. The 90 degree turn about x makes its box 50 wide, 4 high
        // and 0.5 deep, so it spans the road from any lane. Of 30 items, the 7 gates and the 7
        // spheres in the first lane lie in the car's path.
        if (k % 4 == 3) {
            auto* gate = i->AddComponent<BoxCollider>();
            gate->size = {50, 0.5f, 4};
            gate->isTrigger = true;
        } else {
            auto* c = i->AddComponent<SphereCollider>();
            c->radius = 1.5f;
            c->isTrigger = true;
        }
        items.push_back(i);
    }
    std::vector<Rigidbody*> cars;
    for (int k = 0; k < 3; ++k) {
        SceneObject* car = engine.CreateObject("Car");
        // Road surface 0.5 plus half the car's height of 4 gives 2.5, so the car starts resting on
        // the road.
        car->transform().setPosition({0, 2.5f, 10});
        if (k > 0) car->transform().setLocalScale({0, 0, 0});
        car->AddComponent<BoxCollider>()->size = {4, 4, 6};
        car->AddComponent<Counter>();
        auto* rb = car->AddComponent<Rigidbody>();
        // Only the visible car has gravity, and oneStep uses this flag to tell it from the other
        // two.
        rb->useGravity = k == 0;
        cars.push_back(rb);
    }
    engine.Frame(0);  // Start everything

    float nextTileZ = kTileLength * kTiles + kTileLength * 0.5f;
    float nextItemZ = 66 + kItemGap * kItems;
    size_t tileCursor = 0, itemCursor = 0;
    auto oneStep = [&] {
        // Setting the whole velocity each step keeps the speed at 120 despite contacts and stops
        // fall speed from building up between steps.
        for (Rigidbody* rb : cars) rb->velocity = rb->useGravity ? Vec3(0, 0, kSpeed) : Vec3();
        world.physicsStep(kStep);
        float z = cars[0]->transform().position().z;
        // Recycling as the track builder does: what is 40 units behind goes to the front.
        if (tiles[tileCursor]->transform().position().z + kTileLength < z - 40) {
            tiles[tileCursor]->transform().setPosition({0, 0, nextTileZ});
            nextTileZ += kTileLength;
            // Tiles go to the front in the order they were laid, so the one at the cursor is
            // always the rearmost and no search is needed.
            tileCursor = (tileCursor + 1) % tiles.size();
        }
        if (items[itemCursor]->transform().position().z < z - 20) {
            Vec3 p = items[itemCursor]->transform().position();
            items[itemCursor]->transform().setPosition({p.x, p.y, nextItemZ});
            nextItemZ += kItemGap;
            itemCursor = (itemCursor + 1) % items.size();
        }
    };

    using Clock = std::chrono::steady_clock;
    // Untimed: about 1,200 units of road, well past the point where recycling begins.
    for (int i = 0; i < 500; ++i) oneStep();
    constexpr int kBatches = 25, kPerBatch = 400;
    std::vector<double> perStepUs;
    for (int b = 0; b < kBatches; ++b) {
        auto t0 = Clock::now();
        for (int i = 0; i < kPerBatch; ++i) oneStep();
        auto t1 = Clock::now();
        // A single step is short against the clock's overhead, so 400 are averaged; the median of
        // 25 such batches ignores the odd disturbed one.
        perStepUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kPerBatch);
    }
    std::sort(perStepUs.begin(), perStepUs.end());
    long long enters = cars[0]->GetComponent<Counter>()->enters;
    std::printf("road: %d tiles, %d item triggers, 3 bodies; %d timed steps; %lld trigger enters; car z %.0f, y %.3f\n",
                kTiles, kItems, kBatches * kPerBatch, enters, cars[0]->transform().position().z,
                cars[0]->transform().position().y);
    std::printf("physics_step_full_road: %.2f us\n", perStepUs[perStepUs.size() / 2]);
    return 0;
}

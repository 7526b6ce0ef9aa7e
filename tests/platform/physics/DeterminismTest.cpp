/*
 * Plays one busy scene twice in the same process and demands bit-identical results. run() builds
 * its own registry, engine and world, places tiles, trigger items and three bodies steered by
 * Pilot, and records each body's state after every frame. The test then compares the two
 * recordings.
 */
#include <cstring>

#include "PhysicsFixture.h"

namespace zantiro {
namespace {

// Pushes its body around by a fixed pattern and removes the triggers it meets.
struct Pilot : Component {
    // The pattern depends on this counter instead of a clock or random numbers, so both runs apply
    // the same pushes.
    int step = 0;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        // Changes direction every seven steps: -900 for steps 0 to 6, 900 for 7 to 13.
        float side = (step / 7) % 2 ? 900.f : -900.f;
        rb->AddForce({side, 0, 0});
        if (step % 23 == 0) rb->AddForce({0, 4, 0}, ForceMode::Impulse);
        if (step % 31 == 0) rb->MovePosition(transform().position() + Vec3(0.3f, 0, 0));
        ++step;
    }
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("Item")) engine().Destroy(&other.gameObject());
    }
};

std::vector<float> run() {
    ComponentRegistry registry;
    Engine engine(registry, ZANTIRO_SOURCE_DIR "/assets");
    PhysicsWorld world(engine);
    world.gravity = {0, -60, 0};
    for (int k = 0; k < 20; ++k) {
        SceneObject* t = engine.CreateObject("Tile");
        t->transform().setPosition({0, 0, 12.5f + 25.f * k});
        t->AddComponent<BoxCollider>()->size = {50, 1, 25};
    }
    for (int k = 0; k < 10; ++k) {
        SceneObject* i = engine.CreateObject("Item");
        i->setTag("Item");
        i->transform().setPosition({-12.f + 3.1f * k, 1.1f, 20.f + 17.f * k});
        auto* c = i->AddComponent<SphereCollider>();
        c->radius = 1.3f;
        c->isTrigger = true;
    }
    std::vector<Rigidbody*> bodies;
    // The bodies start at x -6, 0 and 6 with sideways velocities 3, 0 and -3, so the outer two
    // head for the middle one, a sphere.
    for (int k = 0; k < 3; ++k) {
        SceneObject* b = engine.CreateObject("Car");
        b->transform().setPosition({-6.f + 6.f * k, 4.f + k, 2.f});
        if (k == 1) b->AddComponent<SphereCollider>()->radius = 1.5f;
        else b->AddComponent<BoxCollider>()->size = {3, 2, 4};
        auto* rb = b->AddComponent<Rigidbody>();
        rb->mass = 1.f + k;
        rb->velocity = {3.f - 3.f * k, 0, 40.f + 5.f * k};
        rb->angularVelocity = {0.5f * k, 0, 0};
        b->AddComponent<Pilot>();
        bodies.push_back(rb);
    }
    std::vector<float> trace;
    for (int f = 0; f < 300; ++f) {
        // Every third frame is longer, so frames and fixed steps do not advance in lockstep.
        engine.Frame(f % 3 ? 0.02f : 0.033f);
        for (Rigidbody* rb : bodies) {
            Vec3 p = rb->transform().position();
            Quat q = rb->transform().rotation();
            trace.insert(trace.end(), {p.x, p.y, p.z, rb->velocity.x, rb->velocity.y, rb->velocity.z, q.x, q.w});
        }
    }
    // Must stay the last element, since the test reads it with back().
    trace.push_back(static_cast<float>(engine.FindObjectsWithTag("Item").size()));
    return trace;
}

TEST(PhysicsDeterminism, TwoIdenticalRunsGiveBitIdenticalResults) {
    std::vector<float> first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // Ten items were placed, so fewer left proves that triggers fired during the run.
    EXPECT_LT(first.back(), 10.f) << "the run should have met some items";
}

}  // namespace
}  // namespace zantiro

/*
 * Checks how the physics world stops bodies at colliders and which contacts it reports. A test
 * places boxes and bodies, sets velocities, advances with frames() and compares positions,
 * velocities and what the ContactLog on each side recorded. One frame stands for 0.02 s in the
 * arithmetic here. Cases that share a test are mostly built 100 units apart, because the objects
 * of earlier cases stay in the scene.
 */
#include "PhysicsFixture.h"

namespace zantiro {
namespace {

using ContactTest = PhysicsFixture;

// size is the box's edge or the sphere's diameter, so both shapes reach equally far along the axes
// and a test can expect the same numbers for either. The Rigidbody keeps its defaults, so gravity
// acts unless the test turns it off.
SceneObject* makeBody(Engine& engine, bool sphere, const std::string& name, Vec3 pos, float size) {
    SceneObject* o = engine.CreateObject(name);
    o->transform().setPosition(pos);
    if (sphere) o->AddComponent<SphereCollider>()->radius = size * 0.5f;
    else o->AddComponent<BoxCollider>()->size = {size, size, size};
    o->AddComponent<ContactLog>();
    o->AddComponent<Rigidbody>();
    return o;
}

TEST_F(ContactTest, AFallingBodyLandsOnABoxAndStaysOnTop) {
    for (bool sphere : {false, true}) {
        // The ground is 50 wide, so the two grounds span -25 to 25 and 75 to 125 and do not touch.
        float x = sphere ? 100.f : 0.f;
        SceneObject* ground = box("Ground", {x, 0, 0}, {50, 1, 25});
        SceneObject* body = makeBody(engine, sphere, "Body", {x, 5, 0}, 1);
        frames(60);  // 1.2 s: down and resting for a while
        // Checked frame by frame, so that jitter while resting would show. The height is the
        // ground's top at 0.5 plus half the body, 0.5.
        for (int i = 0; i < 20; ++i) {
            frames(1);
            EXPECT_NEAR(body->transform().position().y, 1.0f, 1e-5f) << "sphere " << sphere;
        }
        EXPECT_EQ(rb(body).velocity.y, 0.f);
        ASSERT_EQ(log(body).collisions.size(), 1u) << "resting is one contact";
        const Collision& hit = log(body).collisions[0];
        EXPECT_EQ(hit.gameObject, ground);
        EXPECT_EQ(hit.rigidbody, nullptr);
        // The normal points from the other object towards the one whose log it is in, so the
        // ground's entry has the opposite sign.
        EXPECT_EQ(hit.normal, Vec3(0, 1, 0));
        // Velocity from before the impact was removed; the body's own velocity is already 0 by
        // now.
        EXPECT_LT(hit.relativeVelocity.y, 0.f);
        EXPECT_NEAR(hit.point.y, 0.5f, 0.2f);
        ASSERT_EQ(log(ground).collisions.size(), 1u);
        EXPECT_EQ(log(ground).collisions[0].normal, Vec3(0, -1, 0));
        EXPECT_EQ(log(ground).collisions[0].rigidbody, &rb(body));
    }
}

TEST_F(ContactTest, SlidingOverTileSeamsKeepsSpeedAndMeetsEachTileOnce) {
    // The road: tiles 50 × 1 × 25 laid end to end; strong gravity holds the bodies down.
    for (int k = 0; k < 12; ++k) box("Tile" + std::to_string(k), {0, 0, 12.5f + 25.f * k}, {50, 1, 25});
    world.gravity = {0, -500, 0};
    for (float speed : {120.f, -120.f}) {
        // Forward the car goes from 5 to 5 + 120 * 2 = 245, backward from 295 to 55. Its underside
        // starts at 1.5 - 1 = 0.5, exactly on the tiles' top.
        float z0 = speed > 0 ? 5.f : 295.f;
        SceneObject* car = bodyBox("Car", {0, 1.5f, z0}, {4, 2, 6}, true);
        rb(car).velocity = {0, 0, speed};
        frames(100);  // 240 units: over nine seams
        EXPECT_EQ(rb(car).velocity.z, speed);
        EXPECT_NEAR(car->transform().position().z, z0 + speed * 2, 0.01f);
        EXPECT_NEAR(car->transform().position().y, 1.5f, 1e-5f);
        std::vector<std::string> expected;
        // Tile k covers 25k to 25k + 25. The 6-long car ends at 242 to 248 on Tile9, or at 52 to
        // 58 on Tile2, so it meets ten tiles either way: 0 to 9, or 11 down to 2.
        for (int k = 0; k < 10; ++k) expected.push_back("Tile" + std::to_string(speed > 0 ? k : 11 - k));
        EXPECT_EQ(log(car).collisionNames, expected) << speed;
        // Removed at once, since the second car's way back leads through the place where the first
        // one stopped.
        engine.DestroyImmediate(car);
    }
}

TEST_F(ContactTest, TriggerEnterFiresOncePerBeginOnBothSides) {
    SceneObject* gate = box("Gate", {0, 0, 5}, {4, 4, 2}, true);
    SceneObject* car = bodyBox("Car", {0, 0, 0}, {1, 1, 1});
    // 10 * 2 s = 20 units, well past the gate, which spans z 4 to 6.
    rb(car).velocity = {0, 0, 10};
    frames(100);  // through and out
    EXPECT_EQ(log(car).triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(log(gate).triggers, std::vector<std::string>{"Car"});
    EXPECT_TRUE(log(car).collisions.empty()) << "a trigger never reports a collision";

    rb(car).velocity = {0, 0, -10};
    frames(100);  // back through
    EXPECT_EQ(log(car).triggers.size(), 2u);

    // Inside: switching the volume off and on again is a new beginning.
    rb(car).velocity = {};
    // The car was outside at about z 0, so this jump is itself a new beginning and accounts for
    // the third entry.
    car->transform().setPosition({0, 0, 5});
    frames(3);
    ASSERT_EQ(log(car).triggers.size(), 3u);
    gate->GetComponent<BoxCollider>()->setEnabled(false);
    // This frame with the collider off is needed: it lets the contact end, so that switching it on
    // again counts as a new one.
    frames(1);
    gate->GetComponent<BoxCollider>()->setEnabled(true);
    frames(3);
    EXPECT_EQ(log(car).triggers.size(), 4u);
    EXPECT_EQ(log(gate).triggers.size(), 4u);
}

TEST_F(ContactTest, AFastBodyDoesNotSkipAThinTrigger) {
    for (bool sphere : {false, true}) {
        float x = sphere ? 100.f : 0.f;
        // The gate spans z 10.005 to 10.055. After one step the body covers 5.5 to 6.5 and after
        // two 11.5 to 12.5, so it overlaps the gate at neither stop and must be caught on the way
        // between them.
        SceneObject* gate = box("Gate", {x, 0, 10.03f}, {4, 4, 0.05f}, true);
        SceneObject* car = makeBody(engine, sphere, "Car", {x, 0, 0}, 1);
        rb(car).useGravity = false;
        rb(car).velocity = {0, 0, 300};  // 6 units a step
        frames(10);
        EXPECT_EQ(log(gate).triggers.size(), 1u) << "sphere " << sphere;
        EXPECT_EQ(log(car).triggers.size(), 1u);
    }
}

TEST_F(ContactTest, ASideHitPushesOutRemovesTheInwardVelocityAndReportsTheNormal) {
    for (bool sphere : {false, true}) {
        float z = sphere ? 100.f : 0.f;
        SceneObject* wall = box("Wall", {10, 0, z}, {1, 10, 10});
        SceneObject* car = makeBody(engine, sphere, "Car", {0, 0, z}, 1);
        rb(car).useGravity = false;
        rb(car).velocity = {50, 0, 3};
        frames(20);
        // The wall's near face is at 10 - 0.5 = 9.5, and half the body is 0.5. Unhindered, the 20
        // frames would have carried it to x 20.
        EXPECT_NEAR(car->transform().position().x, 9.0f, 1e-4f) << "sphere " << sphere;
        EXPECT_EQ(rb(car).velocity.x, 0.f);
        EXPECT_EQ(rb(car).velocity.z, 3.f) << "the velocity along the surface stays";
        ASSERT_EQ(log(car).collisions.size(), 1u);
        EXPECT_EQ(log(car).collisions[0].normal, Vec3(-1, 0, 0));
        EXPECT_NEAR(log(car).collisions[0].point.x, 9.5f, 0.5f);
        ASSERT_EQ(log(wall).collisions.size(), 1u);
        EXPECT_EQ(log(wall).collisions[0].normal, Vec3(1, 0, 0));
    }
}

TEST_F(ContactTest, TwoBodiesMeetOnceAndSharePushAndImpact) {
    SceneObject* a = bodyBox("A", {-5, 0, 0}, {1, 1, 1});
    SceneObject* b = bodyBox("B", {5, 0, 0}, {1, 1, 1});
    rb(a).velocity = {20, 0, 0};
    rb(b).velocity = {-20, 0, 0};
    // Each body moves 0.4 a step, so the gap of 9 between their faces closes in the twelfth step.
    frames(30);
    EXPECT_NEAR(rb(a).velocity.x, 0.f, 1e-5f);
    EXPECT_NEAR(rb(b).velocity.x, 0.f, 1e-5f);
    // Equal bodies are pushed back by equal amounts, which keeps them mirrored around x 0.
    EXPECT_NEAR(a->transform().position().x, -b->transform().position().x, 1e-5f);
    EXPECT_LE(b->transform().position().x - a->transform().position().x, 1.f + 1e-4f);
    ASSERT_EQ(log(a).collisions.size(), 1u);
    ASSERT_EQ(log(b).collisions.size(), 1u);
    EXPECT_EQ(log(a).collisions[0].normal, Vec3(-1, 0, 0));
    EXPECT_EQ(log(b).collisions[0].normal, Vec3(1, 0, 0));
    EXPECT_EQ(log(a).collisions[0].rigidbody, &rb(b));
    // The log owner's velocity minus the other's: 20 - (-20) = 40.
    EXPECT_EQ(log(a).collisions[0].relativeVelocity, Vec3(40, 0, 0));
}

TEST_F(ContactTest, AStaticMovedByItsTransformIsSeenAtTheNextStep) {
    SceneObject* car = bodyBox("Car", {0, 0, 0}, {1, 1, 1});
    SceneObject* item = box("Item", {0, 0, 1000}, {2, 2, 2}, true);
    // Lets the world take in the item at its far position first, so that the later hit must come
    // from noticing the moved transform.
    frames(2);
    EXPECT_TRUE(log(car).triggers.empty());
    item->transform().setPosition({0, 0, 0.5f});
    frames(1);
    EXPECT_EQ(log(car).triggers, std::vector<std::string>{"Item"});
}

TEST_F(ContactTest, AColliderOnAChildReportsToTheChildAndToTheBodyObject) {
    SceneObject* car = engine.CreateObject("Car");
    car->AddComponent<Rigidbody>()->useGravity = false;
    car->AddComponent<ContactLog>();
    SceneObject* shell = box("Shell", {}, {1, 1, 1});
    shell->transform().SetParent(&car->transform(), false);
    SceneObject* coin = box("Coin", {0, 0, 3}, {1, 1, 1}, true);
    // One unit a step: the car's shell reaches 3.5 in the third step and by then overlaps the
    // coin, which starts at 2.5.
    rb(car).velocity = {0, 0, 50};
    frames(3);
    EXPECT_EQ(log(car).triggers, std::vector<std::string>{"Coin"});
    EXPECT_EQ(log(shell).triggers, std::vector<std::string>{"Coin"});
    // The coin is told the object that carries the collider, not the one that carries the body.
    EXPECT_EQ(log(coin).triggers, std::vector<std::string>{"Shell"});
}

// One way of switching something off, applied before the first frame, with the counts then
// expected in the body's log.
struct OffCase {
    const char* name;
    std::function<void(SceneObject* body, SceneObject* trigger, SceneObject* ground)> apply;
    size_t triggers, collisions;
    bool fallsThrough;
};

TEST_F(ContactTest, ZeroScaledDisabledOrInactiveCollidersTouchNothing) {
    // The control row changes nothing and shows that the scene gives one trigger and one collision
    // by itself, so a 0 in another row comes from its change.
    const OffCase cases[] = {
        {"control", [](SceneObject*, SceneObject*, SceneObject*) {}, 1, 1, false},
        {"body scaled to zero", [](SceneObject* b, SceneObject*, SceneObject*) { b->transform().setLocalScale({}); },
         0, 0, true},
        {"body flattened on one axis",
         [](SceneObject* b, SceneObject*, SceneObject*) { b->transform().setLocalScale({1, 0, 1}); }, 0, 0, true},
        {"trigger scaled to zero",
         [](SceneObject*, SceneObject* t, SceneObject*) { t->transform().setLocalScale({}); }, 0, 1, false},
        {"trigger disabled",
         [](SceneObject*, SceneObject* t, SceneObject*) { t->GetComponent<BoxCollider>()->setEnabled(false); }, 0, 1,
         false},
        {"trigger inactive", [](SceneObject*, SceneObject* t, SceneObject*) { t->SetActive(false); }, 0, 1, false},
        {"ground disabled",
         [](SceneObject*, SceneObject*, SceneObject* g) { g->GetComponent<BoxCollider>()->setEnabled(false); }, 1, 0,
         true},
    };
    float x = 0;
    for (const OffCase& c : cases) {
        x += 100;
        SceneObject* ground = box("Ground", {x, 0, 0}, {10, 1, 10});
        SceneObject* trigger = box("Trigger", {x, 3, 0}, {2, 2, 2}, true);
        // Starts inside the trigger and falls from there onto the ground, so both contacts come
        // from one drop.
        SceneObject* body = bodyBox("Body", {x, 3, 0}, {1, 1, 1}, true);
        c.apply(body, trigger, ground);
        frames(60);
        EXPECT_EQ(log(body).triggers.size(), c.triggers) << c.name;
        EXPECT_EQ(log(body).collisions.size(), c.collisions) << c.name;
        // A body stopped by the ground rests near y 1, so a height below -1 means it went through.
        EXPECT_EQ(body->transform().position().y < -1, c.fallsThrough) << c.name;
    }
}

// Journal entries read receiver<other, in the order the callbacks arrived.
struct DestroyCase {
    const char* name;
    bool destroySelf;
    bool immediate;
    std::vector<std::string> journal;
};

TEST_F(ContactTest, DestroyingObjectsInsideACallbackIsSafe) {
    // Once the callback destroys an object, that object takes part in no further callback. With
    // the car gone, A and B hear nothing; with A gone, A misses its own entry but the car and B
    // still meet. Deferred destruction must give the same journal as immediate.
    const DestroyCase cases[] = {
        {"self, immediate", true, true, {"Car<A"}},
        {"self, deferred", true, false, {"Car<A"}},
        {"other, immediate", false, true, {"Car<A", "Car<B", "B<Car"}},
        {"other, deferred", false, false, {"Car<A", "Car<B", "B<Car"}},
    };
    float x = 0;
    for (const DestroyCase& c : cases) {
        x += 100;
        std::vector<std::string> journal;
        SceneObject* a = box("A", {x, 0, 0}, {2, 2, 2}, true);
        // Overlaps A, so the car's jump below begins both contacts in the same step.
        SceneObject* b = box("B", {x, 0, 0.5f}, {2, 2, 2}, true);
        SceneObject* car = bodyBox("Car", {x, 0, -5}, {1, 1, 1});
        for (SceneObject* o : {a, b, car}) log(o).journal = &journal;
        log(car).onTrigger = [&, car](Collider& other) {
            // Only the meeting with A destroys something; the one with B is just recorded.
            if (other.gameObject().name() != "A") return;
            SceneObject* victim = c.destroySelf ? car : &other.gameObject();
            if (c.immediate) engine.DestroyImmediate(victim);
            else engine.Destroy(victim);
        };
        car->transform().setPosition({x, 0, 0});  // into both at once
        frames(5);
        EXPECT_EQ(journal, c.journal) << c.name;
        journal.clear();
        // The survivors stay in the scene for the next cases, while journal dies with this
        // iteration, so their pointers are cleared.
        for (SceneObject* o : engine.objects()) o->GetComponent<ContactLog>()->journal = nullptr;
    }
}

}  // namespace
}  // namespace zantiro

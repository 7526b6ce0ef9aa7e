/*
 * Checks how a body turns velocity, forces, direct placement and gravity into motion, in steps of
 * 0.02 s. Forces and placements asked of a body take effect at the next step, not at the call, so
 * the tests look at the body before and after stepping. A step updates the velocity first and then
 * moves the body by the new velocity, which is why a push from rest shows up in the position with
 * the step length applied twice.
 */
#include "platform/physics/Rigidbody.h"

#include "PhysicsFixture.h"

namespace zantiro {
namespace {

// Sets the body's velocity every physics step and pushes sideways in one chosen step, as the
// vehicle controller does.
struct Driver : Component {
    Vec3 velocity{0, 0, 120};
    Vec3 sideForce{};
    // The default matches no step, as counting starts at 0.
    int pushStep = -1;
    int step = 0;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        // Overwriting the velocity each step drops what an earlier push added; without this the
        // car would keep drifting sideways after the push.
        rb->velocity = velocity;
        // The count goes up on every step, pushed or not, and the comparison uses the value before
        // the increment.
        if (step++ == pushStep) rb->AddForce(sideForce, ForceMode::Force);
    }
};

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, ImposedVelocityMovesExactlyVelocityTimesStepAndAForceOnlyActsInItsStep) {
    SceneObject* car = bodyBox("Car", {0, 5, 0}, {1, 1, 1});
    rb(car).mass = 2;
    auto* d = car->AddComponent<Driver>();
    d->sideForce = {2000, 0, 0};
    d->pushStep = 2;
    // Built up step by step with the same float operations, so the results can be compared
    // exactly: z grows by 120 × 0.02 = 2.4 a step, and x by 2000 / 2 × 0.02 × 0.02 = 0.4 once.
    Vec3 expected = car->transform().position();
    for (int i = 0; i < 6; ++i) {
        frames(1);
        expected.z = expected.z + d->velocity.z * kStep;
        // The push of step 2 moves the car sideways in that step alone: F / m × dt × dt.
        if (i == 2) expected.x = expected.x + (2000.f / 2 * kStep) * kStep;
        Vec3 p = car->transform().position();
        EXPECT_EQ(p.z, expected.z) << "step " << i;
        EXPECT_EQ(p.x, expected.x) << "step " << i;
        EXPECT_EQ(p.y, 5.f);
    }
}

struct ForceCase {
    ForceMode mode;
    float expectedVelocityX;  // after one step, from rest, mass 2, vector (10, 0, 0)
};

TEST_F(RigidbodyTest, ForceModesTakeEffectAtTheNextStep) {
    // With mass 2 and a push of 10 the gains are 0.1, 0.2, 5 and 10: Force and Impulse divide by
    // the mass, Force and Acceleration scale with the step.
    const ForceCase cases[] = {
        {ForceMode::Force, 10.f / 2 * kStep},
        {ForceMode::Acceleration, 10.f * kStep},
        {ForceMode::Impulse, 10.f / 2},
        {ForceMode::VelocityChange, 10.f},
    };
    float z = 0;
    for (const ForceCase& c : cases) {
        // Each case gets its own lane 10 units further along z, so bodies of earlier cases, still
        // moving along x, do not touch this one.
        SceneObject* o = bodyBox("Body", {0, 0, z += 10}, {1, 1, 1});
        rb(o).mass = 2;
        rb(o).AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb(o).velocity.x, 0.f) << "nothing happens before the step";
        world.physicsStep(kStep);
        EXPECT_FLOAT_EQ(rb(o).velocity.x, c.expectedVelocityX) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(o->transform().position().x, c.expectedVelocityX * kStep);
        world.physicsStep(kStep);
        EXPECT_FLOAT_EQ(rb(o).velocity.x, c.expectedVelocityX) << "a force is spent by one step";
    }
}

TEST_F(RigidbodyTest, MovePositionPlacesTheBodyAtTheNextStep) {
    SceneObject* o = bodyBox("Body", {0, 0, 0}, {1, 1, 1});
    rb(o).velocity = {0, 0, 10};
    rb(o).MovePosition({-20, 1, 5});
    EXPECT_EQ(o->transform().position(), Vec3(0, 0, 0));
    frames(1);
    // MovePosition leaves the velocity alone, so z ends at 5 + 0.2 = 5.2.
    EXPECT_EQ(o->transform().position(), Vec3(-20, 1, 5 + 10 * kStep)) << "placed, then moved on by its velocity";

    SceneObject* k = bodyBox("Kinematic", {100, 0, 0}, {1, 1, 1});
    rb(k).isKinematic = true;
    rb(k).velocity = {0, 0, 10};  // ignored
    rb(k).MovePosition({100, 0, 3});
    frames(1);
    EXPECT_EQ(k->transform().position(), Vec3(100, 0, 3));
    frames(1);
    // The target is used up by one step and the velocity of 10 adds nothing; otherwise z would
    // have reached 3.2 by now.
    EXPECT_EQ(k->transform().position(), Vec3(100, 0, 3));
}

TEST_F(RigidbodyTest, GravityIsAWorldSettingForUseGravityBodiesOnUnfrozenAxes) {
    SceneObject* falling = bodyBox("Falling", {0, 0, 0}, {1, 1, 1}, true);
    SceneObject* floating = bodyBox("Floating", {10, 0, 0}, {1, 1, 1}, false);
    SceneObject* frozen = bodyBox("Frozen", {20, 0, 0}, {1, 1, 1}, true);
    rb(frozen).constraints = Rigidbody::FreezePositionY;
    frames(1);
    EXPECT_FLOAT_EQ(rb(falling).velocity.y, -9.81f * kStep);
    // The velocity after the step is -0.1962, and the fall of 0.003924 already uses it instead of
    // the starting speed of 0.
    EXPECT_FLOAT_EQ(falling->transform().position().y, -9.81f * kStep * kStep);
    EXPECT_EQ(floating->transform().position().y, 0.f);
    EXPECT_EQ(frozen->transform().position().y, 0.f);

    // Changed between frames to show that a new value applies to bodies that already exist: one
    // step adds -500 × 0.02 = -10 along z.
    world.gravity = {0, 0, -500};
    frames(1);
    EXPECT_FLOAT_EQ(rb(falling).velocity.z, -500 * kStep);
    EXPECT_EQ(rb(floating).velocity, Vec3(0, 0, 0));
}

}  // namespace
}  // namespace zantiro

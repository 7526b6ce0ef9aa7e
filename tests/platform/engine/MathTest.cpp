/*
 * Checks rotations, interpolation and matrices against results that can be worked out by hand.
 * Where several Euler triples can stand for one turn, rotations are compared by what they do to a
 * vector instead of by their angles. The tests share expectNear but no state, so each can run
 * alone.
 */
#include <gtest/gtest.h>

#include "platform/engine/Math.h"

namespace zantiro {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAxesAndRotationOrder) {
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), -Vec3::up());
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
    // z first, then x, then y: q = qy * qx * qz.
    Quat q = Quat::euler(30, 40, 50);
    Quat composed = Quat::euler(0, 40, 0) * Quat::euler(30, 0, 0) * Quat::euler(0, 0, 50);
    Vec3 v{0.3f, -0.5f, 0.8f};
    expectNear(q * v, composed * v);
}

TEST(MathTest, EulerAnglesRoundTripInto0To360) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {80, 200, 10}, {0, 0, 0}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::euler(e).eulerAngles();
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        // The angles in back may differ from e and still be the same turn, so both are applied to
        // one vector and the results compared.
        expectNear(Quat::euler(back) * Vec3{1, 2, 3}, Quat::euler(e) * Vec3{1, 2, 3}, 1e-3f);
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0);
            EXPECT_LT(a, 360);
        }
    }
    expectNear(Quat::euler(-90, 0, 0).eulerAngles(), {270, 0, 0}, 1e-3f);
    // Gimbal lock still gives a rotation that matches.
    Quat g = Quat::euler(90, 30, 20);
    // At x = 90 the y and z turns act about one line, so the split between them is arbitrary and
    // only the combined turn can be checked.
    expectNear(Quat::euler(g.eulerAngles()) * Vec3{1, 2, 3}, g * Vec3{1, 2, 3}, 2e-3f);
}

TEST(MathTest, SlerpTakesTheShortWayAndHitsEnds) {
    Quat a = Quat::euler(0, 10, 0), b = Quat::euler(0, 350, 0);
    // From 10 to 350 the short way is 20 degrees through 0; the long way would have its midpoint
    // at 180.
    EXPECT_NEAR(slerp(a, b, 0.5f).eulerAngles().y, 0, 1e-3);
    expectNear(slerp(a, b, 0) * Vec3::forward(), a * Vec3::forward());
    expectNear(slerp(a, b, 1) * Vec3::forward(), b * Vec3::forward());
    expectNear(slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f) * Vec3::forward(),
               Quat::euler(0, 45, 0) * Vec3::forward());
}

TEST(MathTest, MatricesComposeAndInvert) {
    Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 3, 4});
    Vec3 p{0.5f, -1, 2};
    expectNear(m.transformPoint(p), Quat::euler(10, 20, 30) * scale(p, {2, 3, 4}) + Vec3{1, 2, 3});
    expectNear(m.inverse().transformPoint(m.transformPoint(p)), p);
    Mat4 id = m * m.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[size_t(i)], Mat4::identity().m[size_t(i)], 1e-5);
    // The right-hand matrix acts first: (1,1,1) scales to (2,2,2), then moves to (3,2,2).
    expectNear((Mat4::translation({1, 0, 0}) * Mat4::scaling({2, 2, 2})).transformPoint({1, 1, 1}), {3, 2, 2});
}

TEST(MathTest, CameraMatricesMapToClipSpace) {
    // Looking along +z from the origin: a point ahead lands at the centre, in front of the camera.
    Mat4 view = Mat4::lookAt({0, 0, 0}, {0, 0, 1}, Vec3::up());
    expectNear(view.transformPoint({0, 0, 5}), {0, 0, -5});
    expectNear(view.transformPoint({1, 0, 0}), {1, 0, 0});  // right stays right: no mirror
    Mat4 proj = Mat4::perspective(90, 1, 1, 100);
    expectNear(proj.transformPoint({0, 0, -1}), {0, 0, -1});
    expectNear(proj.transformPoint({0, 0, -100}), {0, 0, 1}, 1e-3f);
    // With a 90 degree view the half-width equals the depth, so x = 2 at depth 2 lands on the edge
    // at 1. This holds only if transformPoint divides by w.
    expectNear(proj.transformPoint({2, 2, -2}), {1, 1, proj.transformPoint({0, 0, -2}).z});
    Mat4 ortho = Mat4::orthographic(0, 100, 0, 50, -1, 1);
    expectNear(ortho.transformPoint({100, 50, 0}), {1, 1, 0});
    expectNear(ortho.transformPoint({0, 0, 0}), {-1, -1, 0});
}

}  // namespace
}  // namespace zantiro

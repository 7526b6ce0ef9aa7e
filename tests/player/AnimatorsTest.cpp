// The countdown, the game-time freeze and the small animators.
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "player/Animate.h"
#include "player/AnimationCurve.h"
#include "player/Mover.h"
#include "player/PauseGame.h"
#include "player/StartGame.h"
#include "support/GameFixture.h"
#include "support/RunScene.h"

namespace zantiro::test {
namespace {

// Counts the live objects named "Car"; one already marked destroyed is left out even if the engine
// still lists it.
int cars(Engine& e) {
    int n = 0;
    for (SceneObject* o : e.objects())
        if (o->name() == "Car" && !o->destroyed()) ++n;
    return n;
}

TEST(StartGameCountdown, CreatesTheVehiclesOnceWhenItRunsOut) {
    RunWorld w;
    SceneObject* o = w.engine().CreateObject("Countdown");
    auto* countdown = o->AddComponent<StartGame>();
    countdown->timeLeft = 0.5f;
    countdown->playerController = w.pc;
    // 29 steps leave about 0.017 s of the half second, so the vehicles must not exist yet.
    w.step(29, 1.0f / 60);  // 0.483 s
    EXPECT_EQ(cars(w.engine()), 0);
    // Two steps rather than one: 30/60 lands exactly on 0.5 s, where float rounding could go
    // either way, while 31/60 is clearly past it.
    w.step(2, 1.0f / 60);
    EXPECT_EQ(cars(w.engine()), 3);
    EXPECT_FALSE(o->activeSelf()) << "it hides itself";
    w.run(1);
    EXPECT_EQ(cars(w.engine()), 3) << "exactly once";
}

TEST(PauseGameTest, FreezesAndThawsGameTime) {
    GameWorld w;
    PauseGame::pause();
    EXPECT_TRUE(PauseGame::IsGamePaused);
    // Read after the pause, so all ten steps fall inside the frozen stretch.
    const float t = Time::time();
    w.step(10);
    EXPECT_FLOAT_EQ(Time::time(), t);
    PauseGame::resume();
    EXPECT_FALSE(PauseGame::IsGamePaused);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST(AnimateTest, LerpDoesNotClamp) {
    // 0 + (10 - 0) * 1.5 = 15; a clamped factor would give 10. The second line runs downwards: 4 +
    // (2 - 4) * 0.5 = 3.
    EXPECT_FLOAT_EQ(Animate::Lerp(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Animate::Lerp(4, 2, 0.5f), 3);
}

// One sample of a curve: Evaluate(t) must give expect. The name becomes part of the test's name,
// so it has to be unique and plain letters or digits.
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float t, expect;
};

class CurveEvaluate : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluate, FollowsItsKeysAndTangents) {
    EXPECT_NEAR(GetParam().curve.Evaluate(GetParam().t), GetParam().expect, 1e-5f);
}

// As an outgoing tangent, infinity makes a segment a step: in the "step" case the value stays 2
// until the key at 1, so t = 0.9 does not yet approach 5.
const float kInf = std::numeric_limits<float>::infinity();

// A key is time, value, in tangent, out tangent. The ease is 3t² - 2t³, so 0.1875 - 0.03125 =
// 0.15625 at a quarter. The bulge has both values at 0 and gets its height from the tangents:
// 0.125 * 4 + 0.125 * 4 = 1. Outside the keys the nearest end value holds, and a curve with no
// keys gives 0.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveEvaluate,
    ::testing::Values(CurveCase{"linear", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
                      CurveCase{"easeInOut", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
                      CurveCase{"tangentsBulge", AnimationCurve({{0, 0, 0, 4}, {1, 0, -4, 0}}), 0.5f, 1},
                      CurveCase{"step", AnimationCurve({{0, 2, 0, kInf}, {1, 5, 0, 0}}), 0.9f, 2},
                      CurveCase{"beforeFirstKey", AnimationCurve::Linear(0.2f, 1, 1, 3), 0, 1},
                      CurveCase{"afterLastKey", AnimationCurve::Linear(0, 1, 1, 3), 2, 3},
                      CurveCase{"empty", AnimationCurve(), 0.5f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimateTest, MovesAlongItsCurvesOnGameTimeAndEndsOnTheTarget) {
    GameWorld w;
    SceneObject* o = w.engine().CreateObject("Thing");
    o->transform().setLocalPosition({0, 0, 0});
    AnimationCurveXYZ curves;
    curves.x = AnimationCurve::Linear(0, 0, 1, 1);
    curves.y = AnimationCurve::EaseInOut(0, 0, 1, 1);
    curves.z = AnimationCurve::Linear(0, 0, 1, 1);
    Animate::Instance().MoveTo(o->transform(), {10, 10, -4}, 1.0f, curves);
    // A quarter of the duration: the linear axes reach 0.25 * 10 = 2.5 and 0.25 * -4 = -1, the
    // eased one 0.15625 * 10 = 1.5625.
    w.step(1, 0.25f);
    Vec3 p = o->transform().localPosition();
    EXPECT_NEAR(p.x, 2.5f, 1e-4f);
    EXPECT_NEAR(p.y, 1.5625f, 1e-4f);
    EXPECT_NEAR(p.z, -1, 1e-4f);
    Time::setTimeScale(0);
    w.step(10, 0.25f);
    EXPECT_EQ(o->transform().localPosition(), p) << "frozen with game time";
    Time::setTimeScale(1);
    // 0.75 s of the move is left and four steps make 1 s, so the move overruns its end and still
    // has to stop exactly on the target.
    w.step(4, 0.25f);
    EXPECT_EQ(o->transform().localPosition(), (Vec3{10, 10, -4}));
    EXPECT_EQ(&Animate::Instance(), w.engine().FindObjectOfType<Animate>()) << "one service";
}

TEST(AnimateTest, APathMoveAddsTheCurvesBulgeToTheLine) {
    GameWorld w;
    SceneObject* o = w.engine().CreateObject("Thing");
    AnimationCurveXYZ bulge;
    bulge.x = AnimationCurve({{0, 0, 0, 4}, {1, 0, -4, 0}});  // rises to 1 midway and back
    Animate::Instance().MoveToPathDemo(o->transform(), {0, 8, 0}, {2, 0, 0}, 1.0f, bulge);
    // Midway the line gives (0, 4, 0) and the bulge adds 2 * 1 on x. The y and z curves are left
    // empty and add nothing.
    w.step(1, 0.5f);
    EXPECT_NEAR(o->transform().localPosition().x, 2, 1e-4f);
    EXPECT_NEAR(o->transform().localPosition().y, 4, 1e-4f);
    w.step(2, 0.5f);
    EXPECT_EQ(o->transform().localPosition(), (Vec3{0, 8, 0}));
}

TEST(MoverTest, RunsItsPathOnceInHalfASecond) {
    GameWorld w;
    SceneObject* o = w.engine().CreateObject("Panel");
    o->AddComponent<Mover>();
    // A tiny first step starts the mover and leaves it close to the path's beginning, hence the
    // tolerance of 2.
    w.step(1, 0.001f);
    const Vec3 start = o->transform().localPosition();
    EXPECT_NEAR(start.x, 265, 2);
    EXPECT_NEAR(start.y, -191, 2);
    w.step(1, 0.25f);
    EXPECT_GT(o->transform().localPosition().y, -93) << "up through the middle points";
    // This brings the total to about 0.65 s, past the half second, so the panel must rest exactly
    // on the last point.
    w.step(2, 0.2f);
    EXPECT_EQ(o->transform().localPosition(), (Vec3{-82, -93, 0}));
}

}  // namespace
}  // namespace zantiro::test

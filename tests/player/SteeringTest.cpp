// Steering by drags, the lane's edges, and the hold-to-play pause.
#include <gtest/gtest.h>

#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/RunScene.h"

namespace zantiro::test {
namespace {

constexpr float kStep = 0.02f;
constexpr float kMass = 5;  // of the scene's vehicles

// One step's sideways move per pixel of drag in a 1280-pixel-wide window: swipeForce x step^2 /
// mass (the sensitivity setting chooses the force).
float unitsPerPixel(RunWorld& w) { return w.gm->swipeForce * kStep * kStep / kMass; }

// A rolling run, stepped one physics step per frame, the vehicle put at `x`.
void rollAt(RunWorld& w, float x) {
    w.roll();
    ASSERT_TRUE(w.ball().landed());
    ASSERT_TRUE(w.ball().steering());
    w.gm->swipeForce = 2000;  // whatever the sensitivity setting chose
    Vec3 p = w.car().transform().position();
    w.car().transform().setPosition({x, p.y, p.z});
    w.step(2, kStep);  // the lane clamp sees the new place
}

float xOf(RunWorld& w) { return w.car().transform().position().x; }

struct DragCase {
    const char* name;
    float fromX;
    float dragPixels;
    float expectPixels;  // the drag that counts
};

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, MovesTheVehicleByTheStepsForce) {
    const DragCase& c = GetParam();
    RunWorld w;
    rollAt(w, c.fromX);
    const Vec2 at = w.ball().latestPoint();
    const float before = xOf(w);
    w.input().pointerMove({at.x + c.dragPixels, at.y + 40});  // up and down moves steer nothing
    w.step(1, kStep);
    const float expectMove = c.expectPixels * unitsPerPixel(w);
    EXPECT_NEAR(xOf(w) - before, expectMove, 1e-3f);
    w.step(1, kStep);
    const float rest = c.expectPixels == 150 ? c.dragPixels - 150 : 0;  // a long drag goes on in the next step
    EXPECT_NEAR(xOf(w) - before, expectMove + rest * unitsPerPixel(w), 1e-3f);
    w.step(1, kStep);
    EXPECT_NEAR(xOf(w) - before, expectMove + rest * unitsPerPixel(w), 1e-3f) << "it stops when the drag is used";
}

INSTANTIATE_TEST_SUITE_P(
    Drags, Drag,
    ::testing::Values(DragCase{"right", 0, 20, 20}, DragCase{"left", 0, -20, -20},
                      DragCase{"longDragCountsAs150", -20, 200, 150}, DragCase{"upOnly", 0, 0, 0},
                      DragCase{"rightEdgeRefusesRight", 20, 50, 0}, DragCase{"rightEdgeAllowsLeft", 20, -20, -20},
                      DragCase{"leftEdgeRefusesLeft", -20, -50, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Steering, TheLaneHoldsTheVehicleBetweenItsBounds) {
    RunWorld w;
    rollAt(w, 0);
    const Vec2 at = w.ball().latestPoint();
    w.input().pointerMove({at.x + 149, at.y});
    w.step(1, kStep);
    w.input().pointerMove({at.x + 298, at.y});
    w.step(1, kStep);
    w.input().pointerMove({at.x + 447, at.y});
    w.step(3, kStep);
    EXPECT_FLOAT_EQ(xOf(w), 20) << "the right bound is half the width less 5";
    EXPECT_FALSE(w.ball().canTurnRight());
    EXPECT_TRUE(w.ball().canTurnLeft());
    // Pushed past the left edge (as a collision might), it is put back on the road, not in the wall.
    Vec3 p = w.car().transform().position();
    w.car().transform().setPosition({-24, p.y, p.z});
    w.step(2, kStep);
    EXPECT_FLOAT_EQ(xOf(w), -20) << "the left bound mirrors the right one";
    EXPECT_FALSE(w.ball().canTurnLeft());
}

// A fast flick is one big move between two steps: it steers as far as the same drag in small
// steps, also when it is made in the moment between the landing and the start of steering.
TEST(Steering, AFlickSteersAsFarAsASlowDrag) {
    struct Case {
        const char* name;
        bool rightAfterTheTouch;  // the run resumes and the flick follows at once
        int moves;                // the drag in this many equal moves, one per step
    };
    constexpr float kDrag = -180;
    for (const Case c : {Case{"slow", false, 7}, Case{"flick", false, 1}, Case{"flickAtOnce", true, 1},
                         Case{"slowAtOnce", true, 7}}) {
        SCOPED_TRACE(c.name);
        RunWorld w;
        w.loadCars();
        w.touch({640, 500});
        if (!c.rightAfterTheTouch) w.run(0.8f, kStep);
        const float before = xOf(w);
        for (int i = 1; i <= c.moves; ++i) {
            w.input().pointerMove({640 + kDrag * static_cast<float>(i) / static_cast<float>(c.moves), 500});
            w.step(1, kStep);
        }
        w.run(0.8f, kStep);
        ASSERT_TRUE(w.ball().steering());
        EXPECT_NEAR(xOf(w) - before, kDrag * unitsPerPixel(w), 0.05f);
    }
}

TEST(Steering, AFlickPastTheEdgeLeavesNothingOver) {
    RunWorld w;
    rollAt(w, 0);
    const Vec2 at = w.ball().latestPoint();
    w.input().pointerMove({at.x + 1000, at.y});  // far beyond the right edge
    w.step(10, kStep);
    ASSERT_FLOAT_EQ(xOf(w), 20);
    w.input().pointerMove({at.x + 980, at.y});  // and back a little: it steers left at once
    w.step(1, kStep);
    EXPECT_NEAR(xOf(w), 20 - 20 * unitsPerPixel(w), 1e-3f);
}

// The default sensitivity crosses the lane, edge to edge, with a drag over a third of the window,
// whatever the window's width; the other setting needs a quarter.
TEST(Steering, ADragOverAThirdOfTheWindowCrossesTheLane) {
    struct Case {
        int windowWidth;
        int sensitivity;
        float shareOfWidth;
    };
    for (const Case c : {Case{1280, 0, 1 / 3.0f}, Case{720, 0, 1 / 3.0f}, Case{2560, 0, 1 / 3.0f},
                         Case{1280, 1, 0.25f}}) {
        SCOPED_TRACE(std::to_string(c.windowWidth) + " px, sensitivity " + std::to_string(c.sensitivity));
        RunWorld w;
        w.engine().screenWidth = c.windowWidth;
        w.prefs().SetInt("Sensitivity", c.sensitivity);
        w.ui->SetSensitivity();
        w.roll();
        Vec3 p = w.car().transform().position();
        w.car().transform().setPosition({-20, p.y, p.z});
        w.step(2, kStep);
        const Vec2 at = w.ball().latestPoint();
        const float drag = c.shareOfWidth * static_cast<float>(c.windowWidth);
        for (int i = 1; i <= 20; ++i) {  // an even drag over 20 steps
            w.input().pointerMove({at.x + drag * static_cast<float>(i) / 20, at.y});
            w.step(1, kStep);
        }
        EXPECT_NEAR(xOf(w), 20, 0.5f);
    }
}

// The arrows, A/D and the stick steer like a drag, and holding one is a finger on the screen.
TEST(Steering, KeysAndTheStickSteerAndHoldTheRun) {
    RunWorld w;
    w.roll();
    w.lift();
    ASSERT_TRUE(w.overlay());
    w.input().keyDown(Key::Right);
    w.step(2, kStep);
    EXPECT_FALSE(w.overlay()) << "a held steering key resumes the run";
    EXPECT_TRUE(w.sound->bgmSource->isPlaying());
    w.run(0.4f, kStep);
    EXPECT_GT(xOf(w), 5) << "and steers right";
    w.input().keyUp(Key::Right);
    w.run(0.3f, kStep);
    EXPECT_TRUE(w.overlay()) << "letting go for longer than a key switch is lifting the finger";

    w.input().axis("Horizontal", -1);  // the stick (A/D arrive on the same axis)
    w.step(2, kStep);
    EXPECT_FALSE(w.overlay());
    const float x0 = xOf(w);
    w.run(0.4f, kStep);
    EXPECT_LT(xOf(w), x0 - 10) << "a full deflection steers about a lane in 0.8 s";
    // The finger comes down while the stick is held, and the stick lets go: still held.
    w.input().pointerDown({640, 200});
    w.step(2, kStep);
    w.input().axis("Horizontal", 0);
    w.step(2, kStep);
    EXPECT_FALSE(w.overlay()) << "the finger still holds the run";
    w.input().pointerUp();
    w.step(2, kStep);
    EXPECT_TRUE(w.overlay());

    w.input().axis("Horizontal", 0.1f);  // inside the dead zone: a resting stick
    w.step(2, kStep);
    EXPECT_TRUE(w.overlay());
}

TEST(Steering, TwoFingersSteerNothing) {
    RunWorld w;
    w.loadCars();
    w.input().touchBegin(0, {600, 200});
    w.step();
    ASSERT_FALSE(w.overlay()) << "the first finger starts the run";
    w.run(0.8f);
    ASSERT_TRUE(w.ball().steering());
    w.input().touchBegin(1, {900, 300});
    w.step(1, kStep);
    const float before = xOf(w);
    w.input().touchMove(1, {1000, 300});
    w.input().touchMove(0, {700, 200});
    w.step(1, kStep);
    EXPECT_FLOAT_EQ(xOf(w), before);
    EXPECT_EQ(w.ball().previousPoint(), (Vec2{1000, 300}));
    EXPECT_EQ(w.ball().latestPoint(), (Vec2{1000, 300}));
    // One finger again: it steers from where that finger is, not from where the second was.
    w.input().touchEnd(1);
    w.step(2, kStep);  // the lifted finger counts for its last frame
    EXPECT_FLOAT_EQ(xOf(w), before);
    w.input().touchMove(0, {720, 200});
    w.step(1, kStep);
    EXPECT_NEAR(xOf(w) - before, 20 * unitsPerPixel(w), 1e-3f);
}

TEST(Steering, ACopyThatTakesOverUnderAHeldFingerDoesNotJump) {
    RunWorld w;
    w.roll();
    const Vec2 at = w.ball().latestPoint();
    w.input().pointerMove({at.x + 300, at.y});  // the green copy steered off to the right
    w.step(2, kStep);
    w.input().pointerMove({at.x - 200, at.y});
    w.step(1, kStep);
    // The blue copy takes over where the gate was met, while the finger is held.
    SceneObject& gate = w.place("Gate2", -2.1f, w.car().transform().position().z + 500);
    w.ball().OnTriggerEnter(*gate.GetComponent<Collider>());
    ASSERT_EQ(w.pc->run().colour(), 2);
    const float x0 = xOf(w);
    w.run(0.6f, kStep);
    EXPECT_TRUE(w.ball().steering());
    EXPECT_NEAR(xOf(w), x0, 1e-3f) << "no drag since it took over";
}

TEST(HoldToPlay, LiftingPausesAndTouchingResumes) {
    RunWorld w;
    w.roll();
    w.lift();
    EXPECT_TRUE(w.overlay());
    EXPECT_FALSE(w.sound->bgmSource->isPlaying());
    const float z = w.car().transform().position().z;
    const double held = w.music();
    w.run(0.5f);
    EXPECT_FLOAT_EQ(w.car().transform().position().z, z) << "held while the finger is up";
    EXPECT_DOUBLE_EQ(w.music(), held);
    Time::setTimeScale(0.5f);
    w.touch();
    EXPECT_FALSE(w.overlay());
    EXPECT_TRUE(w.sound->bgmSource->isPlaying());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    w.run(0.5f);
    EXPECT_GT(w.car().transform().position().z, z + 40);
}

// Letting go of what holds the run: a finger pauses at once; the keys and the stick only after a
// grace, so moving from one steering key to the other, or the stick through its centre, goes on.
struct LetGoCase {
    const char* name;
    void (*hold)(ScriptedInput&);    // besides the finger of the rolling run, which lifts first
    void (*letGo)(ScriptedInput&);
    float backAfter;                 // seconds after letting go; < 0: nothing comes back
    void (*back)(ScriptedInput&);
    float pausedFrom, pausedBy;      // when the overlay first shows after letting go; < 0: never
};

void PrintTo(const LetGoCase& c, std::ostream* os) { *os << c.name; }

class LetGo : public ::testing::TestWithParam<LetGoCase> {};

TEST_P(LetGo, PausesOnlyWhenNothingCameBackInTime) {
    const LetGoCase& c = GetParam();
    RunWorld w;
    w.roll();
    if (c.hold) {
        c.hold(w.input());
        w.step(2, kStep);
        w.input().pointerUp();
        w.step(2, kStep);
        ASSERT_FALSE(w.overlay()) << "the keys hold the run";
    }
    c.letGo(w.input());
    float pausedAt = -1;
    for (float t = kStep; t < 0.6f; t += kStep) {
        if (c.backAfter >= 0 && t - kStep < c.backAfter && t >= c.backAfter) c.back(w.input());
        w.step(1, kStep);
        if (pausedAt < 0 && w.overlay()) {
            pausedAt = t;
            EXPECT_FALSE(w.sound->bgmSource->isPlaying());
        }
    }
    if (c.pausedFrom < 0) {
        EXPECT_LT(pausedAt, 0) << "no pause, not even for a moment";
        EXPECT_TRUE(w.sound->bgmSource->isPlaying());
    } else {
        EXPECT_GE(pausedAt, c.pausedFrom);
        EXPECT_LE(pausedAt, c.pausedBy);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LetGo,
    ::testing::Values(
        LetGoCase{"KeySwitchedWithinTheGrace", [](ScriptedInput& i) { i.keyDown(Key::Left); },
                  [](ScriptedInput& i) { i.keyUp(Key::Left); }, 0.12f,
                  [](ScriptedInput& i) { i.keyDown(Key::Right); }, -1, -1},
        LetGoCase{"KeysLetGoPastTheGrace", [](ScriptedInput& i) { i.keyDown(Key::Left); },
                  [](ScriptedInput& i) { i.keyUp(Key::Left); }, -1, nullptr, 0.24f, 0.3f},
        LetGoCase{"StickThroughTheCentre", [](ScriptedInput& i) { i.axis("Horizontal", -1); },
                  [](ScriptedInput& i) { i.axis("Horizontal", 0); }, 0.04f,
                  [](ScriptedInput& i) { i.axis("Horizontal", 1); }, -1, -1},
        LetGoCase{"FingerLifted", nullptr, [](ScriptedInput& i) { i.pointerUp(); }, -1, nullptr, 0, 2 * kStep}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoPauseCase {
    const char* name;
    bool completed;
    bool howToPlay;
};

class LiftWithoutPause : public ::testing::TestWithParam<NoPauseCase> {};

TEST_P(LiftWithoutPause, KeepsTheRunGoing) {
    RunWorld w;
    w.roll();
    if (GetParam().completed) w.pc->run().endAtSongEnd();
    w.ui->HowToPlay->SetActive(GetParam().howToPlay);
    w.lift();
    EXPECT_FALSE(w.overlay());
    EXPECT_TRUE(w.sound->bgmSource->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, LiftWithoutPause,
                         ::testing::Values(NoPauseCase{"completed", true, false}, NoPauseCase{"howToPlay", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HoldToPlay, TouchingUnderTheHowToPlayPanelDoesNotResume) {
    RunWorld w({.howToPlaySeen = false});
    w.loadCars();
    ASSERT_TRUE(w.ui->HowToPlay->activeSelf()) << "the first ready run shows it";
    w.touch();
    EXPECT_TRUE(w.overlay());
    EXPECT_FALSE(w.sound->bgmSource->isPlaying());
    w.lift();
    w.ui->HowToPlay->SetActive(false);
    w.touch();
    EXPECT_FALSE(w.overlay());
}

TEST(HoldToPlay, ATouchInAFrameShorterThanAStepIsNotLost) {
    RunWorld w;
    w.loadCars();
    w.step(1, kStep);  // step-aligned: the next short frame runs no physics step
    w.input().pointerDown({640, 200});
    w.step(1, 0.005f);
    EXPECT_TRUE(w.overlay());
    w.step(4, 0.005f);
    EXPECT_FALSE(w.overlay()) << "the next step takes the touch";
    w.input().pointerUp();
    w.step(1, 0.005f);
    w.step(4, 0.005f);
    EXPECT_TRUE(w.overlay()) << "and the lift";
}

}  // namespace
}  // namespace zantiro::test

/*
 * Runs tweens on a real engine and checks where objects stand after a known number of frames.
 * Tweens are started through static calls that take the object, and they advance only as the
 * engine runs frames. At the fixture's step of 1/16 s a tween of 0.25 s takes four frames, so two
 * frames are exactly half way and positions can be compared without tolerance. The tests cover
 * delay, time scale, cancelling, destroyed targets, spline paths and callbacks that change the
 * scene.
 */
#include "platform/services/tween/Tweener.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"

namespace zantiro {
namespace {

class TweenTest : public ::testing::Test {
protected:
    // Declared in order of need: the engine refers to the registry, and the objects below are
    // created by the engine.
    ComponentRegistry registry;
    Engine engine{registry, ZANTIRO_SOURCE_DIR "/assets"};
    SceneObject* coin = engine.CreateObject("Coin");
    SceneObject* other = engine.CreateObject("Other");
    // Binary fractions of a second, so frame times add up exactly.
    static constexpr float kFrame = 1.f / 16;
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};

TEST_F(TweenTest, MoveEasesToItsEndExactlyOnTimeAndCompletesOnce) {
    coin->transform().setPosition({1, 2, 3});
    int completions = 0;
    Tweener::move(*coin, {11, 2, 3}, 0.25f, Ease::InQuad).onComplete([&] { ++completions; });
    frames(2);  // half way: InQuad gives a quarter of the way
    // InQuad at half time is 0.5 * 0.5 = 0.25, so x has gone 2.5 of its 10 units and stands at
    // 3.5.
    EXPECT_FLOAT_EQ(coin->transform().position().x, 1 + 10 * 0.25f);
    EXPECT_TRUE(Tweener::isTweening(*coin));
    frames(2);
    EXPECT_EQ(coin->transform().position(), Vec3(11, 2, 3));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Tweener::isTweening(*coin));
    // Frames after the end must not run the callback again.
    frames(5);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FlyingCoinMovesAndShrinksThenItsCallbackRemovesIt) {
    // The coin pickup: a linear move whose callback destroys the coin, and a shrink without one.
    coin->transform().setPosition({4, 1, 100});
    bool removed = false;
    Tweener::move(*coin, {0, 40, 140}, 0.25f).from({4, 1, 100}).onComplete([&] {
        removed = true;
        engine.Destroy(coin);
    });
    // Ends in the same frame as the move, whose callback destroys their shared target, so the
    // tweener must cope with the object going away while it finishes both.
    Tweener::scale(*coin, {0.2f, 0.2f, 0.2f}, 0.25f, Ease::InOutSine).from({3, 3, 3});
    frames(2);
    EXPECT_EQ(coin->transform().position(), Vec3(2, 20.5f, 120));
    // InOutSine is 0.5 at half time: 3 + (0.2 - 3) * 0.5 = 1.6.
    EXPECT_FLOAT_EQ(coin->transform().localScale().x, 1.6f);
    frames(2);
    EXPECT_TRUE(removed);
    // One more frame lets the requested destruction take effect before the object is looked up.
    frames(1);
    EXPECT_EQ(engine.Find("Coin"), nullptr);
    EXPECT_EQ(Tweener::of(engine).activeCount(), 0u);
}

TEST_F(TweenTest, ADelayedTweenStartsFromTheValueItFindsWhenItBegins) {
    // The delay takes four frames. The start value is read when it runs out and not at this call,
    // which is why the later jump to 6 counts.
    Tweener::moveLocal(*coin, {10, 0, 0}, 0.25f).delay(0.25f);
    frames(2);
    EXPECT_EQ(coin->transform().localPosition(), Vec3(0, 0, 0));
    coin->transform().setLocalPosition({6, 0, 0});  // moved by someone else during the delay
    frames(2);
    EXPECT_EQ(coin->transform().localPosition(), Vec3(6, 0, 0)) << "begun, nothing elapsed yet";
    frames(2);
    // Half way from 6 to 10 is 8; a start value taken at the call would have given 5.
    EXPECT_EQ(coin->transform().localPosition(), Vec3(8, 0, 0));
}

TEST_F(TweenTest, GameTimeTweensFreezeAtTimeScaleZeroAndRealTimeTweensRunOn) {
    bool gameDone = false, realDone = false;
    Tweener::move(*coin, {10, 0, 0}, 0.25f).onComplete([&] { gameDone = true; });
    Tweener::move(*other, {10, 0, 0}, 0.25f).realTime().onComplete([&] { realDone = true; });
    // Set after both tweens have started, so the time scale has to be applied on each frame and
    // not fixed at the start.
    engine.setTimeScale(0);
    frames(4);
    EXPECT_EQ(coin->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(other->transform().position(), Vec3(10, 0, 0));
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(gameDone);
    engine.setTimeScale(1);
    frames(4);
    EXPECT_TRUE(gameDone);
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndSilently) {
    for (bool immediate : {true, false}) {
        SceneObject* doomed = engine.CreateObject("Doomed");
        bool called = false, otherDone = false;
        Tweener::move(*doomed, {10, 0, 0}, 0.25f).onComplete([&] { called = true; });
        Tweener::scale(*doomed, {2, 2, 2}, 0.25f);
        // The target differs between passes because the first pass leaves this object at z = 5;
        // going to 5 again would move nothing.
        Tweener::move(*other, {0, 0, immediate ? 5.f : 7.f}, 0.25f).onComplete([&] { otherDone = true; });
        frames(1);
        if (immediate) engine.DestroyImmediate(doomed);
        else engine.Destroy(doomed);
        frames(4);
        EXPECT_FALSE(called) << immediate;
        EXPECT_TRUE(otherDone) << immediate;
        // The callbacks refer to locals of this loop pass, so no tween may outlive it.
        EXPECT_EQ(Tweener::of(engine).activeCount(), 0u);
    }
}

TEST_F(TweenTest, CancelEndsTweensWhereTheyAreWithoutCallbacks) {
    bool called = false, otherDone = false;
    Tweener::move(*coin, {10, 0, 0}, 0.25f).onComplete([&] { called = true; });
    Tweener::scale(*coin, {3, 3, 3}, 0.25f).onComplete([&] { called = true; });
    Tween kept = Tweener::move(*other, {0, 10, 0}, 0.25f).onComplete([&] { otherDone = true; });
    Tween dropped = Tweener::scale(*other, {5, 5, 5}, 0.25f);
    frames(2);
    // Returns how many tweens it ended, here the move and the scale of this object; those of the
    // other object go on.
    EXPECT_EQ(Tweener::cancel(*coin), 2);
    dropped.cancel();
    EXPECT_FALSE(dropped.active());
    EXPECT_TRUE(kept.active());
    // Read after the cancel, at half way. The four frames that follow would have been enough to
    // finish the tweens.
    Vec3 at = coin->transform().position();
    Vec3 otherScale = other->transform().localScale();
    frames(4);
    EXPECT_EQ(coin->transform().position(), at);
    EXPECT_EQ(other->transform().localScale(), otherScale);
    EXPECT_FALSE(called);
    EXPECT_TRUE(otherDone);
    EXPECT_FALSE(kept.active());
}

TEST_F(TweenTest, ASplineMoveRunsThroughItsInnerPointsFromTheSecondToTheLastButOne) {
    // The first and last points repeat their neighbours. The path itself runs from points[1] to
    // points[4].
    const std::vector<Vec3> points = {{265, -191, 0}, {265, -191, 0}, {359, 60, 0},
                                      {176, 125, 0},  {-82, -93, 0},  {-82, -93, 0}};
    bool done = false;
    Tweener::moveSplineLocal(*coin, points, 0.5f).onComplete([&] { done = true; });
    // Steps of 1/1024 s make 0.5 s exactly 512 frames, so the last entry of the trace is the end
    // of the tween.
    const float dt = 1.f / 1024;
    std::vector<Vec3> trace;
    for (int i = 0; i < 512; ++i) {
        frames(1, dt);
        trace.push_back(coin->transform().localPosition());
    }
    EXPECT_LT(distance(trace.front(), points[1]), 5.f);
    EXPECT_EQ(trace.back(), points[4]);
    EXPECT_TRUE(done) << "0.5 s";
    for (int k : {2, 3}) {
        float nearest = 1e9f;
        for (Vec3 p : trace) nearest = std::min(nearest, distance(p, points[k]));
        EXPECT_LT(nearest, 1.5f) << "point " << k;  // frames are about 2 units apart
    }
    // Three points are too few for a path that leaves out the first and the last.
    EXPECT_THROW(Tweener::moveSpline(*coin, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1), std::invalid_argument);
}

TEST_F(TweenTest, ACompletionCallbackMayStartTheNextTween) {
    Tweener::moveLocal(*coin, {1, 0, 0}, 0.125f).onComplete([this] {
        Tweener::moveLocal(*coin, {1, 4, 0}, 0.125f);
    });
    frames(2);
    EXPECT_EQ(coin->transform().localPosition(), Vec3(1, 0, 0));
    frames(1);
    // The second tween began during the previous frame with nothing elapsed, so one frame of
    // 0.0625 s is half of its 0.125 s and y is 2.
    EXPECT_EQ(coin->transform().localPosition(), Vec3(1, 2, 0));
    frames(1);
    EXPECT_EQ(coin->transform().localPosition(), Vec3(1, 4, 0));
}

}  // namespace
}  // namespace zantiro

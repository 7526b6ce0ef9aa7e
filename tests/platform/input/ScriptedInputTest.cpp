/*
 * Pins down the frame model of ScriptedInput: calls such as pointerDown or touchBegin are queued,
 * pollInput starts a frame and applies them, and the Unity-style queries read that frame's state.
 * The tests therefore go in rounds of queueing, polling and checking. They cover the pointer,
 * keys, axes, touches and queries outside the valid range.
 */
#include <gtest/gtest.h>

#include "platform/input/scripted/ScriptedInput.h"

namespace zantiro {
namespace {

// The three flags of button 0 taken in the same frame, so that a test can check them as one
// combination.
struct FrameView {
    bool down, held, up;
};

FrameView pointer(const ScriptedInput& in) {
    return {in.GetMouseButtonDown(0), in.GetMouseButton(0), in.GetMouseButtonUp(0)};
}

TEST(ScriptedInput, PointerFlagsLatchForExactlyOneFrame) {
    ScriptedInput in;
    in.pointerDown({10, 20});
    // Nothing shows before the frame starts.
    EXPECT_FALSE(in.GetMouseButton(0));
    in.pollInput();
    FrameView f = pointer(in);
    EXPECT_TRUE(f.down && f.held && !f.up);
    EXPECT_EQ(in.mousePosition(), Vec2(10, 20));
    in.pollInput();
    f = pointer(in);
    EXPECT_TRUE(!f.down && f.held && !f.up) << "Down lasts one frame only";
    // The move and the release fall into the same frame, so the release must be seen at the new
    // position.
    in.pointerMove({30, 40});
    in.pointerUp();
    in.pollInput();
    f = pointer(in);
    EXPECT_TRUE(!f.down && !f.held && f.up);
    EXPECT_EQ(in.mousePosition(), Vec2(30, 40)) << "released where it was moved to";
    in.pollInput();
    f = pointer(in);
    EXPECT_TRUE(!f.down && !f.held && !f.up);
}

TEST(ScriptedInput, TapWithinOneFrameIsSeenAsDownThenUp) {
    ScriptedInput in;
    in.pointerDown({5, 5});
    // Press and release are both queued before a single poll. The release is held over to the
    // second frame, since otherwise a game reading once a frame would see both at once.
    in.pointerUp();
    in.pollInput();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    in.pollInput();
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
}

TEST(ScriptedInput, KeyPressAndAxis) {
    ScriptedInput in;
    in.keyPress(Key::Escape);
    in.axis("Vertical", 0.5f);
    in.pollInput();
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.GetKey(Key::Escape));
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.5f);
    // keyPress lasts a single frame without a matching release call, unlike keyDown further on.
    in.pollInput();
    EXPECT_FALSE(in.GetKeyDown(Key::Escape));
    EXPECT_FALSE(in.GetKey(Key::Escape));
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.5f) << "an axis holds its value";
    in.keyDown(Key::Down);
    in.pollInput();
    // 0.5 set by axis() plus -1 from the Down key gives -0.5.
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), -0.5f) << "keys and the set value add up";
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0);
}

TEST(ScriptedInput, TouchPhasesAndTheFirstFingerAsPointer) {
    ScriptedInput in;
    in.touchBegin(0, {100, 100});
    in.pollInput();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.GetMouseButtonDown(0)) << "the first finger is pointer 0";

    in.touchBegin(1, {300, 50});
    in.touchMove(0, {110, 130});
    in.pollInput();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // 110 - 100 and 130 - 100, measured from the position in the frame before.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(10, 30));
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(in.mousePosition(), Vec2(110, 130)) << "the second finger does not move the pointer";

    // Nothing is queued here, yet the finger stays listed and turns Stationary.
    in.pollInput();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(0, 0));

    in.touchEnd(0);
    in.pollInput();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, Vec2(110, 130));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    in.pollInput();
    ASSERT_EQ(in.touchCount(), 1) << "an ended finger is gone the frame after";
    // GetTouch takes an index, not a finger id: with finger 0 gone, finger 1 moves to index 0.
    EXPECT_EQ(in.GetTouch(0).fingerId, 1);
    EXPECT_FALSE(in.GetMouseButton(0)) << "the remaining finger does not take over the pointer";
}

TEST(ScriptedInput, OutOfRangeQueriesAreHarmless) {
    ScriptedInput in;
    in.pollInput();
    EXPECT_FALSE(in.GetMouseButton(7));
    EXPECT_FALSE(in.GetMouseButtonDown(-1));
    // With no touches the query gives a touch with id 0, which is also a valid finger id, so
    // callers must go by touchCount.
    EXPECT_EQ(in.GetTouch(3).fingerId, 0);
    EXPECT_FLOAT_EQ(in.GetAxis("Nonexistent"), 0);
}

}  // namespace
}  // namespace zantiro

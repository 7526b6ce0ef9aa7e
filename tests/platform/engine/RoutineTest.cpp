/*
 * Drives coroutines and delayed calls through the frame loop and checks when they run, stop and
 * get dropped. Runner supplies the routines and appends a line for each step to the fixture's
 * shared call list, often tagged with the frame number. A test starts routines or calls, advances
 * with frames(n), then compares the list or counts its entries. One such frame is 0.125 s, so a
 * wait of 0.25 ends in frame 2. Order in the list matters as much as content, since it shows where
 * in a frame a routine resumed.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace zantiro::test {
namespace {

using Calls = std::vector<std::string>;

// A component that runs the routines and delayed calls the tests give it, logging steps.
class Runner : public Component {
public:
    std::vector<std::string>& log = calls();  // outlives the component
    void Update() override { log.push_back("update"); }
    void LateUpdate() override { log.push_back("late"); }

    // The real-time wait starts only when the game-time wait has ended, so its due frame counts
    // from there and not from the start of the routine.
    Routine waits(float game, float real) {
        log.push_back("begin");
        co_await WaitForSeconds{game};
        log.push_back("game@" + std::to_string(Time::frameCount()));
        co_await WaitForSecondsRealtime{real};
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    // Yields after every step, the last one included, so child(2) logs in two steps but needs a
    // third resume to end.
    Routine child(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("child" + std::to_string(i));
            co_await NextFrame{};
        }
    }
    Routine parent() {
        log.push_back("parent-begin");
        co_await child(2);
        log.push_back("parent-end@" + std::to_string(Time::frameCount()));
    }
    // Logs before it yields, so the count of its tag is one for the start plus one for each frame
    // it was resumed in.
    Routine forever(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await NextFrame{};
        }
    }
    Routine endOfFrame() {
        co_await EndOfFrame{};
        log.push_back("eof");
    }
    // The predicate reads the flag through the pointer whenever it is evaluated, so the bool must
    // outlive the routine.
    Routine until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until@" + std::to_string(Time::frameCount()));
    }
    Routine throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    Routine destroysOwnObject() {
        co_await NextFrame{};
        engine().DestroyImmediate(&gameObject());
        // The log reference is reached through this, so the line needs the component's memory as
        // well as the routine's own frame to be still there.
        log.push_back("after-destroy");  // the frame lives until the routine yields
        co_await NextFrame{};
        log.push_back("never");
    }
    void ping() { log.push_back("ping@" + std::to_string(Time::frameCount())); }
    void pong() { log.push_back("pong@" + std::to_string(Time::frameCount())); }
};

class RoutineTest : public EngineTest {
protected:
    // The base fixture is set up first because the next line already uses its engine.
    void SetUp() override {
        EngineTest::SetUp();
        obj = engine->CreateObject("runner");
        r = obj->AddComponent<Runner>();
    }
    static size_t count(const std::string& entry) { return size_t(std::count(calls().begin(), calls().end(), entry)); }
    SceneObject* obj = nullptr;
    Runner* r = nullptr;
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenResumesAfterUpdate) {
    r->StartRoutine(r->waits(0.25f, 0.25f));
    EXPECT_EQ(r->log, (Calls{"begin"}));
    frames(2);  // t = 0.25: resumed at step 4, between Update and LateUpdate
    EXPECT_EQ(r->log, (Calls{"begin", "update", "late", "update", "game@2", "late"}));
}

TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeGoesOn) {
    r->StartRoutine(r->waits(0.25f, 0.25f));
    // Due at the same game time as the routine's first wait, to show that both freeze and resume
    // together.
    r->Invoke(&Runner::ping, 0.25f);
    engine->setTimeScale(0);
    frames(10);
    EXPECT_EQ(count("game@10"), 0u);
    EXPECT_FALSE(std::any_of(r->log.begin(), r->log.end(), [](auto& s) { return s.rfind("game", 0) == 0; }));
    EXPECT_TRUE(r->IsInvoking(&Runner::ping));
    engine->setTimeScale(1);
    frames(2);
    // Ten frozen frames add no game time, so the 0.25 s wait takes frames 11 and 12. The real-time
    // wait then starts in frame 12 and is due in frame 14.
    EXPECT_EQ(count("game@12"), 1u);
    EXPECT_EQ(count("ping@12"), 1u);
    // The real-time wait runs on while the game is paused.
    engine->setTimeScale(0);
    frames(2);
    EXPECT_EQ(count("real@14"), 1u);
}

TEST_F(RoutineTest, DelayedCallsFireInDueOrderAndCanBeCancelled) {
    // Registered out of order on purpose: pong is due in frame 3, the two pings in frames 2 and 4.
    r->Invoke(&Runner::pong, 0.375f);
    r->Invoke(&Runner::ping, 0.25f);
    r->Invoke(&Runner::ping, 0.5f);
    frames(2);
    // Cancelling by method drops the ping still due at 0.5 and leaves pong alone; the call without
    // arguments further down drops whatever is pending.
    r->CancelInvoke(&Runner::ping);
    EXPECT_FALSE(r->IsInvoking(&Runner::ping));
    EXPECT_TRUE(r->IsInvoking(&Runner::pong));
    frames(3);
    Calls fired;
    for (auto& s : r->log)
        if (s.find('@') != std::string::npos) fired.push_back(s);
    EXPECT_EQ(fired, (Calls{"ping@2", "pong@3"}));
    r->Invoke(&Runner::ping, 0.1f);
    r->CancelInvoke();
    EXPECT_FALSE(r->IsInvoking(&Runner::ping));
}

TEST_F(RoutineTest, DelayedCallsDieWithTheirObject) {
    r->Invoke(&Runner::ping, 0.1f);
    engine->Destroy(obj);
    frames(3);
    // Destroyed at the end of frame 1, the call was due in frame 1 but its object was already
    // marked destroyed: it does not fire.
    EXPECT_EQ(count("ping@1"), 0u);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenItEnds) {
    r->StartRoutine(r->parent());
    EXPECT_EQ(r->log, (Calls{"parent-begin", "child0"}));
    r->log.clear();
    frames(2);
    // The child ends in frame 2 and the parent goes on in that same frame, between Update and
    // LateUpdate, without losing a frame to the handover.
    EXPECT_EQ(r->log, (Calls{"update", "child1", "late", "update", "parent-end@2", "late"}));
}

TEST_F(RoutineTest, StopRoutineAndStopAllRoutines) {
    RoutineId a = r->StartRoutine(r->forever("a"));
    r->StartRoutine(r->forever("b"));
    r->StartRoutine(r->parent());
    frames(1);
    r->StopRoutine(a);
    frames(1);
    // Routine a logs at its start and in frame 1, then is stopped; b also logs in frame 2, hence 2
    // against 3.
    EXPECT_EQ(count("a"), 2u);
    EXPECT_EQ(count("b"), 3u);
    r->StopAllRoutines();
    frames(3);
    EXPECT_EQ(count("b"), 3u);
    EXPECT_EQ(count("parent-end@3"), 0u) << "the nested child went with its parent";
}

TEST_F(RoutineTest, DeactivatingStopsRoutinesButKeepsDelayedCalls) {
    r->StartRoutine(r->forever("a"));
    r->Invoke(&Runner::ping, 0.25f);
    obj->SetActive(false);
    frames(3);
    obj->SetActive(true);
    frames(1);
    // Only the entry from the start is there: activating the object again does not revive a
    // stopped routine. The delayed call still fired in frame 2, while the object was inactive.
    EXPECT_EQ(count("a"), 1u);
    EXPECT_EQ(count("ping@2"), 1u);
    // An inactive object cannot start one.
    obj->SetActive(false);
    // An id of 0 means that no routine was started.
    EXPECT_EQ(r->StartRoutine(r->forever("c")), 0u);
    obj->SetActive(true);
    frames(1);
    EXPECT_EQ(count("c"), 0u);
}

TEST_F(RoutineTest, EndOfFrameWaitUntilAndNextFrame) {
    bool flag = false;
    r->StartRoutine(r->until(&flag));
    frames(2);
    flag = true;
    frames(1);
    // The flag is set after frame 2, so frame 3 is the first whose check can succeed.
    EXPECT_EQ(count("until@3"), 1u);
    r->log.clear();
    r->StartRoutine(r->endOfFrame());
    frames(1);
    EXPECT_EQ(r->log, (Calls{"update", "late", "eof"}));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndTheRoutineDropped) {
    Log::captureMessages(true);
    Log::clearCaptured();
    r->StartRoutine(r->throws());
    r->StartRoutine(r->forever("x"));
    frames(2);
    Log::captureMessages(false);
    // Turning capture off keeps what was captured, so the list can still be read here.
    ASSERT_EQ(Log::capturedMessages().size(), 1u);
    EXPECT_NE(Log::capturedMessages()[0].find("[error] routine of 'runner' failed: boom"), std::string::npos);
    // One entry at the start and one in each of two frames: the failure of one routine does not
    // disturb another on the same component.
    EXPECT_EQ(count("x"), 3u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObject) {
    Ref<Runner> ref = r;
    r->StartRoutine(r->destroysOwnObject());
    frames(1);
    EXPECT_FALSE(ref);
    frames(3);  // the engine frees the object at the end of the frame; ASan checks the rest
}

TEST_F(RoutineTest, ManyRoutinesOnManyComponentsStopCleanly) {
    std::vector<Runner*> rs;
    for (int i = 0; i < 50; ++i) {
        auto* x = engine->CreateObject(std::to_string(i))->AddComponent<Runner>();
        // The game waits run from 0 to 0.5 s. The 10 s real wait after them outlasts the test, so
        // routines are still suspended when it ends.
        for (int k = 0; k < 5; ++k) x->StartRoutine(x->waits(0.125f * float(k), 10));
        x->Invoke(&Runner::ping, 0.125f * float(i % 4));
        rs.push_back(x);
    }
    frames(2);
    for (size_t i = 0; i < rs.size(); i += 2) engine->DestroyImmediate(&rs[i]->gameObject());
    // After frame 2 the waits of 0.375 and 0.5 s are still pending. They end in frames 3 and 4,
    // once for each of the 25 components left.
    frames(2);
    // Only the survivors' routines go on (the others' frames are freed: ASan checks).
    EXPECT_EQ(count("game@3"), 25u);
    EXPECT_EQ(count("game@4"), 25u);
}

}  // namespace
}  // namespace zantiro::test

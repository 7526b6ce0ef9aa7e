/*
 * Checks the engine's small services: events, random numbers, the static clock and the captured
 * event log. The event tests change the handler list, or destroy the event itself, from inside a
 * raise and look at which handlers still ran. The others use EngineTest because Time and the log's
 * time stamps read from the current engine, and they compare results after known frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace zantiro::test {
namespace {

TEST(EventTest, UnsubscribeDuringRaise) {
    Event<int> ev;
    std::vector<std::string> got;
    // Declared ahead of its handler because the first handler captures it by reference and needs
    // the id by the time the event is raised.
    Event<int>::Id b = 0;
    int owner = 0;
    ev.subscribe([&](int v) {
        got.push_back(std::string("a").append(std::to_string(v)));
        ev.unsubscribe(b);  // removes a later handler: it must not run in this raise
    });
    b = ev.subscribe([&](int v) { got.push_back(std::string("b").append(std::to_string(v))); });
    ev.subscribe([&](int v) {
        got.push_back(std::string("c").append(std::to_string(v)));
        ev.subscribe([&](int w) { got.push_back(std::string("late").append(std::to_string(w))); });  // from the next raise on
        // Removes the handler that is running, by the owner it was subscribed with. The raise has
        // to go on past it.
        ev.unsubscribeOwner(&owner);
    }, &owner);
    ev(1);
    EXPECT_EQ(got, (std::vector<std::string>{"a1", "c1"}));
    got.clear();
    ev(2);
    // The handler added in the first raise now runs. The first handler's repeated unsubscribe of
    // an id already removed changes nothing, which leaves two listeners.
    EXPECT_EQ(got, (std::vector<std::string>{"a2", "late2"}));
    EXPECT_EQ(ev.listenerCount(), 2u);
}

TEST(EventTest, HandlerMayDestroyTheEventsOwner) {
    auto ev = std::make_unique<Event<>>();
    int calls = 0;
    ev->subscribe([&] {
        ++calls;
        ev.reset();
    });
    ev->subscribe([&] { ++calls; });
    (*ev)();  // ASan: the raise must not read the freed event
    // The second handler still runs although the first destroyed the event, so a raise must not
    // depend on the event object staying alive.
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, RandomIsSeededPerEngine) {
    Random::seed(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[size_t(i)]);
    // An empty integer range gives its lower bound. Otherwise the integer upper bound is excluded,
    // while the float one is allowed.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        int k = Random::Range(-3, 3);
        EXPECT_GE(k, -3);
        EXPECT_LT(k, 3);
    }
}

TEST_F(EngineTest, TimeAndEventLogFollowTheCurrentEngine) {
    engine->Frame(0.25f);
    engine->setTimeScale(0.5f);
    engine->Frame(0.5f);
    // Game time is 0.25 + 0.5 x 0.5 = 0.5, while unscaled time adds the frames as they are: 0.25 +
    // 0.5 = 0.75.
    EXPECT_FLOAT_EQ(Time::time(), 0.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.75f);
    EXPECT_EQ(Time::frameCount(), 2);
    {
        Engine inner(registry, assets);  // the newest live engine is current
        EXPECT_EQ(Time::frameCount(), 0);
    }
    EXPECT_EQ(Time::frameCount(), 2);

    Log::captureEvents(true);
    Log::clearCaptured();
    Log::event({{"event", "state"}, {"new", "Playing"}});
    Log::event({{"event", "x"}, {"t", 9}});
    Log::captureEvents(false);
    Log::event({{"event", "ignored"}});
    ASSERT_EQ(Log::captured().size(), 2u);
    // An event without a "t" is stamped with the current game time; one that brings its own keeps
    // it.
    EXPECT_FLOAT_EQ(Log::captured()[0]["t"].get<float>(), 0.5f);
    EXPECT_EQ(Log::captured()[1]["t"], 9);
}

}  // namespace
}  // namespace zantiro::test

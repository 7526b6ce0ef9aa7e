// The local rewarded-video services: what each behaviour delivers and when, the load rule of the
// secondary service, closing early, and the desktop overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/Settings.h"
#include "platform/services/desktop/DesktopAdService.h"
#include "platform/services/memory/MemoryAdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

namespace zantiro {
namespace {

// Turns both signals and the per-show handler into one ordered list of strings, so a test can
// compare kinds, results, order and number of deliveries in a single check. The subscribed lambdas
// hold `this`, so a Recorder must stay at its address while the service can still deliver.
struct Recorder {
    std::vector<std::string> calls;
    void attach(AdService& ad) {
        ad.rewarded.subscribe([this] { calls.push_back("rewarded"); });
        ad.closed.subscribe([this](AdResult r) { calls.push_back(std::string("closed:") + adResultName(r)); });
    }
    // Handed to show(), unlike the two signals, which attach() subscribes for every video. A test
    // that calls show() without it sees no "finish:" entry.
    AdService::FinishHandler finish() {
        return [this](AdResult r) { calls.push_back(std::string("finish:") + adResultName(r)); };
    }
};

class AdServiceTest : public ::testing::Test {
protected:
    // Nothing advances a video but these engine frames: n * dt seconds pass, 0.1 s a frame unless
    // a test asks for another step.
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    // Declared before the engine, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    ComponentRegistry registry;
    Engine engine{registry, "."};
};

struct BehaviourCase {
    AdBehaviour behaviour;
    int framesToEnd;  // 0.1 s frames until the result (a 1 s video)
    std::vector<std::string> calls;
};

// Covers the three behaviours that accept a show. Where a reward is due it comes first, then the
// finish handler, then the closed signal.
TEST_F(AdServiceTest, EachBehaviourEndsAsItSays) {
    const BehaviourCase cases[] = {
        {AdBehaviour::Available, 10, {"rewarded", "finish:Finished", "closed:Finished"}},
        {AdBehaviour::Skipped, 10, {"finish:Skipped", "closed:Skipped"}},
        {AdBehaviour::Failed, 1, {"finish:Failed", "closed:Failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(adBehaviourName(c.behaviour));
        MemoryAdService ad(engine, {c.behaviour, 1.0f, false});
        Recorder rec;
        rec.attach(ad);
        ASSERT_TRUE(ad.isReady("p"));
        ASSERT_TRUE(ad.show("p", rec.finish()));
        EXPECT_TRUE(ad.isShowing());
        EXPECT_FALSE(ad.isReady("p"));  // one video at a time
        // Stops one frame short: 9 frames make 0.9 s of the 1 s video. For Failed this runs no
        // frame at all, so the check below shows that show() itself does not report the failure.
        frames(c.framesToEnd - 1);
        EXPECT_TRUE(rec.calls.empty());
        // One frame more than needed, 1.1 s in all, so rounding in the repeated 0.1 s steps cannot
        // leave the video just short of its end.
        frames(2);
        EXPECT_EQ(rec.calls, c.calls);
        EXPECT_FALSE(ad.isShowing());
    }
}

TEST_F(AdServiceTest, UnavailableIsNeverReadyAndShowsNothing) {
    MemoryAdService ad(engine, {AdBehaviour::Unavailable, 1.0f, true});
    Recorder rec;
    rec.attach(ad);
    // Loaded first, so the refusals below come from the behaviour and not from a missing load.
    ad.load("u");
    EXPECT_FALSE(ad.isReady("u"));
    EXPECT_FALSE(ad.show("u", rec.finish()));
    // 2 s, well past the 1 s length: a refused show must not call its handler later either.
    frames(20);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(AdServiceTest, OnDemandServiceNeedsALoadBeforeEachVideo) {
    MemoryAdService ad(engine, {AdBehaviour::Available, 0.5f, true});
    EXPECT_FALSE(ad.isReady("u"));
    ad.load("u");
    ASSERT_TRUE(ad.show("u"));
    // 1 s for a 0.5 s video, so it has ended by now and the service is not unready merely because
    // it is still showing.
    frames(10);
    EXPECT_FALSE(ad.isReady("u"));  // used up
    ad.load("u");
    EXPECT_TRUE(ad.isReady("u"));
    EXPECT_EQ(ad.loadCount(), 2);
}

TEST_F(AdServiceTest, ClosingEarlyForfeitsTheRewardAndTheVideoRunsOnRealTime) {
    MemoryAdService ad(engine, {AdBehaviour::Available, 1.0f, false});
    Recorder rec;
    rec.attach(ad);
    engine.setTimeScale(0);  // a paused game does not stop the video
    ASSERT_TRUE(ad.show("p", rec.finish()));
    frames(5);
    EXPECT_NEAR(ad.secondsLeft(), 0.5f, 0.01f);
    // The result arrives inside close(), with no frame run in between, and "rewarded" is absent.
    ad.close();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"finish:Skipped", "closed:Skipped"}));
}

// The service must already count the first video as over when it raises closed, or the nested
// show() would be refused. The counter ends the chain at two videos, 0.4 s of playing time within
// the 1 s run.
TEST_F(AdServiceTest, AHandlerMayShowTheNextVideoAtOnce) {
    MemoryAdService ad(engine, {AdBehaviour::Available, 0.2f, false});
    int shown = 0;
    ad.closed.subscribe([&](AdResult) {
        if (++shown < 2) {
            EXPECT_TRUE(ad.show("p"));
        }
    });
    ad.show("p");
    frames(10);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(ad.shownCount(), 2);
}

TEST_F(AdServiceTest, SettingsChooseTheBehaviourAndAnUnknownOneFallsBack) {
    Settings s;
    s.set("adSecondaryBehaviour", "skipped");
    s.set("adVideoSeconds", 1.5);
    auto o = AdServiceBase::optionsFromSettings(s, "adSecondaryBehaviour", true);
    EXPECT_EQ(o.behaviour, AdBehaviour::Skipped);
    EXPECT_FLOAT_EQ(o.videoSeconds, 1.5f);
    EXPECT_TRUE(o.loadsOnDemand);

    // Capturing must be on before the options are read, since the warning is logged during that
    // call.
    Log::captureMessages(true);
    s.set("adPrimaryBehaviour", "sometimes");
    EXPECT_EQ(AdServiceBase::optionsFromSettings(s, "adPrimaryBehaviour", false).behaviour, AdBehaviour::Available);
    Log::captureMessages(false);
    bool warned = false;
    // Looks only for the setting's key, so the wording of the warning is free to change.
    for (auto& m : Log::capturedMessages()) warned |= m.find("adPrimaryBehaviour") != std::string::npos;
    // The captured messages outlast the switch-off above and belong to the whole process, so they
    // are cleared here to keep them out of later tests.
    Log::clearCaptured();
    EXPECT_TRUE(warned);
}

TEST_F(AdServiceTest, DesktopOverlayCountsDownAndItsCloseControlSkips) {
    DesktopAdService ad(engine, {AdBehaviour::Available, 3.0f, false}, [] {
        return DesktopAdService::Texts{"REWARDED VIDEO", "Your reward comes when the video ends"};
    });
    Recorder rec;
    rec.attach(ad);
    EXPECT_EQ(ad.overlay(), nullptr);
    ASSERT_TRUE(ad.show("p", rec.finish()));
    ASSERT_NE(ad.overlay(), nullptr);
    // 1.5 s of 3 s played. The label must show the remaining 1.5 s as "2", not cut it down to "1";
    // steps of 0.25 are exact in binary, so rounding errors play no part.
    frames(6, 0.25f);
    auto* countdown = engine.FindIncludingInactive("AdOverlay/Backdrop/Countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->GetComponent<Label>()->text, "2");
    // Opaque: nothing of the dialog behind shows through.
    EXPECT_EQ(engine.FindIncludingInactive("AdOverlay/Backdrop")->GetComponent<Panel>()->color.a, 1.0f);
    auto* close = engine.FindIncludingInactive("AdOverlay/Backdrop/Close");
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->Click();
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"finish:Skipped", "closed:Skipped"}));
    // The result came with the click itself; the overlay's removal is checked one frame later. The
    // search includes inactive objects, so an overlay that was only hidden would still be found.
    frames(1);
    EXPECT_EQ(ad.overlay(), nullptr);
    EXPECT_EQ(engine.FindIncludingInactive("AdOverlay"), nullptr);
}

TEST_F(AdServiceTest, DesktopOverlayGoesWhenTheVideoEnds) {
    // An empty text source: the video must still play through and pay its reward.
    DesktopAdService ad(engine, {AdBehaviour::Available, 0.5f, false}, {});
    Recorder rec;
    rec.attach(ad);
    ad.show("p");
    frames(7);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"rewarded", "closed:Finished"}));
    EXPECT_EQ(engine.FindIncludingInactive("AdOverlay"), nullptr);
}

// The overlay asks for its words each time it shows: a language chosen in between is the one it speaks.
TEST_F(AdServiceTest, DesktopOverlaySaysWhatItsTextSourceSaysWhenItShows) {
    std::string language = "en";
    // Captures the language by reference, so the assignment in the loop below reaches the one
    // service used for both rounds.
    DesktopAdService ad(engine, {AdBehaviour::Available, 0.5f, false}, [&] {
        return language == "en" ? DesktopAdService::Texts{"REWARDED VIDEO", "Your reward comes when the video ends"}
                                 : DesktopAdService::Texts{"VIDEO CON PREMIO", "Il premio arriva quando il video finisce"};
    });
    // A missing object gives "(none)", which fails the comparison with a readable value instead of
    // dereferencing null.
    auto text = [&](const char* path) {
        SceneObject* o = engine.FindIncludingInactive(std::string("AdOverlay/Backdrop/") + path);
        return o ? o->GetComponent<Label>()->text : std::string("(none)");
    };
    for (const char* lang : {"en", "it"}) {
        SCOPED_TRACE(lang);
        language = lang;
        ASSERT_TRUE(ad.show("p"));
        frames(1);
        EXPECT_EQ(text("Title"), language == "en" ? "REWARDED VIDEO" : "VIDEO CON PREMIO");
        EXPECT_EQ(text("Caption"), language == "en" ? "Your reward comes when the video ends"
                                                    : "Il premio arriva quando il video finisce");
        // 0.8 s in all, past the 0.5 s video, so the overlay is gone and the next round has to
        // build its own with the new words.
        frames(7);
        EXPECT_EQ(engine.FindIncludingInactive("AdOverlay"), nullptr);
    }
}

}  // namespace
}  // namespace zantiro

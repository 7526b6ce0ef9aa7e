// The revive offer: limits per run, the rising coin price, the countdown on real time, and the
// way back into the run with its shield.
#include "UiScene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Label.h"

namespace zantiro {
namespace {

using test::UiTest;

class ReviveTest : public UiTest {
protected:
    // Crash and wait for the offer (0.1 s later).
    void crashAndWaitForOffer() {
        // The extra 0.05 s leaves room for frame steps, yet is short enough that the countdown has
        // barely begun.
        crash();
        seconds(0.15f);
    }
    bool offerShown() { return visible("Canvas/SaveMEUI"); }
    bool gameOverShown() { return visible("Canvas/GameOverUI"); }
};

TEST_F(ReviveTest, ThreeCoinAndThreeVideoRevivesThenTheGameOverScreen) {
    world.ads(0).setBehaviour(AdBehaviour::Unavailable);  // videos come from the secondary service
    // Exactly the sum of the three prices, so the empty wallet checked below shows that each was
    // charged once and in full.
    load(250 + 500 + 750);
    startRun(1, 2);
    const char* prices[] = {"250", "500", "750"};
    for (const char* price : prices) {
        crashAndWaitForOffer();
        ASSERT_TRUE(offerShown());
        EXPECT_EQ(text("Canvas/SaveMEUI/Card/BtnCoins/SaveMeViewCoins"), price);
        ui().SaveMeWithCoin();
        seconds(0.25f);
        EXPECT_EQ(state(), GameState::Playing);
        EXPECT_FALSE(offerShown());
    }
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(countdown().CoinCount, 3);
    for (int i = 0; i < 3; ++i) {
        crashAndWaitForOffer();
        ASSERT_TRUE(offerShown());
        EXPECT_FALSE(visible("Canvas/SaveMEUI/Card/BtnCoins"));  // coin revives used up
        ASSERT_TRUE(visible("Canvas/SaveMEUI/Card/BtnVideo"));
        ui().ShowVideoAds();
        // About three seconds for the video to finish, then the same 0.25 s that a coin revive is
        // given to resume the run.
        seconds(3.1f + 0.25f);
        EXPECT_EQ(state(), GameState::Playing);
        EXPECT_FALSE(offerShown());
    }
    EXPECT_EQ(countdown().VideoCount, 3);
    // SaveCount stands at 3 after six revives, so it is not the total; revives() is.
    EXPECT_EQ(ui().SaveCount, 3);
    EXPECT_EQ(ui().revives(), 6);

    crash();
    // The two waits bracket the 0.1 s delay: nothing at 0.08 s, the screen at 0.12 s. The offer
    // helper would overshoot the first check.
    seconds(0.08f);
    EXPECT_FALSE(gameOverShown());
    seconds(0.04f);
    EXPECT_TRUE(gameOverShown());
    EXPECT_FALSE(offerShown());
    // The state is the same while an offer is open, so only the visible screen tells the two
    // apart.
    EXPECT_EQ(state(), GameState::PreGameOver);
}

TEST_F(ReviveTest, AWalletAtThePriceIsEnoughAndThePriceRises) {
    load(250);
    startRun(1, 2);
    crashAndWaitForOffer();
    frames(1);
    EXPECT_TRUE(ui().BtnCoins->interactable);
    EXPECT_EQ(ui().SaveMeViewCoins->color.a, 1);
    // Clicking the button, not calling the handler directly, also tests that the two are
    // connected.
    world.engine().FindIncludingInactive("Canvas/SaveMEUI/Card/BtnCoins")->GetComponent<Button>()->Click();
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(ui().revivePrice(), 500);
    seconds(0.25f);
    EXPECT_EQ(state(), GameState::Playing);

    crashAndWaitForOffer();
    frames(1);
    EXPECT_EQ(text("Canvas/SaveMEUI/Card/BtnCoins/SaveMeViewCoins"), "500");
    EXPECT_FALSE(ui().BtnCoins->interactable);
    EXPECT_FLOAT_EQ(ui().SaveMeViewCoins->color.a, 0.5f);
    // One coin short of the 500 now asked. Together with the exact 250 accepted above, this pins
    // the limit at "at least the price".
    setWallet(499);
    ui().SaveMeWithCoin();  // still called: only the pause is cleared
    EXPECT_EQ(wallet(), 499);
    seconds(0.3f);
    EXPECT_TRUE(offerShown());
    EXPECT_EQ(state(), GameState::PreGameOver);
}

TEST_F(ReviveTest, ASecondTapBeforeTheRunResumesDoesNotPayAgain) {
    load(2000);
    startRun(1, 2);
    crashAndWaitForOffer();
    ui().SaveMeWithCoin();
    ui().SaveMeWithCoin();
    // 2000 less one payment of 250. The price rises as soon as it is paid, so a second charge
    // would have taken 500 and left 1250.
    EXPECT_EQ(wallet(), 1750);
    EXPECT_EQ(countdown().CoinCount, 1);
    seconds(0.25f);
    EXPECT_EQ(state(), GameState::Playing);
}

TEST_F(ReviveTest, ResumeComesBackBehindTheHoldToPlayPauseWithATwoSecondShield) {
    load(250);
    startRun(1, 2);
    crashAndWaitForOffer();
    Time::setTimeScale(0);  // a paused game: the coin revive clears it
    ui().SaveMeWithCoin();
    EXPECT_EQ(Time::timeScale(), 1);
    seconds(0.25f);
    EXPECT_TRUE(run().run().shielded());
    EXPECT_TRUE(visible("Canvas/SwipeToBegin"));
    // The checks fall 2.15 s and 2.25 s after paying. The two-second shield is still up at the
    // first because it starts when the run resumes, not at the payment.
    seconds(1.9f);
    EXPECT_TRUE(run().run().shielded());
    seconds(0.1f);
    EXPECT_FALSE(run().run().shielded());
}

// Real time since the offer showed at which the label first read `label`, and at which the
// game-over screen came; -1 when not within `limit` seconds.
struct CountdownTimes {
    float three = -1, over = -1;
    // Whether Skip was visible in any frame reading 5 or 4, and in the frame where 3 first
    // appeared.
    bool skipBeforeThree = false, skipAtThree = false;
    float ringAtThree = -1;
};

// The parameter says whether the game is paused, with time scale 0, during the countdown.
class CountdownTest : public ReviveTest, public ::testing::WithParamInterface<bool> {
protected:
    // Call it in the frame where the offer appears, as times count from the call. Unscaled time
    // drives the loop, so it still reaches its limit when the time scale is 0.
    CountdownTimes watch(float limit) {
        CountdownTimes t;
        const float start = Time::unscaledTime();
        while (Time::unscaledTime() - start < limit && t.over < 0) {
            frames(1);
            const float now = Time::unscaledTime() - start;
            const std::string label = text("Canvas/SaveMEUI/Card/Ring/ProgressIndicator");
            if (label == "4" || label == "5") t.skipBeforeThree |= visible("Canvas/SaveMEUI/Card/Skip");
            // The negative start value makes this run once, so later frames that still read 3 do
            // not overwrite the first time.
            if (label == "3" && t.three < 0) {
                t.three = now;
                t.skipAtThree = visible("Canvas/SaveMEUI/Card/Skip");
                t.ringAtThree = ui().SaveMEUI->GetComponent<RadialProgress>()->LoadingBar->fillAmount;
            }
            if (gameOverShown()) t.over = now;
        }
        return t;
    }
};

TEST_P(CountdownTest, SkipFromThreeAndTheOfferEndsSixSecondsAfterShowing) {
    const bool paused = GetParam();
    load(250);
    startRun(1, 2);
    // Stepping one frame at a time stops at the very frame the offer shows. The fixed wait of the
    // helper could add up to 0.05 s to the measured times.
    crash();
    while (!offerShown()) frames(1);
    EXPECT_EQ(text("Canvas/SaveMEUI/Card/Ring/ProgressIndicator"), "5");
    EXPECT_FALSE(visible("Canvas/SaveMEUI/Card/Skip"));
    if (paused) Time::setTimeScale(0);
    const CountdownTimes t = watch(7);
    // The label loses one each second, so 5 becomes 3 after 2 s, when the ring holds 3/5 = 0.6.
    // The labels 5 down to 0 last a second each, which makes the 6 s checked below. Two frames of
    // slack cover the stepping.
    EXPECT_NEAR(t.three, 2, 2 * kDt);
    EXPECT_TRUE(t.skipAtThree);
    EXPECT_FALSE(t.skipBeforeThree);
    EXPECT_NEAR(t.ringAtThree, 0.6f, 0.02f);
    EXPECT_NEAR(t.over, 6, 2 * kDt);
    EXPECT_FALSE(offerShown());
}

INSTANTIATE_TEST_SUITE_P(TimeScale, CountdownTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Paused" : "Running"; });

// A plain TEST_F on the parameterised fixture runs once and has no parameter, so GetParam() must
// not be called here.
TEST_F(CountdownTest, HidingTheOfferStopsItAndTheNextOfferStartsAtFive) {
    load(1000);
    startRun(1, 2);
    crash();
    while (!offerShown()) frames(1);
    // The label reads 3 from 2 s to 3 s, so this lands in the middle of that second.
    seconds(2.5f);
    EXPECT_EQ(text("Canvas/SaveMEUI/Card/Ring/ProgressIndicator"), "3");
    ui().SaveMeWithCoin();
    seconds(0.3f);
    ASSERT_FALSE(offerShown());
    // 2.5 + 0.3 + 5 = 7.8 s since the first offer, well past the 6 s at which a countdown still
    // running would have ended the game.
    seconds(5);  // a stopped countdown ends nothing
    EXPECT_FALSE(gameOverShown());
    crash();
    while (!offerShown()) frames(1);
    EXPECT_EQ(text("Canvas/SaveMEUI/Card/Ring/ProgressIndicator"), "5");
    const CountdownTimes t = watch(7);
    // A full six seconds again, so nothing of the first countdown carries over.
    EXPECT_NEAR(t.over, 6, 2 * kDt);
}

}  // namespace
}  // namespace zantiro

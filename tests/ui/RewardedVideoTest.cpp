// Rewarded videos: which service is asked, what a finished or closed video grants by the visible
// panel, and how the two services differ on the revive offer.
#include "UiScene.h"

namespace zantiro {
namespace {

using test::UiTest;

// Service 0 is the primary and is asked first; service 1 gets the request when 0 is Unavailable. A
// wait of 3.1 s takes a video past its end, so the reward has been handed out by then.
class RewardedVideoTest : public UiTest {
protected:
    // Lock state 1 opens by a video, 2 by coins, and 0 is open.
    void videoLockedType(int level, int type) { world.prefs().SetInt(UIManager::lockKey(level, type), 1); }
    AdsController& ads() { return *AdsController::Instance(); }
    void hideRoutedPanels() {
        // A reward goes to the panel that is visible when the video ends; with these three hidden
        // none can take it.
        for (auto* p : {&ui().GameOptions, &ui().MainButtons, &ui().SaveMEUI}) (*p)->SetActive(false);
    }
};

TEST_F(RewardedVideoTest, ControllerInitialisesThePrimaryAndLoadsASecondaryVideo) {
    load();
    EXPECT_TRUE(world.ads(0).initialized());
    EXPECT_EQ(world.ads(0).appId(), world.settings().getString("adPrimaryGameId"));
    EXPECT_TRUE(world.ads(0).testMode());
    EXPECT_EQ(world.ads(1).loadCount(), 1);
    EXPECT_TRUE(world.ads(1).isReady("any"));
}

TEST_F(RewardedVideoTest, APrimaryVideoOpensAVideoLockedTypeAndStartsTheRun) {
    videoLockedType(1, 4);
    load();
    ui().StartGame(1);
    ui().WhichTypeGame(4);
    EXPECT_TRUE(analyticsHas("Level_type_Expert"));
    EXPECT_TRUE(world.ads(0).isShowing());
    EXPECT_FALSE(world.ads(1).isShowing());
    // The run waits for the reward: while the video plays the state stays at Prepare, though the
    // choice is already logged.
    EXPECT_EQ(state(), GameState::Prepare);
    seconds(3.1f);
    EXPECT_EQ(world.prefs().GetInt(UIManager::lockKey(1, 4)), 0);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_TRUE(visible("Canvas/LoadingScreen"));
    EXPECT_EQ(countdown().VideoCount, 0);  // the primary path is not counted
}

TEST_F(RewardedVideoTest, APrimaryVideoWithoutItsEndGrantsNothing) {
    for (AdBehaviour b : {AdBehaviour::Skipped, AdBehaviour::Failed}) {
        SCOPED_TRACE(adBehaviourName(b));
        world.ads(0).setBehaviour(b);
        videoLockedType(1, 4);
        load();
        ui().StartGame(1);
        ui().WhichTypeGame(4);
        seconds(3.2f);
        EXPECT_EQ(world.prefs().GetInt(UIManager::lockKey(1, 4)), 1);
        EXPECT_EQ(state(), GameState::Prepare);
    }
}

TEST_F(RewardedVideoTest, ASecondaryVideoForALevelTypeCountsTowardThatRunsRevives) {
    world.ads(0).setBehaviour(AdBehaviour::Unavailable);
    videoLockedType(1, 4);
    load();
    ui().StartGame(1);
    ui().WhichTypeGame(4);
    EXPECT_TRUE(world.ads(1).isShowing());
    // A secondary video is counted when it opens, before it has granted anything.
    EXPECT_EQ(countdown().VideoCount, 1);
    seconds(3.1f);
    EXPECT_EQ(state(), GameState::Playing);  // same scene life: the count stays with this run
    EXPECT_EQ(world.prefs().GetInt(UIManager::lockKey(1, 4)), 0);
    EXPECT_FALSE(ads().Isrewarded);
    seconds(0.25f);
    EXPECT_EQ(world.ads(1).loadCount(), 2);  // the next video, 0.2 s after the close
    EXPECT_EQ(countdown().VideoCount, 1);
}

TEST_F(RewardedVideoTest, SecondaryRevivesStopTheCountdownAndAClosedVideoEndsTheOffer) {
    world.ads(0).setBehaviour(AdBehaviour::Unavailable);
    load();
    startRun(1, 2);
    crash();
    seconds(0.15f);
    ui().ShowVideoAds();
    ASSERT_TRUE(world.ads(1).isShowing());
    // Read with the video already open. In 1.5 s a running countdown would pass at least one of
    // its one-second steps, so an equal value means it stopped.
    const int second = countdown().CountSecond;
    seconds(1.5f);
    EXPECT_EQ(countdown().CountSecond, second);  // stopped for the video
    world.ads(1).close();                        // closed before the end: no reward
    EXPECT_TRUE(visible("Canvas/GameOverUI"));
    EXPECT_FALSE(visible("Canvas/SaveMEUI"));
    EXPECT_EQ(state(), GameState::PreGameOver);
    EXPECT_EQ(ui().SaveCount, 0);
}

TEST_F(RewardedVideoTest, APrimaryReviveLeavesTheCountdownRunningAndIsNotCounted) {
    load();
    startRun(1, 2);
    crash();
    seconds(0.15f);
    ui().ShowVideoAds();
    ASSERT_TRUE(world.ads(0).isShowing());
    seconds(2);
    // The offer had been up about 0.05 s when the video opened, so 2.05 s in the count has gone
    // from 5 to 3.
    EXPECT_LE(countdown().CountSecond, 3);  // it went on during the video
    // The video ends 3.1 s after it opened, well before the offer's own end at 6 s, so the reward
    // still finds the panel.
    seconds(1.1f);
    EXPECT_EQ(ui().SaveCount, 1);
    seconds(0.25f);
    EXPECT_EQ(state(), GameState::Playing);
    EXPECT_EQ(countdown().VideoCount, 0);
}

TEST_F(RewardedVideoTest, APrimarySkipOnTheOfferLetsTheCountdownEndIt) {
    world.ads(0).setBehaviour(AdBehaviour::Skipped);
    load();
    startRun(1, 2);
    crash();
    seconds(0.15f);
    ui().ShowVideoAds();
    // About 3.25 s into the offer it is still up; the 3 s below bring it to 6.25 s, just past its
    // end at 6 s.
    seconds(3.2f);
    EXPECT_TRUE(visible("Canvas/SaveMEUI"));  // nothing happened: the offer goes on
    seconds(3);
    EXPECT_TRUE(visible("Canvas/GameOverUI"));
}

TEST_F(RewardedVideoTest, AVideoOnTheHomeMenuUnlocksPlayMySong) {
    world.ads(0).setBehaviour(AdBehaviour::Unavailable);
    load();
    ui().NewRewardUI->SetActive(false);
    ui().ShowRewardedVideo();
    seconds(3.1f);
    EXPECT_TRUE(SoundManager::Instance()->WatchVideo);
    EXPECT_TRUE(visible("Canvas/Home/MainButtons/BtnPlayMySong"));
    EXPECT_FALSE(visible("Canvas/Home/MainButtons/PlayMySong"));
}

TEST_F(RewardedVideoTest, ARewardWithNoRoutedPanelGrantsNothingAndRequestsNoVideo) {
    world.ads(0).setBehaviour(AdBehaviour::Unavailable);
    load();
    ads().ShowRewardAds();
    ASSERT_TRUE(world.ads(1).isShowing());
    // Hidden only after the video is open, since the panel is looked up at the reward and not at
    // the request.
    hideRoutedPanels();
    seconds(3.1f);
    EXPECT_FALSE(world.ads(1).isShowing());
    EXPECT_TRUE(ads().Isrewarded);  // kept: no panel took it
    EXPECT_FALSE(SoundManager::Instance()->WatchVideo);
    // The next load normally follows 0.2 s after the close; 0.5 s shows that none comes while the
    // reward is untaken.
    seconds(0.5f);
    EXPECT_EQ(world.ads(1).loadCount(), 1);
    EXPECT_FALSE(world.ads(1).isReady("any"));
    ads().ShowRewardAds();  // nothing loaded: nothing happens
    EXPECT_FALSE(world.ads(1).isShowing());
}

TEST_F(RewardedVideoTest, NoServiceReadyDoesNothing) {
    // Both are set before load(), because the controller asks for its first secondary video there.
    world.ads(0).setBehaviour(AdBehaviour::Unavailable);
    world.ads(1).setBehaviour(AdBehaviour::Unavailable);
    videoLockedType(1, 4);
    load();
    ui().StartGame(1);
    ui().WhichTypeGame(4);
    // 4 s outlasts a whole video, so a late reward or run start would show.
    seconds(4);
    EXPECT_EQ(state(), GameState::Prepare);
    EXPECT_EQ(countdown().VideoCount, 0);
}

}  // namespace
}  // namespace zantiro

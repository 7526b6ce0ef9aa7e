// The interface manager of the game scene: holds every panel, label, control and progress image
// of the interface (bound by name from the scene data), so any subsystem can write into them,
// and runs the screens of a run. The newest instance wins.
//
// Its operations are split by concern: ScreenFlow.cpp (start-up, state handler, choosing and
// starting a run, frame tick, home), Revive.cpp (the revive offer), RewardedVideo.cpp (showing a
// rewarded video through the primary service), GameOverScreen.cpp (the final screen, stars,
// leaderboard, end-of-run coins), SidePanels.cpp (settings switches, daily reward, game-services
// screens), SelectionScreen.cpp (the garage and its two tabs).
#pragma once

#include <string>

#include "core/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/AdService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIAnimator.h"
#include "run/RunSetup.h"

namespace zantiro {

class ComponentRegistry;
class GameManager;
class PlayerController;
class RadialProgress;
class Toast;
enum class SongFailure;

class UIManager : public Component, public NewestWins<UIManager> {
public:
    using Panel = Ref<SceneObject>;

    // The screens a player moves between. What each shows is decided in one place (layout, in
    // ScreenLayout.cpp), never by what the screen before happened to hide.
    enum class Screen { Home, LevelList, LevelTypes, Run, Pause, Revive, Results, Garage, Settings, Browser };

    // ---- element references
    Panel mainCanvas, characterSelectionUI, header;
    Ref<Label> score, bestScore, Overscore, OverbestScore, Lbl_LevelNo, coinText, SettingcoinText;
    Panel newBestScore, playBtn, restartBtn, MainButtons, BottomPanel;
    Panel CharacterScroll, RoadScroll, CharacterButtons, RoadButtons;
    Panel SaveMEUI, GameOverUI, Title_over, Title_complete, NewRewardUI, GameOptions, Browser,
        PermissionPopup, SettingScreen, LanguageUI;
    Ref<Label> LblDistance, LblDistanceOver, GameOverCoins, RunCoins, GameViewCoins, SaveMeViewCoins, MainSongName,
        LbLMiss, LbLGetScore;
    Panel OverStar1, OverStar2, OverStar3, bestbadge;
    Panel ImgNormal, ImgExpert, ImgEndless, TextNormal, TextExpert, TextEndless;
    Ref<Label> GameCollect;
    Ref<Button> BtnHome, BtnCar, BtnShop, BtnCoins, BtnShopCar, BtnShopRoad;
    Panel loadingScreen, Internet;
    Ref<Label> Collected, LevelName;
    Panel SwipeToBegin;
    Ref<Button> ButtonOver1;
    Panel BtnPlayMySong, PlayMySong, HowToPlay;
    Ref<Label> Progress;
    Ref<Image> Musicslider, ShieldFill;
    Panel MusicsliderBg;
    Ref<Image> CollectIcon;  // the icon of the collected count: tinted as the vehicle, whose colour counts
    // The level list, and the answer to a level type the wallet cannot open yet.
    Panel LevelList, NotEnoughCoins;
    Ref<Label> NotEnoughCoinsText;
    // Settings switches (optional: a scene without a settings screen leaves them unset).
    Panel SensitivityOnBtn, SensitivityOffBtn, VibrationOnBtn, VibrationOffBtn;
    Panel soundOnBtn, soundOffBtn, musicOnBtn, musicOffBtn;
    Panel ColourBlindOnBtn, ColourBlindOffBtn;
    // Links that apply only where the build has a store page; hidden elsewhere.
    Panel BtnRateApp, BtnMoreApp, BtnPrivacyPolicy, BtnFacebook, BtnTwitter;
    Ref<Label> AudioOffsetText;
    Panel CalibrationUI;
    Ref<Toast> toast;  // short messages ("copied")
    // The LAST PLAYED caption over MainSongName; the panel that says why PLAY MY SONG asks for a
    // video (WATCH / NOT NOW).
    Panel LastPlayed, UnlockMySong;
    // The pause menu inside the hold-to-play overlay: RESUME, RESTART and HOME.
    Panel PauseMenu;
    Ref<Button> BtnResume, BtnPauseRestart, BtnPauseHome;

    // ---- state (one scene life)
    int StoreLevel = 0;         // level chosen for the next run; 999 = an imported song
    int SaveCountFromCoin = 1;  // the next coin revive costs SaveCountFromCoin × kRevivePrice
    int SaveCount = 0;          // revives granted by a video (counted only)
    int interval = 3;           // period in frames of the slower label refreshes
    bool Isloading = false;     // the loading cover has been shown in this scene life
    Ref<UIAnimator> scoreAnimator;
    std::string placementId;       // the primary ad service's placement
    std::string oldDate, newDate;  // daily-reward bookkeeping, in the stored text form
    // Game-over screen.
    int LevelNo = 1;
    int GiveCoin = 0;
    int GivenCoin = 0;
    int CoinsBefore = -1;  // the wallet before the end-of-run coins while their count runs, else -1
    bool StarCounted = false;

    // What the last game-over screen showed, for the run summary (the score service is reset
    // once the screen is built).
    struct RunResult {
        int level = 0, type = 0, score = 0, best = 0, stars = 0, collected = 0, total = 0, coins = 0;
        bool completed = false, newBest = false;
    };
    RunResult lastResult;
    // The run of this scene life: the run controller's set-up once its run has begun, else the
    // choice as the screens stored it.
    static RunSetup playedRun();
    bool hasResult = false;
    int revives() const { return (SaveCountFromCoin - 1) + SaveCount; }

    // Steering forces of the sensitivity switch. The default crosses the lane (40 units) in a
    // third of the window's width: 427 reference pixels x 1170 x (0.02 s)^2 / mass 5 = 40 units.
    // The other setting keeps the 5000 : 3700 ratio of the original pair (a quarter of the width).
    // The larger force is the quicker steering, so it is the one the switch calls HIGH.
    static constexpr float kSwipeForceLow = 1170;   // "Sensitivity" other than 1 (the default)
    static constexpr float kSwipeForceHigh = 1580;  // "Sensitivity" 1
    static constexpr int kRevivePrice = 250;
    static constexpr float kResultsButtonOffset = 125;  // RESTART left, HOME right of the centre
    static constexpr float kStarRevealSeconds = 0.4f;  // between the results' stars
    static constexpr int kImportedLevel = 999;
    // The player's best on the own song in the imported-song slot, as its record keeps it (the
    // import and each run of it set it); -1 while there is none. Like the slot, it outlives a
    // return home (a new scene).
    static inline int ownSongBest = -1;
    static constexpr int kDistanceOrigin = 66;  // the run controller's z at the start line
    static constexpr float kNotEnoughCoinsSeconds = 2.5f;
    static constexpr const char* kLastPlayedKey = "LastPlayedTitle";

    // ---- lifecycle (ScreenFlow.cpp)
    void Awake() override { claimInstance(); }
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    // Hands the run what the screen shows (the overlay, the how-to, a pause control pressed)
    // before the vehicles' step reads it.
    void FixedUpdate() override;

    // ---- screens (ScreenLayout.cpp)
    void layout(Screen s);
    Screen screen() const { return screen_; }
    static const char* screenName(Screen s);
    // The pause menu: opened by Escape or the pad's Start in a run, and by lifting the finger
    // (the run controller shows the overlay it sits in).
    void PauseRun();
    void ResumeRun();
    void PauseRestart();
    void PauseHome();
    // A pause-menu control other than RESUME is under a pressed pointer: that press is not the
    // touch that resumes the run.
    bool pauseControlPressed() const;

    // ---- choosing and starting a run (ScreenFlow.cpp)
    void StartGame(int no);
    void StartGameFromLastPlayed();
    void WhichTypeGame(int no);
    void StartGameAfterVideo();
    void HideGameOptions();
    void HideLoading();
    // ---- the loading cover, following the run controller's song (LoadingCover.cpp)
    void showProgress(int percent);  // the loading cover's percentage, in the player's digits
    // Why the song cannot play, in words, on the controller's message line (the progress line
    // when it has none); the no-internet panel instead for a probe without reply.
    void showSongFailure(PlayerController& pc, SongFailure failure, int httpStatus);
    void showNoInternet(PlayerController& pc, const std::string& probeUrl);
    void showLoadingAgain();  // RETRY: the panel goes, the percentage is back
    void showSuggestion(int level);  // the results' "play next" control
    void holdRun();  // the application left mid-run: the music pauses behind the overlay
    void hideSongBar();
    void ShowGameUI();
    void ShowHomeUI();
    void ShowStartUI() { ShowAfterLoad(); }
    void EndGame();
    void RestartGame();
    void StartGameFromShop();
    // The how-to-play panel over the hold-to-play overlay, whose own hand and words wait under it
    // until it closes (nothing of one shows through the other).
    void showHowToPlay();
    void hideHowToPlay();
    // The level list (LevelList.cpp).
    void ShowLevelList();
    void HideLevelList();
    void HideNotEnoughCoins();
    bool CheckInternetConnection();
    // The loading screen's way out when the song cannot be played: load it again, or go home.
    void RetrySong();
    void LeaveLoading();

    // ---- revive offer (Revive.cpp)
    void ShowGameOverUI();
    void SaveMeWithCoin();
    void ResumeAfterAd();
    int revivePrice() const { return SaveCountFromCoin * kRevivePrice; }

    // ---- rewarded video (RewardedVideo.cpp)
    void ShowVideoAds();
    // Primary service when it is ready, else the secondary one (AdsController), else nothing.
    void ShowRewardedVideo();

    // ---- game-over screen (GameOverScreen.cpp)
    void SaveMeSkip();
    void CountStar(int number, int score);
    // Stars of a run, from how it was played: none unless it reached the finish (an endless run:
    // a lap's), one for the finish, two and three for shares of the collectibles to take that
    // were taken. The shares were chosen from autopilot runs and a vehicle held still.
    static constexpr float kTwoStarShare = 0.6f, kThreeStarShare = 0.9f;
    static int StarsFor(bool finished, int collected, int total);
    static float TakenShare(int collected, int total);  // 0..1; 1 when there was nothing to take
    // The results' COLLECTED: "taken/to take  share%".
    static std::string collectedText(int collected, int total);
    int runStars() const;  // of the run controller's run as it stands

    // ---- vehicle and road selection (SelectionScreen.cpp)
    void ShowCharacterSelectionScene();
    void ShowCharacterScroll();
    void ShowRoadScroll();
    void CloseCharacterSelectionScene();

    // ---- side panels (SidePanels.cpp)
    void ShowSetting();
    void HideSetting();
    void SetSensitivity();
    void SetVibration();
    void UpdateSensitivityButton();
    void UpdateVibrateButton();
    void UpdateSoundButtons();
    void UpdateMusicButtons();
    void ToggleSound();
    void ToggleMusic();
    void UpdateColourBlindButton();  // flips "ColourBlind"
    void SetColourBlind();           // the switch's look from the stored value
    void ShowLanguage();
    void HideLanguage();
    void ShowBrowser();  // play my song: unlock by video, then the permission, then the browser
    void OpenBrowser();  // the file browser itself (PlayMySong.cpp)
    void HideBrowser();  // (PlayMySong.cpp)
    void WatchUnlockVideo();  // the unlock panel's WATCH
    void HideUnlockMySong();  // its NOT NOW: a dropped file waiting goes too
    // A file dropped on the window before PLAY MY SONG is open waits here through the unlock
    // and the permission, and is imported once the browser opens.
    void waitToImport(const std::string& path) { pendingImport_ = path; }
    const std::string& pendingImport() const { return pendingImport_; }
    void ShowPermission();
    void HidePermission();
    void AskPermission();
    void ChangeButtonTexture();
    void dayCheck();
    void OnClaimPrizeDailyRewards(int day);
    void OpenShare();
    void RateApp();
    void MoreApp();
    void OpenPrivacyPolicy();
    void OpenFacebookPage();
    void OpenTwitterPage();
    void ButtonClickSound();
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    void ShowCalibration();
    void HideCalibration();
    // Escape / the back key: closes the topmost side panel. True when it closed one.
    bool BackPressed();

    // Stored-key forms: plain decimal concatenation.
    static std::string lockKey(int levelNumber, int type);   // "TypeOfLevel" + index + type
    static std::string priceKey(int levelNumber, int type);  // "UnlockCoin" + index + type
    static std::string starKey(int levelNumber, int type);   // "LevelStar" + number + type
    // The revive countdown of this scene (the game manager's `radial`), or null.
    static RadialProgress* Countdown();

    static void registerFields(ComponentRegistry& registry);

private:
    std::vector<Ref<SceneObject>> swipeHiddenParts_;  // what showHowToPlay hid of SwipeToBegin
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void OnScoreUpdated(int newScore);
    void ShowAfterLoad();
    void ResumeGame();
    void DisableShield();
    void updateRevivePrice();
    void startChosenRun();
    Routine WaitForAd();
    void AdFinished(AdResult result);
    void SubmitScore(int levelno, int type);
    Routine CoinAnimation();
    Routine RevealStars(int stars);
    std::string songName(int levelNumber) const;
    void hideWinParticle();  // the camera's win effect
    void refreshSettingScreen();  // the frame tick's work while the settings screen is shown
    void openLink(const std::string& url);
    void showWallet();  // every wallet label of the scene
    static Button* closeControlOf(SceneObject& dialog);
    void placeRestart(float x);  // RESTART's offset from the centre of its row

    void showNotEnoughCoins(int price);
    void closeHowToPlayByKey();
    void raiseGameOptions();  // above the game-over screen, whose suggestion opens it

    long long shownDistance_ = -(1LL << 40);  // the largest distance shown in this scene life
    Screen screen_ = Screen::Home;
    std::string pendingImport_;
    Ref<SceneObject> homeCar_;  // the chosen vehicle parked on the home screen's road
    int homeCarModel_ = -1;
    void parkHomeCar();
    void showHomeBest();  // the header's BEST: the last played level's, as its list card shows it
    void removeHomeCar();
    void goHomeFresh();  // a new scene life at home: the run behind is given up
    void pauseKeys();    // Escape / Start in a run
    void handDownScreen();  // the overlay, the how-to and a pause control pressed, to the run
    void followPause();
    void logHome(const char* how = "home");
    bool overlayShown_ = false;
};

}  // namespace zantiro

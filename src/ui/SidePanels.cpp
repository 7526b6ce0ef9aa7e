// The side panels: the settings screen and its switches, the language panel, the play-my-song
// gate (unlock video, storage permission, browser), the daily reward, sharing and outside
// links, the click sound and the game services' screens.
#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/services/GameServices.h"
#include "platform/services/OnlineBoards.h"
#include "platform/services/PermissionService.h"
#include "platform/services/ShareService.h"
#include "platform/ui/Label.h"
#include "run/LevelRules.h"
#include "ui/Achievements.h"
#include "ui/AppInfo.h"
#include "ui/BoardView.h"
#include "ui/DailyRewards.h"
#include "ui/LocalBoard.h"
#include "ui/Toast.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"

namespace zantiro {

namespace {

constexpr long long kDaySeconds = 86400;

// The stored switches: 1 is the "off" side, anything else the "on" side; a flip stores 0 or 1.
void flipStored(const char* key) {
    Prefs().SetInt(key, Prefs().GetInt(key, 0) == 0 ? 1 : 0);
}

void logScreen(const char* name) {
    Log::event({{"event", "screen"}, {"screen", name}});
}

StoreFamily storeFamily() {
    ShareService* s = Engine::current().services().share;
    return s ? s->storeFamily() : StoreFamily::None;
}

}  // namespace

// ---- settings screen

void UIManager::ShowSetting() {
    layout(Screen::Settings);
    // An outside page's control only where it has an address: store pages where the build has a
    // store, the others where the deployment set them.
    const StoreFamily store = storeFamily();
    const AppInfo* info = engine().FindObjectOfType<AppInfo>();
    auto has = [info](std::string AppInfo::*link) { return info && !(info->*link).empty(); };
    const bool android = store == StoreFamily::Android, ios = store == StoreFamily::Ios;
    setShown(BtnRateApp, (android && has(&AppInfo::PLAYSTORE_LINK)) || (ios && has(&AppInfo::APPSTORE_LINK)));
    setShown(BtnMoreApp, (android && has(&AppInfo::PLAYSTORE_HOMEPAGE)) || (ios && has(&AppInfo::APPSTORE_HOMEPAGE)));
    setShown(BtnPrivacyPolicy, has(&AppInfo::PRIVACY_POLICY_LINK));
    setShown(BtnFacebook, has(&AppInfo::FACEBOOK_LINK));
    setShown(BtnTwitter, has(&AppInfo::TWITTER_LINK));
    refreshSettingScreen();
    logScreen("settings");
}

void UIManager::HideSetting() {
    layout(Screen::Home);
}

void UIManager::refreshSettingScreen() {
    UpdateSoundButtons();
    UpdateMusicButtons();
    SetSensitivity();
    SetVibration();
    SetColourBlind();
    if (SettingcoinText) SettingcoinText->setText(NumberFormat::current().integer(CoinManager::Instance() ? CoinManager::Instance()->Coins : 0));
    if (AudioOffsetText) {
        const int ms = Prefs().GetInt("AudioOffsetMs", 0);
        const std::string t = NumberFormat::current().signedInteger(ms);
        AudioOffsetText->setText(FillIn(MultiLanguageText::Text("milliseconds"), {t}));
    }
}

void UIManager::SetSensitivity() {
    const bool high = Prefs().GetInt("Sensitivity", 0) == 1;  // the switch's second look
    setShown(SensitivityOnBtn, !high);
    setShown(SensitivityOffBtn, high);
    if (GameManager* gm = GameManager::Instance()) gm->swipeForce = high ? kSwipeForceHigh : kSwipeForceLow;
}

void UIManager::SetVibration() {
    const bool off = Prefs().GetInt("Vibration", 0) == 1;
    setShown(VibrationOnBtn, !off);
    setShown(VibrationOffBtn, off);
}

void UIManager::SetColourBlind() {
    const bool on = Prefs().GetInt("ColourBlind", 0) == 1;
    setShown(ColourBlindOnBtn, on);
    setShown(ColourBlindOffBtn, !on);
}

void UIManager::UpdateSensitivityButton() {
    flipStored("Sensitivity");
}

void UIManager::UpdateVibrateButton() {
    flipStored("Vibration");
}

void UIManager::UpdateColourBlindButton() {
    flipStored("ColourBlind");
}

void UIManager::UpdateSoundButtons() {
    SoundManager* sm = SoundManager::Instance();
    const bool off = sm && sm->IsSoundOff();
    setShown(soundOnBtn, !off);
    setShown(soundOffBtn, off);
}

void UIManager::UpdateMusicButtons() {
    SoundManager* sm = SoundManager::Instance();
    const bool off = sm && sm->IsMusicOff();
    setShown(musicOffBtn, off);
    setShown(musicOnBtn, !off);
}

void UIManager::ToggleSound() {
    Log::info("ToggleSound");
    if (SoundManager* sm = SoundManager::Instance()) sm->ToggleSound();
}

void UIManager::ToggleMusic() {
    if (SoundManager* sm = SoundManager::Instance()) sm->ToggleMusic();
}

void UIManager::ShowLanguage() {
    show(LanguageUI);
}

void UIManager::HideLanguage() {
    hide(LanguageUI);
}

void UIManager::ShowCalibration() {
    show(CalibrationUI);
    logScreen("calibration");
}

void UIManager::HideCalibration() {
    hide(CalibrationUI);
}

bool UIManager::BackPressed() {
    if (mainCanvas && BoardView::close(*mainCanvas)) return true;
    if (shown(CalibrationUI)) {
        HideCalibration();
        return true;
    }
    if (shown(LanguageUI)) {
        HideLanguage();
        return true;
    }
    if (shown(PermissionPopup)) {
        HidePermission();
        return true;
    }
    if (shown(SettingScreen)) {
        ShowHomeUI();
        return true;
    }
    if (shown(characterSelectionUI)) {
        CloseCharacterSelectionScene();
        return true;
    }
    // The daily reward closes as its own close control does.
    if (shown(NewRewardUI))
        if (Button* close = closeControlOf(*NewRewardUI)) {
            close->Click();
            return true;
        }
    // The level types (not while a run is being prepared behind them), then the level list.
    GameManager* gm = GameManager::Instance();
    if (shown(GameOptions) && !(gm && gm->gameState() == GameState::Playing)) {
        HideGameOptions();
        return true;
    }
    if (shown(LevelList)) {
        HideLevelList();
        return true;
    }
    return false;
}

// A shown, interactable control named as a close control ("Close", "BtnClose") inside `dialog`.
Button* UIManager::closeControlOf(SceneObject& dialog) {
    for (Transform* t : dialog.transform().children()) {
        SceneObject& o = t->gameObject();
        if (!o.activeSelf()) continue;
        Button* b = o.GetComponent<Button>();
        if (b && b->enabled() && b->interactable && (o.name() == "Close" || o.name() == "BtnClose")) return b;
        if (Button* inner = closeControlOf(o)) return inner;
    }
    return nullptr;
}

// ---- play my song

void UIManager::ShowBrowser() {
    SoundManager* sm = SoundManager::Instance();
    if (sm && sm->WatchVideo) {
        PermissionService* p = engine().services().permissions;
        if (p && p->isGranted(PermissionService::kReadStorage))
            OpenBrowser();
        else
            ShowPermission();
        return;
    }
    // First the why, then the video: a video finished while the home buttons show unlocks the
    // feature (RewardedVideo.cpp).
    show(UnlockMySong);
    Log::event({{"event", "screen"}, {"screen", "unlock_my_song"}});
}

void UIManager::WatchUnlockVideo() {
    hide(UnlockMySong);
    ShowRewardedVideo();
}

void UIManager::HideUnlockMySong() {
    hide(UnlockMySong);
    if (!pendingImport_.empty()) Log::info("import: not unlocked; the dropped file is put aside");
    pendingImport_.clear();
}

void UIManager::ShowPermission() {
    show(PermissionPopup);
}

void UIManager::HidePermission() {
    hide(PermissionPopup);
    pendingImport_.clear();
}

// The answer is not waited for: the player taps play-my-song again.
void UIManager::AskPermission() {
    hide(PermissionPopup);
    PermissionService* p = engine().services().permissions;
    if (p) p->request(PermissionService::kReadStorage);
    // A dropped file waiting goes on where the answer comes at once (a desktop).
    if (!pendingImport_.empty() && p && p->isGranted(PermissionService::kReadStorage)) OpenBrowser();
}

void UIManager::ChangeButtonTexture() {
    show(BtnPlayMySong);
    hide(PlayMySong);
}

// ---- daily reward

// The daily-reward panel comes with every start of the scene; "PlayDate" moves on once a whole
// day has passed since it. The panel's component decides what it offers.
void UIManager::dayCheck() {
    std::string stored = Prefs().GetString("PlayDate", "");
    Log::info("RewardDate=" + stored);
    show(NewRewardUI);
    long long now = 0;
    if (!DailyRewards::now(now)) return;  // no calendar: nothing to record
    newDate = DailyRewards::dateText(now);
    long long then = 0;
    // A stored value that no longer reads as a date (another format, damage) counts as empty.
    if (!stored.empty() && !DailyRewards::parseDate(stored, then)) stored.clear();
    if (stored.empty()) {
        Log::info("New Reward!");
        Prefs().SetString("PlayDate", newDate);
        return;
    }
    oldDate = stored;
    if ((now - then) / kDaySeconds >= 1) {
        Log::info("New Reward!");
        Prefs().SetString("PlayDate", newDate);
    }
}

void UIManager::OnClaimPrizeDailyRewards(int day) {
    DailyRewards* rewards = NewRewardUI ? NewRewardUI->GetComponent<DailyRewards>() : nullptr;
    const int coins = rewards ? rewards->rewardCoins(day) : 0;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(sm->rewarded);
    if (GameManager* gm = GameManager::Instance(); gm && DailyRewards::reminderWanted())
        gm->ScheduleCustom(MultiLanguageText::Text("remindertext"));
    if (CoinManager* wallet = CoinManager::Instance()) wallet->AddCoins(coins);
}

// ---- sharing and links

void UIManager::OpenShare() {
    ShareService* s = engine().services().share;
    if (!s) return;
    const std::string text = GameSettings().getString("shareMessage") + GameSettings().getString("storeLink");
    // A desktop has no share sheet: the text went to the clipboard, and the player should know.
    if (s->shareText(text) == ShareOutcome::Copied)
        if (Toast* t = toast.get()) t->Show(MultiLanguageText::Text("copied"));
}

void UIManager::openLink(const std::string& url) {
    if (url.empty()) return;
    if (ShareService* s = engine().services().share) s->openUrl(url);
}

void UIManager::RateApp() {
    AppInfo* info = engine().FindObjectOfType<AppInfo>();
    if (!info) return;
    switch (storeFamily()) {
        case StoreFamily::Android: openLink(info->PLAYSTORE_LINK); break;
        case StoreFamily::Ios: openLink(info->APPSTORE_LINK); break;
        case StoreFamily::None: break;
    }
}

void UIManager::MoreApp() {
    AppInfo* info = engine().FindObjectOfType<AppInfo>();
    if (!info) return;
    switch (storeFamily()) {
        case StoreFamily::Android: openLink(info->PLAYSTORE_HOMEPAGE); break;
        case StoreFamily::Ios: openLink(info->APPSTORE_HOMEPAGE); break;
        case StoreFamily::None: break;
    }
}

void UIManager::OpenPrivacyPolicy() {
    if (AppInfo* info = engine().FindObjectOfType<AppInfo>()) openLink(info->PRIVACY_POLICY_LINK);
}

void UIManager::OpenFacebookPage() {
    if (AppInfo* info = engine().FindObjectOfType<AppInfo>()) openLink(info->FACEBOOK_LINK);
}

void UIManager::OpenTwitterPage() {
    if (AppInfo* info = engine().FindObjectOfType<AppInfo>()) openLink(info->TWITTER_LINK);
}

void UIManager::ButtonClickSound() {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(sm->button);
}

// ---- game services

// The current song and type's board from the board service when one is set and answers; this
// machine's bests in every level and type otherwise (shown at once, and while the service is
// asked). The title says which. For the player's own song, the song's board is found by its
// fingerprint, and a line under either board gives the player's best on that song.
void UIManager::ShowLeaderboardUI() {
    if (!mainCanvas) return;
    SoundManager* sm = SoundManager::Instance();
    const int levels = sm ? static_cast<int>(sm->LevelSongname.size()) : 0;
    const int level = Prefs().GetInt("LevelNumber", 1);
    // The player's own song, while its clip is in the slot (it is not kept past the session).
    const AudioClip* own = level == kImportedLevel && sm && sm->Easybackground ? sm->Easybackground->clip.get() : nullptr;
    const long long ownBest = own ? ownSongBest : -1;
    const std::string note =
        ownBest >= 0 ? FillIn(MultiLanguageText::Text("yourbest"), {NumberFormat::current().integer(ownBest)}) : "";
    auto localTable = [levels, note](UIManager& ui, bool offline) {
        BoardTable t = LocalBoard::table(LocalBoard::rows(Prefs(), levels), [&ui](int n) { return ui.songName(n); });
        t.title += " · " + MultiLanguageText::Text("boardlocal");
        if (offline) t.title += " · " + MultiLanguageText::Text("boardoffline");
        t.note = note;
        return t;
    };
    BoardView::show(*mainCanvas, localTable(*this, false));
    logScreen("leaderboards");
    OnlineBoards* online = engine().services().boards;
    ScoreManager* score = ScoreManager::Instance();
    // The player's own songs are played in type 1.
    const LevelRules* chosen = score ? LevelRules::of(score->TypeOfLevel) : nullptr;
    const int type = own ? 1 : chosen && *chosen->boardTextKey ? chosen->type : 2;
    BoardSong song;
    if (own) song.fingerprint = own->fingerprint;
    else song.level = level;
    const bool known = own ? !song.fingerprint.empty() : level >= 1 && level <= levels;
    if (!online || !known) {
        Log::event({{"event", "leaderboard"}, {"source", "local"}, {"service", online != nullptr}, {"own_best", ownBest}});
        return;
    }
    // The answer may come after this screen or this scene has gone: it finds them again.
    Ref<SceneObject> canvas(mainCanvas.get());
    const std::string title = own ? (own->title.empty() ? Prefs().GetString(kLastPlayedKey, "") : own->title) : songName(level);
    online->fetchBoard(song, type, 10, [canvas, title, level, type, localTable, note, ownBest](const OnlineBoard& board) {
        SceneObject* c = canvas.get();
        UIManager* ui = UIManager::Instance();
        if (!c || !ui || !BoardView::find(*c)) return;
        Log::event({{"event", "leaderboard"}, {"source", board.reached ? "global" : "local"}, {"level", level},
                    {"type", type}, {"size", board.size}, {"rank", board.you ? board.you->rank : 0}, {"own_best", ownBest}});
        BoardTable t = board.reached ? LocalBoard::globalTable(board, title, type) : localTable(*ui, true);
        t.note = note;
        BoardView::show(*c, t);
    });
}

// Kept on this machine: no sign-in stands before them.
void UIManager::ShowAchievementsUI() {
    if (!mainCanvas) return;
    SoundManager* sm = SoundManager::Instance();
    const int levels = sm ? static_cast<int>(sm->LevelSongname.size()) : 0;
    BoardView::show(*mainCanvas, Achievements::table(Prefs(), levels));
    logScreen("achievements");
}

}  // namespace zantiro

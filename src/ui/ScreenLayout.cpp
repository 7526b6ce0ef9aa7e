// What each screen shows, in one table: every screen change goes through layout(), so arriving at
// a screen gives the same picture whichever screen came before. Also the home screen's parked
// vehicle and the pause menu.
#include "core/CharacterManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerBallController.h"
#include "ui/UIManager.h"
#include "ui/UiVisibility.h"
#include "ui/VisibilityLink.h"

namespace zantiro {

namespace {

using Screen = UIManager::Screen;

constexpr unsigned bit(Screen s) { return 1u << static_cast<unsigned>(s); }

constexpr unsigned kHome = bit(Screen::Home), kList = bit(Screen::LevelList), kTypes = bit(Screen::LevelTypes),
                   kRun = bit(Screen::Run), kPause = bit(Screen::Pause), kRevive = bit(Screen::Revive),
                   kResults = bit(Screen::Results), kGarage = bit(Screen::Garage),
                   kSettings = bit(Screen::Settings), kBrowser = bit(Screen::Browser);
constexpr unsigned kAll = (1u << 10) - 1;
// The home menu and what opens over it.
constexpr unsigned kOverHome = kHome | kList | kBrowser;
constexpr unsigned kInRun = kRun | kPause | kRevive;

// The parked vehicle stands on the road right of the home menu, turned a little towards the
// camera, a size larger than in a run so it reads from the camera's home position.
constexpr float kParkX = 15;
constexpr float kParkZ = 0;  // from the run controller's start line
constexpr float kParkYaw = 35;
constexpr Vec3 kParkScale{6, 6, 6};

}  // namespace

const char* UIManager::screenName(Screen s) {
    switch (s) {
        case Screen::Home: return "home";
        case Screen::LevelList: return "level_list";
        case Screen::LevelTypes: return "level_types";
        case Screen::Run: return "run";
        case Screen::Pause: return "pause";
        case Screen::Revive: return "revive_offer";
        case Screen::Results: return "game_over";
        case Screen::Garage: return "garage";
        case Screen::Settings: return "settings";
        case Screen::Browser: return "browser";
    }
    return "?";
}

void UIManager::layout(Screen s) {
    screen_ = s;
    const unsigned now = bit(s);
    // An element is shown on the screens of `on`, hidden on the others, and left as it is on
    // those of `keep` (a dialog opened over whatever screen is there, or what the run
    // controller shows and hides by itself during a run).
    auto put = [now](SceneObject* o, unsigned on, unsigned keep = 0) {
        if (o && !(keep & now)) o->SetActive((on & now) != 0);
    };
    // The level types open over the level list or over the results (their suggestion).
    const unsigned typesKeep = kTypes;
    put(elementObject(mainCanvas), kAll & ~kGarage);
    put(elementObject(characterSelectionUI), kGarage);
    put(elementObject(header), kAll & ~kGarage);
    put(elementObject(score), kInRun | kResults, typesKeep);  // the in-run read-outs follow it
    put(elementObject(MainButtons), kOverHome, typesKeep);
    put(elementObject(playBtn), kOverHome, typesKeep);
    put(elementObject(BottomPanel), kOverHome | kSettings, typesKeep);
    put(elementObject(newBestScore), 0, kResults | typesKeep);
    put(elementObject(restartBtn), kRevive | kResults, typesKeep);
    put(elementObject(LevelList), kList, typesKeep);
    put(elementObject(GameOptions), kTypes);
    put(elementObject(SaveMEUI), kRevive);
    put(elementObject(GameOverUI), kResults, typesKeep);
    put(elementObject(SettingScreen), kSettings);
    put(elementObject(Browser), kBrowser);
    // The hold-to-play overlay is the run controller's during a run (hand-over, lifted finger).
    put(elementObject(SwipeToBegin), kPause, kRun);
    put(elementObject(loadingScreen), 0, kRun | kPause | kTypes);
    put(elementObject(HowToPlay), 0, kRun | kPause);
    if (VisibilityLink* link = mainCanvas ? mainCanvas->GetComponent<VisibilityLink>() : nullptr) link->sync();
    if (s != Screen::Garage) {
        show(CharacterScroll, CharacterButtons);
        hide(RoadScroll, RoadButtons);
    }
    // The bottom bar's tab of the screen shown is the lit, untappable one.
    setInteractable(BtnHome, !(now & (kOverHome | kInRun | kResults)));
    setInteractable(BtnCar, s != Screen::Garage);
    setInteractable(BtnShop, s != Screen::Settings);
    if (now & kOverHome) {
        hideWinParticle();
        parkHomeCar();
        showHomeBest();
    } else if (now & (kInRun | kResults)) {
        removeHomeCar();
    }
    showWallet();
}

// The chosen vehicle, standing at the start line: a look only, with no body, controller or
// collision volume (the run's own three copies come when its song is ready).
void UIManager::parkHomeCar() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    CharacterManager* cm = CharacterManager::Instance();
    // A scene reloaded into a run goes to Playing in the game manager's start, right after ours.
    if (!pc || !cm || gm->gameState() != GameState::Prepare || GameManager::isRestart) return;
    const int model = cm->usableCharacterIndex();
    if (homeCar_ && homeCarModel_ == model) return;  // the garage may have changed it
    removeHomeCar();
    const size_t m = static_cast<size_t>(model);
    if (model < 0 || m >= cm->charactersGreen.size() || m >= pc->CarYpos.size()) return;
    const Vec3 at{kParkX, pc->CarYpos[m], pc->transform().position().z + kParkZ};
    SceneObject* car = engine().Instantiate(cm->charactersGreen[m], at, Quat::euler({0, kParkYaw, 0}));
    car->setName("HomeCar");
    if (auto* rb = car->GetComponent<Rigidbody>()) rb->setEnabled(false);
    if (auto* ball = car->GetComponent<PlayerBallController>()) ball->setEnabled(false);
    for (Collider* c : car->GetComponentsInChildren<Collider>()) c->setEnabled(false);
    if (Transform* body = car->transform().GetChild(1)) body->setLocalScale(kParkScale);
    homeCar_ = car;
    homeCarModel_ = model;
}

void UIManager::removeHomeCar() {
    if (SceneObject* car = homeCar_.get()) engine().Destroy(car);
    homeCar_.reset();
}

// What home shows, with the screen's event: tests and tools check every home by it.
void UIManager::logHome(const char* how) {
    nlohmann::json e{{"event", "screen"},
                     {"screen", how},
                     {"play", shown(playBtn)},
                     {"car", static_cast<bool>(homeCar_)},
                     {"wallet", shown(GameViewCoins) || shown(coinText)},
                     {"hud", shown(score) || shown(MusicsliderBg) || shown(LblDistance)},
                     {"restart", shown(restartBtn)}};
    Log::event(std::move(e));
}

// ---- pause menu

void UIManager::PauseRun() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    if (!gm || gm->gameState() != GameState::Playing || (pc && pc->run().finished())) return;
    if (shown(loadingScreen) || shown(HowToPlay)) return;
    if (SoundManager* sm = SoundManager::Instance()) sm->PauseMusic();
    layout(Screen::Pause);
}

// As the touch that ends the hold-to-play pause does it.
void UIManager::ResumeRun() {
    if (!shown(SwipeToBegin)) return;
    hide(SwipeToBegin);
    Time::setTimeScale(1);
    if (SoundManager* sm = SoundManager::Instance()) sm->ResumeMusic();
    screen_ = Screen::Run;
}

// The overlay comes and goes by the run controller too (a lifted finger, the first touch): the
// screen follows it, and each change is logged once.
void UIManager::followPause() {
    const bool overlay = shown(SwipeToBegin);
    if (overlay == overlayShown_) return;
    overlayShown_ = overlay;
    if (screen_ != Screen::Run && screen_ != Screen::Pause) return;
    screen_ = overlay ? Screen::Pause : Screen::Run;
    Log::event({{"event", "screen"}, {"screen", overlay ? "pause" : "run"}});
}

void UIManager::PauseRestart() {
    RestartGame();
}

// The coins taken so far are in the wallet already; the run is given up.
void UIManager::PauseHome() {
    goHomeFresh();
}

bool UIManager::pauseControlPressed() const {
    for (const Ref<Button>& b : {BtnPauseRestart, BtnPauseHome})
        if (b && b->pressed) return true;
    return false;
}

void UIManager::pauseKeys() {
    const Input* in = engine().services().input;
    if (!in) return;
    if (!in->GetKeyDown(Key::Escape) && !in->GetKeyDown(Key::Pause)) return;
    // The same key closes the menu again: back to the run.
    if (shown(SwipeToBegin))
        ResumeRun();
    else
        PauseRun();
}

// A fresh scene without the restart flag: the home screen of a new scene life, with a road and
// vehicle of its own and no read-out of the run behind it.
void UIManager::goHomeFresh() {
    if (SoundManager* sm = SoundManager::Instance()) sm->StopMusic();
    Time::setTimeScale(1);
    GameManager::isRestart = false;
    engine().LoadScene(engine().activeSceneName());
}

}  // namespace zantiro

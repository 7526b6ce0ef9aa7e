#include "app/App.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "app/GameComponents.h"
#include "core/GameManager.h"
#include "core/ScoreManager.h"
#include "platform/audio/headless/HeadlessMixer.h"
#include "platform/audio/sdl/SdlMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/files/desktop/DesktopStoragePaths.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"
#include "platform/services/desktop/DesktopNotificationService.h"
#include "platform/services/desktop/FileAnalyticsService.h"

namespace zantiro {

namespace {

// Moves a headless mixer's sample clock with the frame's real time, so music "plays" on the
// simulated clock exactly as it would on a sound card.
class MixerClock : public EngineSystem {
public:
    MixerClock(Mixer& m, Engine& e) : mixer_(m), engine_(e) {}
    void pollInput() override { mixer_.advance(engine_.unscaledDeltaTime()); }

private:
    Mixer& mixer_;
    Engine& engine_;
};

}  // namespace

struct App::Backends {
    std::unique_ptr<DesktopStoragePaths> storage;
    std::unique_ptr<SqlitePreferenceStore> prefs;
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<MixerClock> mixerClock;
    std::unique_ptr<CurlHttpClient> http;
    std::unique_ptr<DesktopNotificationService> notifications;
    std::unique_ptr<FileAnalyticsService> analytics;
    std::unique_ptr<PhysicsWorld> physics;
    std::mt19937 jitterRng;
};

App::App(Options options) : opt_(std::move(options)), b_(std::make_unique<Backends>()) {}

App::~App() {
    // Systems unregister from the engine; then components release services before the backends go.
    b_->physics.reset();
    engine_.reset();
    b_.reset();
}

bool App::createServices() {
    if (!opt_.settingsFile.empty()) {
        try {
            settings_.loadFile(opt_.settingsFile);
        } catch (const SettingsError& e) {
            std::cerr << "zantiro: " << e.what() << "\n";
            return false;
        }
    }
    b_->storage = std::make_unique<DesktopStoragePaths>(opt_.dataDir, settings_.getString("storageRoot"));
    const std::filesystem::path data = b_->storage->dataFolder();
    b_->prefs = std::make_unique<SqlitePreferenceStore>(data / "prefs.db");
    b_->notifications = std::make_unique<DesktopNotificationService>(data);
    b_->analytics = std::make_unique<FileAnalyticsService>(data);
    b_->http = std::make_unique<CurlHttpClient>();

    if (!opt_.headless) {
        auto sdl = std::make_unique<SdlMixer>();
        if (sdl->open()) {
            b_->mixer = std::move(sdl);
        } else {
            Log::warning("no sound card (" + sdl->error() + "); playing silently on the headless mixer");
        }
    }
    if (!b_->mixer) b_->mixer = std::make_unique<HeadlessMixer>();

    engine_ = std::make_unique<Engine>(gameRegistry(), ZANTIRO_ASSET_DIR);
    Services& s = engine_->services();
    s.prefs = b_->prefs.get();
    s.mixer = b_->mixer.get();
    s.http = b_->http.get();
    s.settings = &settings_;
    s.notifications = b_->notifications.get();
    s.analytics = b_->analytics.get();
    s.storage = b_->storage.get();

    Random::seed(opt_.seed);
    b_->jitterRng.seed(static_cast<unsigned>(opt_.seed));
    if (b_->mixer->isHeadless()) {
        b_->mixerClock = std::make_unique<MixerClock>(*b_->mixer, *engine_);
        engine_->addSystem(b_->mixerClock.get());
    }
    engine_->addSystem(b_->http.get());
    b_->physics = std::make_unique<PhysicsWorld>(*engine_);
    engine_->addSystem(b_->physics.get());
    return true;
}

double App::nextFrameSeconds() {
    if (opt_.jitterMaxMs > 0) {
        std::uniform_int_distribution<int> d(opt_.jitterMinMs, opt_.jitterMaxMs);
        return d(b_->jitterRng) / 1000.0;
    }
    int fps = engine_->targetFrameRate > 0 ? engine_->targetFrameRate : 60;
    return 1.0 / fps;
}

void App::frameHooks() {
    if (engine_->activeSceneName() != lastScene_) {
        lastScene_ = engine_->activeSceneName();
        Log::event({{"event", "scene_loaded"}, {"scene", lastScene_}});
        if (lastScene_ == "Main") mainSceneFrame_ = engine_->frameCount();
    }
    // --level/--type start that run once the main scene's managers have started.
    if (!launched_ && opt_.level > 0 && mainSceneFrame_ >= 0 && engine_->frameCount() > mainSceneFrame_) {
        launched_ = true;
        GameManager* gm = GameManager::Instance();
        ScoreManager* sm = ScoreManager::Instance();
        if (gm && sm) {
            engine_->services().prefs->SetInt("LevelNumber", opt_.level);
            sm->TypeOfLevel = opt_.type > 0 ? opt_.type : 2;
            sm->Reset();
            gm->StartGame();
        }
    }
    if (opt_.quitAfter > 0 && engine_->time() >= opt_.quitAfter) engine_->Quit();
}

int App::run() {
    Log::setVerbose(opt_.verbose);
    Log::setEventSink(opt_.logJson);
    if (!createServices()) return 2;
    try {
        engine_->LoadScene("Loading");
    } catch (const std::exception& e) {
        std::cerr << "zantiro: " << e.what() << "\n";
        return 1;
    }
    auto wallStart = std::chrono::steady_clock::now();
    double simulated = 0;
    while (!engine_->quitRequested()) {
        const double dt = nextFrameSeconds();
        engine_->Frame(static_cast<float>(dt));
        simulated += dt;
        frameHooks();
        if (engine_->hasPendingLoads()) {
            // A simulated clock would race through the loading screen while the file is read.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (opt_.speed > 0) {
            auto due = wallStart + std::chrono::duration<double>(simulated / opt_.speed);
            std::this_thread::sleep_until(due);
        }
    }
    return 0;
}

}  // namespace zantiro

/*
 * Builds the engine, points its services at in-memory ones owned by the fixture, and adds platform
 * systems only when a test first asks for them. The services are held as plain pointers, so the
 * fixture must keep what they point at alive for as long as the engine uses it. Each frame
 * advances the mixer and then the engine.
 */
#include "support/GameFixture.h"

#include "app/GameComponents.h"
#include "app/Tapper.h"
#include "core/GameManager.h"
#include "platform/files/desktop/DesktopStoragePaths.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace zantiro::test {

GameWorld::GameWorld() {
    engine_ = std::make_unique<Engine>(gameRegistry(), ZANTIRO_SOURCE_DIR "/assets");
    Services& s = engine_->services();
    s.prefs = &prefs_;
    s.mixer = &mixer_;
    s.settings = &settings_;
    s.notifications = &notifications_;
    s.analytics = &analytics_;
    s.gameServices = &gameServices_;
    s.permissions = &permissions_;
    s.share = &share_;
    ads_[0] = std::make_unique<MemoryAdService>(*engine_, AdServiceBase::Options{AdBehaviour::Available, 3, false});
    ads_[1] = std::make_unique<MemoryAdService>(*engine_, AdServiceBase::Options{AdBehaviour::Available, 3, true});
    s.ads[0] = ads_[0].get();
    s.ads[1] = ads_[1].get();
    // Static, so a value left by an earlier world would otherwise carry over.
    GameManager::isRestart = false;
}

// Takes things apart in order of dependency: the ads and physics go while the engine they refer to
// is alive, and the tapper goes before the interface it taps. The input and HTTP client are only
// detached here; as members they are freed after engine_.reset().
GameWorld::~GameWorld() {
    engine_->services().ads[0] = engine_->services().ads[1] = nullptr;
    ads_[0].reset();
    ads_[1].reset();
    physics_.reset();
    if (render_) engine_->removeSystem(render_.get());
    render_.reset();
    if (http_) engine_->removeSystem(http_.get());
    tapper_.reset();
    if (ui_) engine_->removeSystem(ui_.get());
    ui_.reset();
    if (input_) engine_->removeSystem(input_.get());
    engine_.reset();  // requests still in flight go with their owners, before the client
}

PhysicsWorld& GameWorld::physics() {
    if (!physics_) physics_ = std::make_unique<PhysicsWorld>(*engine_);
    return *physics_;
}

RenderSystem& GameWorld::render() {
    if (!render_) {
        render_ = std::make_unique<RenderSystem>(*engine_, nullptr);
        engine_->addSystem(render_.get());
    }
    return *render_;
}

ScriptedInput& GameWorld::input() {
    if (!input_) {
        input_ = std::make_unique<ScriptedInput>();
        engine_->addSystem(input_.get());
        engine_->services().input = input_.get();
    }
    return *input_;
}

UiSystem& GameWorld::ui() {
    if (!ui_) {
        // Adds the input system first, so that it is polled before the interface in a frame.
        input();
        ui_ = std::make_unique<UiSystem>(*engine_, nullptr, false);
        engine_->addSystem(ui_.get());
    }
    return *ui_;
}

Tapper& GameWorld::tapper() {
    if (!tapper_) tapper_ = std::make_unique<Tapper>(*engine_, input().state(), ui(), "test");
    return *tapper_;
}

CurlHttpClient& GameWorld::http() {
    if (!http_) {
        http_ = std::make_unique<CurlHttpClient>();
        engine_->addSystem(http_.get());
        engine_->services().http = http_.get();
    }
    return *http_;
}

MemoryCalendar& GameWorld::calendar(long long seconds) {
    calendar_.now = seconds;
    engine_->services().calendar = &calendar_;
    return calendar_;
}

void GameWorld::setDataFolder(const std::filesystem::path& dir) {
    // A second call frees the earlier paths object, so nothing may still hold a pointer to it.
    storage_ = std::make_unique<DesktopStoragePaths>(dir);
    engine_->services().storage = storage_.get();
}

void GameWorld::loadScene(const std::string& name) {
    engine_->LoadScene(name);
}

void GameWorld::loadSceneJson(const nlohmann::json& scene) { engine_->loadSceneFromJson(scene); }

void GameWorld::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        mixer_.advance(dt);
        engine_->Frame(dt);
    }
}

void GameWorld::run(float seconds, float dt) {
    // Rounds to the nearest whole frame: 0.25 s at 1/60 gives 15, and less than half a frame gives
    // none.
    int frames = static_cast<int>(seconds / dt + 0.5f);
    step(frames, dt);
}

}  // namespace zantiro::test

#include "support/GameFixture.h"

#include "app/GameComponents.h"
#include "core/GameManager.h"

namespace zantiro::test {

GameWorld::GameWorld() {
    engine_ = std::make_unique<Engine>(gameRegistry(), ZANTIRO_SOURCE_DIR "/assets");
    Services& s = engine_->services();
    s.prefs = &prefs_;
    s.mixer = &mixer_;
    s.settings = &settings_;
    s.notifications = &notifications_;
    s.analytics = &analytics_;
    GameManager::isRestart = false;
}

GameWorld::~GameWorld() { engine_.reset(); }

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
    int frames = static_cast<int>(seconds / dt + 0.5f);
    step(frames, dt);
}

}  // namespace zantiro::test

// A headless game world for tests: an engine with the game's component registry, the memory
// preference store, the headless mixer and default settings. Time moves only by step().
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/audio/headless/HeadlessMixer.h"
#include "platform/engine/Engine.h"
#include "platform/files/Settings.h"
#include "platform/prefs/memory/MemoryPreferenceStore.h"
#include "platform/services/memory/MemoryCalendar.h"
#include "platform/services/memory/MemoryAdService.h"
#include "platform/services/memory/MemoryAnalyticsService.h"
#include "platform/services/memory/MemoryGameServices.h"
#include "platform/services/memory/MemoryNotificationService.h"
#include "platform/services/memory/MemoryPermissionService.h"
#include "platform/services/memory/MemoryShareService.h"

namespace zantiro {
class CurlHttpClient;
class DesktopStoragePaths;
class PhysicsWorld;
class RenderSystem;
class ScriptedInput;
class Tapper;
class UiSystem;
}  // namespace zantiro

namespace zantiro::test {

class GameWorld {
public:
    GameWorld();
    ~GameWorld();

    Engine& engine() { return *engine_; }
    MemoryPreferenceStore& prefs() { return prefs_; }
    HeadlessMixer& mixer() { return mixer_; }
    Settings& settings() { return settings_; }
    MemoryNotificationService& notifications() { return notifications_; }
    MemoryAnalyticsService& analytics() { return analytics_; }
    // The two rewarded-video services (0 primary, 1 secondary: loads on demand), 3 s videos.
    MemoryAdService& ads(int i) { return *ads_[i]; }
    MemoryGameServices& gameServices() { return gameServices_; }
    MemoryPermissionService& permissions() { return permissions_; }
    MemoryShareService& share() { return share_; }
    // Gives the world a calendar saying `seconds` (since the epoch); without it none is set.
    MemoryCalendar& calendar(long long seconds);
    // Platform systems a test opts into: made on first use, gone before the engine. (Forward
    // declared: the physics and render headers do not mix in one file.)
    PhysicsWorld& physics();
    RenderSystem& render();  // visibility events, no renderer (headless)
    // A scripted finger and keys as services().input, polled first in the frame.
    ScriptedInput& input();
    // The interface toolkit (layout and clicks, no fonts) after the scripted input, and taps
    // through it as a person makes them (logged "by":"test").
    UiSystem& ui();
    Tapper& tapper();
    // The curl HTTP client as services().http, pumped by the frame loop; gone after the engine.
    CurlHttpClient& http();
    // services().storage with this data folder (the song cache).
    void setDataFolder(const std::filesystem::path& dir);

    // Loads a scene file from assets/scenes by name, or a scene given as data.
    void loadScene(const std::string& name);
    void loadSceneJson(const nlohmann::json& scene);
    // Runs `frames` frames of `dt` seconds each.
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    // Runs frames until `seconds` of real time have passed.
    void run(float seconds, float dt = 1.0f / 60.0f);

private:
    Settings settings_;
    MemoryPreferenceStore prefs_;
    HeadlessMixer mixer_;
    MemoryNotificationService notifications_;
    MemoryAnalyticsService analytics_;
    MemoryGameServices gameServices_;
    MemoryPermissionService permissions_;
    MemoryShareService share_;
    MemoryCalendar calendar_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<MemoryAdService> ads_[2];
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<ScriptedInput> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Tapper> tapper_;
    std::unique_ptr<CurlHttpClient> http_;
    std::unique_ptr<DesktopStoragePaths> storage_;
};

}  // namespace zantiro::test

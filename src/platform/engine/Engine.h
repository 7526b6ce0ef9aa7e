// The engine: owns every scene object, runs the frame loop, loads scenes, keeps time.
//
// Frame(realDt), in this order:
//   1. systems' advanceClock (the frame's real time), then pollInput
//   2. fixed steps while the scaled accumulator allows (0.02 s each): FixedUpdate on every
//      component, then systems' physicsStep (integration and contact callbacks)
//   3. Start for components that have not started, then Update
//   4. routines and delayed calls that are due (game-time waits use scaled time)
//   5. LateUpdate
//   6. systems' visibility, then render
//   7. EndOfFrame routines
//   8. deferred destruction (OnDisable, OnDestroy, Refs expire), then a pending scene load
// Objects created during a frame get Awake/OnEnable at once and Start before their first Update.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Services.h"
#include "platform/engine/Template.h"

namespace zantiro {

// Progress of a background scene load.
class SceneLoadOperation {
public:
    bool isDone() const { return done_.load(); }
    float progress() const { return progress_.load(); }
    const std::string& error() const { return error_; }  // non-empty when the load failed

private:
    friend class Engine;
    std::atomic<bool> done_{false};
    std::atomic<float> progress_{0};
    std::string error_;
};

class Engine {
public:
    // `assetDir` holds scenes/<Name>.json. The registry must outlive the engine.
    Engine(const ComponentRegistry& registry, std::filesystem::path assetDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's game (set by the constructor; tests make their own).
    static Engine& current();
    static Engine* currentOrNull();

    Services& services() { return services_; }
    const ComponentRegistry& registry() const { return registry_; }
    const std::filesystem::path& assetDir() const { return assetDir_; }
    void addSystem(EngineSystem* system);  // not owned; driven in registration order
    void removeSystem(EngineSystem* system);

    // ---- objects
    SceneObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // Builds the template's object tree; fields that name objects resolve first inside the new
    // tree, then from the scene root. Throws SceneError on bad template data.
    SceneObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
    SceneObject* Instantiate(const Template& t, Transform* parent = nullptr);
    // Deferred to the end of the frame (or after `delaySeconds` of game time); children go too.
    void Destroy(SceneObject* obj, float delaySeconds = 0);
    void DestroyImmediate(SceneObject* obj);
    // Find by name among active objects ("a/b/c" walks children from a root object).
    SceneObject* Find(const std::string& nameOrPath) const;
    // Like Find, but also sees inactive objects (scene references use this).
    SceneObject* FindIncludingInactive(const std::string& nameOrPath) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (SceneObject* o : objects())
            if (includeInactive || o->activeInHierarchy())
                if (auto* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    // Every component of type T on live objects, creation order (active ones unless asked).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (SceneObject* o : objects())
            if (!o->destroyed() && (includeInactive || o->activeInHierarchy()))
                if (auto* c = o->GetComponent<T>()) out.push_back(c);
        return out;
    }
    std::vector<SceneObject*> objects() const;  // every live object, creation order
    std::vector<SceneObject*> rootObjects() const;

    // ---- scenes
    // Loads at the end of the current frame (immediately when no frame is running): every object
    // not marked to survive is destroyed, then the scene's objects are created.
    void LoadScene(const std::string& name);
    // Reads and parses in the background; the objects are created on the main thread at the end
    // of a later frame, then isDone() turns true.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name);
    // Loads a scene from data at once (tests). Throws SceneError on bad data.
    void loadSceneFromJson(const nlohmann::json& scene);
    const std::string& activeSceneName() const { return activeScene_; }
    bool hasPendingLoads() const;  // a background scene load has not been activated yet
    Template findTemplate(const std::string& key) const;  // of the active scene; invalid when absent
    // The message of the last failed LoadScene/LoadSceneAsync activation (empty after a good one).
    // A file that fails to load is logged and leaves the running scene as it was.
    const std::string& lastSceneError() const;

    // Layer names of the scene files map to indices (built-in names first, new names from 8 on).
    int layerFromName(const std::string& name);  // -1 when all 32 are taken
    std::string layerName(int layer) const;

    // ---- frame loop and time
    void Frame(float realDeltaSeconds);
    double time() const { return time_; }  // seconds: double, so minutes of play keep microseconds
    float deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    // Game time the physics has simulated up to: inside FixedUpdate, the start of the running
    // step (the frame's time() runs ahead of it by the time the steps have not covered yet).
    double fixedTime() const { return fixedTime_; }
    // Game time not yet covered by fixed steps (0..fixedDeltaTime). Which frames run how many
    // steps follows from it: a replayed run starts from the recorded run's value.
    double fixedStepCarry() const;
    void setFixedStepCarry(double seconds);
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    long long frameCount() const { return frameCount_; }
    int targetFrameRate = -1;
    int screenWidth = 1280, screenHeight = 720;  // pixels; the window backend keeps them current

    void ApplicationPause(bool paused);  // OnApplicationPause on every active component
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // ---- internals used by Component and SceneObject
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    SceneObject* instantiateImpl(const Template& t, Transform* parent, const Vec3* position, const Quat* rotation);

    const ComponentRegistry& registry_;
    std::filesystem::path assetDir_;
    Services services_;
    std::string activeScene_;
    double time_ = 0, unscaledTime_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f, timeScale_ = 1;
    double fixedTime_ = 0;
    long long frameCount_ = 0;
    bool quitRequested_ = false;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zantiro

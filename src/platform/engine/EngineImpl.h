// Engine internals shared by the engine's own .cpp files: object storage, the ordered component
// list the frame loop walks, lifecycle dispatch, deferred destruction and scene tables.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Scheduler.h"

namespace zantiro {

struct Engine::Impl {
    using TemplateTable = std::map<std::string, Template>;

    explicit Impl(Engine& e) : engine(e), scheduler(e), rng(0x5eedull) {}
    ~Impl();

    Engine& engine;
    Scheduler scheduler;
    std::mt19937_64 rng;
    uint64_t rngSeed = 0x5eedull;  // the last seed given, for Random::restart

    // Live objects in creation order. Destroyed ones wait in the graveyard until no callback can
    // still be running on them (the end of the frame).
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::vector<std::unique_ptr<SceneObject>> graveyard;

    // Components in (executionOrder, serial) order. Additions wait in `pending` and removals are
    // flagged, both applied by syncOrder() between phases, so no list is changed while walked.
    std::vector<Component*> order, pending, needStart;
    bool orderHasRemoved = false, resort = false;

    std::vector<EngineSystem*> systems;
    unsigned long long objectSerial = 0, componentSerial = 0;

    std::vector<Ref<SceneObject>> pendingDestroy;
    struct DelayedDestroy {
        double due;
        Ref<SceneObject> obj;
    };
    std::vector<DelayedDestroy> delayedDestroy;

    std::shared_ptr<const TemplateTable> templates = std::make_shared<TemplateTable>();
    std::map<std::string, std::shared_ptr<const TemplateTable>> sceneTemplates;  // kept for survivors

    std::optional<std::string> pendingLoad;
    struct AsyncLoad {
        std::shared_ptr<SceneLoadOperation> op;
        std::string name;
        long long requestFrame = 0;
        std::thread worker;
        std::atomic<bool> ready{false};
        nlohmann::json data;
        std::string error;
    };
    std::vector<std::unique_ptr<AsyncLoad>> asyncLoads;
    std::string lastSceneError;

    std::map<std::string, int> layers{{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2},
                                      {"Water", 4}, {"UI", 5}};

    bool inFrame = false;
    double accumulator = 0;

    // ---- objects and lifecycle
    SceneObject* createObject(const std::string& name, Transform* parent, bool building);
    void registerComponent(Component& c);
    void onActivated(SceneObject& o);    // became active in the hierarchy
    void onDeactivated(SceneObject& o);  // stopped being active in the hierarchy
    // Awake on every component of `objs` that is active, in execution order, then OnEnable.
    void awakeBatch(const std::vector<SceneObject*>& objs);
    void destroyNow(SceneObject* root);
    void processDestroys();
    void syncOrder();
    void runStarts();
    void freeGraveyard();
    static bool before(const Component* a, const Component* b);

    // ---- scenes
    std::filesystem::path scenePath(const std::string& name) const;
    static nlohmann::json readSceneFile(const std::filesystem::path& path, const std::string& name);
    void loadScene(const nlohmann::json& scene, const std::string& requestedName);
    bool loadSceneLogged(const std::string& name, const nlohmann::json* data, std::string* error);
    std::vector<SceneObject*> liveRoots() const;
};

}  // namespace zantiro

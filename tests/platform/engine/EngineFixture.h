// Shared fixture for the engine tests: a registry with recording components and a fresh engine.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"

namespace zantiro::test {

// Every Probe appends "<id>.<Callback>" here.
inline std::vector<std::string>& calls() {
    // One list for the whole test program, which outlives each test, so SetUp clears it.
    static std::vector<std::string> v;
    return v;
}

class Probe : public Component {
public:
    Probe() = default;
    explicit Probe(std::string id_) : id(std::move(id_)) {}
    std::string id = "?";
    // Turning this off keeps the per-frame callbacks out of the log, while Update and FixedUpdate
    // are still counted.
    bool logUpdates = true;
    void Awake() override { rec("Awake"); }
    void OnEnable() override { rec("OnEnable"); }
    void Start() override { rec("Start"); }
    void Update() override {
        ++updates;
        if (logUpdates) rec("Update");
    }
    void LateUpdate() override {
        if (logUpdates) rec("LateUpdate");
    }
    void FixedUpdate() override {
        ++fixedUpdates;
        if (logUpdates) rec("FixedUpdate");
    }
    void OnDisable() override { rec("OnDisable"); }
    void OnDestroy() override { rec("OnDestroy"); }
    int updates = 0, fixedUpdates = 0;

private:
    void rec(const char* what) { calls().push_back(id + "." + what); }
};

// Calls filtered to one callback name, e.g. only("Awake") -> {"a.Awake", "b.Awake"}.
inline std::vector<std::string> only(const std::string& callback) {
    std::vector<std::string> out;
    // The dot before the name must match too: "a.LateUpdate" ends in "Update", but the character
    // before that is an "e", so only("Update") leaves it out.
    for (auto& c : calls())
        if (c.size() > callback.size() && c.compare(c.size() - callback.size(), callback.size(), callback) == 0 &&
            c[c.size() - callback.size() - 1] == '.')
            out.push_back(c);
    return out;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls().clear();
        // The process id and test name keep test programs running at the same time out of each
        // other's folders.
        assets = std::filesystem::temp_directory_path() /
                 ("zantiro-engine-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets / "scenes");
        // Lets a scene file set a probe's id by the key "id". Types are registered before the
        // engine is built.
        registry.add<Probe>("Probe").field("id", &Probe::id);
        registerMore();
        engine = std::make_unique<Engine>(registry, assets);
    }
    void TearDown() override {
        // The engine goes before the folder it was given. The error code keeps a failed removal
        // from throwing.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
    // Hook for derived fixtures to register their own component types; SetUp calls it before the
    // engine exists.
    virtual void registerMore() {}

    // The id names both the object and its probe. On an active object, Awake and OnEnable are
    // already logged when this returns.
    Probe* probe(const std::string& id, Transform* parent = nullptr) {
        SceneObject* o = engine->CreateObject(id, parent);
        return o->AddComponent<Probe>(id);
    }
    void writeScene(const std::string& name, const std::string& text) {
        std::ofstream(assets / "scenes" / (name + ".json")) << text;
    }
    // The default step of 0.125 is exact in binary, so sums such as 3 x 0.125 = 0.375 carry no
    // rounding error.
    void frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }

    std::filesystem::path assets;
    ComponentRegistry registry;
    std::unique_ptr<Engine> engine;
};

}  // namespace zantiro::test

// Builds object trees from scene definitions (scene files and templates), setting component
// fields through the registry. References are resolved after the whole tree exists. Every error
// names the scene, the object path, the component and the field. Internal to the engine.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/EngineImpl.h"

namespace zantiro {

class SceneLoader : public FieldContext {
public:
    SceneLoader(Engine::Impl& impl, std::string scene,
                std::vector<std::shared_ptr<const Engine::Impl::TemplateTable>> templates);

    // Builds one object definition (and its children) under `parent`; objects stay in building
    // mode (no callbacks) until the engine's Awake pass.
    SceneObject* buildObject(const nlohmann::json& def, Transform* parent, const std::string& defaultName);
    // Builds a template's tree; its references resolve inside the new tree first.
    SceneObject* buildTemplate(const Template& t, Transform* parent);
    // Where references that are not inside an instance are looked up (the scene's roots).
    void setSearchRoots(std::vector<SceneObject*> roots) { searchRoots_ = std::move(roots); }
    void resolve();  // runs the deferred reference assignments
    void discard();  // removes every object built so far (they never had a callback)
    const std::vector<SceneObject*>& created() const { return created_; }
    void forget(size_t fromIndex) { created_.resize(fromIndex); }

    [[noreturn]] void fail(const std::string& why) const override;
    void defer(std::function<void()> fn) override;
    SceneObject* resolvePath(const std::string& path) const override;
    Template templateNamed(const std::string& key) const override;
    SceneObject& self() const override { return *where_.self; }

    // "scene Main: template Tile: object Canvas/Progress: component Label: field "text": "
    std::string prefix() const;
    void setField(std::string field) { where_.field = std::move(field); }

private:
    struct Where {
        std::string templateKey, object, component, field;
        SceneObject* self = nullptr;
        SceneObject* instanceRoot = nullptr;
    };

    Engine::Impl& impl_;
    std::string scene_;
    std::vector<std::shared_ptr<const Engine::Impl::TemplateTable>> templates_;
    std::vector<SceneObject*> searchRoots_;
    std::vector<SceneObject*> created_;
    std::vector<std::pair<Where, std::function<void()>>> deferred_;
    Where where_;
};

}  // namespace zantiro

// A scene object: name, tag, layer, active flag, a Transform and its components.
// Objects are owned by the engine (their scene); everyone else holds a Ref<SceneObject>.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace zantiro {

class Component;
class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }
    const std::string& layerName() const { return layerName_; }
    void setLayerName(std::string n) { layerName_ = std::move(n); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Active flag. Deactivating calls OnDisable on every enabled component of this object and of
    // its active children; activating calls OnEnable (and Awake/Start the first time).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Survives scene loads (kept across LoadScene, children included).
    void DontDestroyOnLoad();
    bool survivesLoad() const;

    bool destroyed() const { return destroyRequested_; }

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    void addComponent(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first over this object and its children; `includeInactive` as in the usual engines.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (auto* t = ch->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return *engine_; }
    const Lifetime& lifetime() const { return lifetime_; }
    Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

    // Engine internals.
    void markDestroyRequested() { destroyRequested_ = true; }
    void setSurvivesLoad(bool s) { survives_ = s; }
    void expireLifetime() { lifetime_.expire(); }
    unsigned long long serial() const { return serial_; }
    bool building = false;  // being built by the scene loader: components wait for its Awake pass
    bool removed = false;   // destroyed for good: no callbacks, memory freed at a safe point

private:
    friend class Transform;
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().template collect<T>(out, includeInactive);
    }
    void propagateActive(bool wasActiveInHierarchy);

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::string layerName_ = "Default";
    bool activeSelf_ = true;
    bool survives_ = false;
    bool destroyRequested_ = false;
    bool activeInHierarchy_ = true;  // kept current by propagateActive (hot in the frame loop)
    unsigned long long serial_ = 0;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    Lifetime lifetime_;
};

}  // namespace zantiro

/*
 * Keeps an object's active state in step with its ancestors and takes ownership of its components.
 * SetActive changes the object's own flag, and propagateActive combines it with the parent's
 * state, notifies the engine of a change and carries it down the tree.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/Log.h"

namespace zantiro {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), serial_(++engine.impl().objectSerial) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const { return activeInHierarchy_; }

void SceneObject::SetActive(bool active) {
    if (active == activeSelf_ || removed) return;
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    propagateActive(was);
}

void SceneObject::propagateActive(bool wasActiveInHierarchy) {
    Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    activeInHierarchy_ = now;
    // A child's state depends on this flag alone from above, so if it did not change the subtree
    // needs no visit.
    if (now == wasActiveInHierarchy) return;
    if (now) engine_->impl().onActivated(*this);
    else engine_->impl().onDeactivated(*this);
    // Callbacks may reparent or destroy children: walk a copy and re-derive each child's state.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* ch : kids) {
        SceneObject& c = ch->gameObject();
        // Skips children that a callback destroyed or moved elsewhere.
        if (c.removed || ch->parent() != &transform_) continue;
        c.propagateActive(c.activeInHierarchy_);
    }
}

void SceneObject::DontDestroyOnLoad() { survives_ = true; }

// The mark on any ancestor is enough, so a whole subtree survives with its root.
bool SceneObject::survivesLoad() const {
    for (const SceneObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
        if (o->survives_) return true;
    return false;
}

void SceneObject::addComponent(std::unique_ptr<Component> c) {
    if (!c) return;
    Component* raw = c.get();
    // Attached before registration, so the engine receives a component that already has its owner.
    raw->attach(*this);
    components_.push_back(std::move(c));
    if (removed) {  // a destroyed object takes no new behaviour
        raw->removed = true;
        return;
    }
    engine_->impl().registerComponent(*raw);
}

}  // namespace zantiro

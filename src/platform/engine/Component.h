// Component: a behaviour attached to a scene object, with the engine's callbacks.
//
// Call order for one object: Awake (when created active, or first activated), OnEnable, then Start
// before its first Update. Each frame: FixedUpdate per physics step, Update, LateUpdate.
// Components run in ascending `executionOrder` (ties keep creation order), so "the interface
// manager starts before the game manager" is a value in the scene data.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Collider;
struct Collision;
class Engine;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*contact*/) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform(); }
    Engine& engine() const { return owner_->engine(); }
    const std::string& name() const { return owner_->name(); }
    const std::string& tag() const { return owner_->tag(); }
    bool CompareTag(const std::string& t) const { return owner_->CompareTag(t); }
    template <class T>
    T* GetComponent() const { return owner_->GetComponent<T>(); }

    // `enabled` toggles this component alone; callbacks run only while enabled and the object is
    // active in the hierarchy.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;

    int executionOrder() const { return executionOrder_; }
    void setExecutionOrder(int order);

    // Timed routines. They stop when this component's object is deactivated or destroyed.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Delayed calls by method (game time: they freeze while the time scale is 0), cancelled when
    // the object is destroyed. `Invoke(&UIManager::ResumeGame, 0.2f)`.
    template <class C>
    void Invoke(void (C::*method)(), float seconds) {
        C* self = dynamic_cast<C*>(this);
        scheduleInvoke(methodKey(method), [self, method] { (self->*method)(); }, seconds);
    }
    template <class C>
    void CancelInvoke(void (C::*method)()) { cancelInvoke(methodKey(method)); }
    void CancelInvoke() { cancelInvoke({}); }
    template <class C>
    bool IsInvoking(void (C::*method)()) const { return isInvoking(methodKey(method)); }

    const Lifetime& lifetime() const { return lifetime_; }

    // Engine internals.
    void attach(SceneObject& owner) { owner_ = &owner; }
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  // OnEnable has run and OnDisable has not
    void expireLifetime() { lifetime_.expire(); }
    unsigned long long serial = 0;
    bool removed = false;                          // its object is gone: no more callbacks
    std::vector<unsigned long long> routineIds;    // live routines (the scheduler keeps the slots)
    std::vector<unsigned long long> invokeIds;     // pending delayed calls

private:
    template <class M>
    static std::string methodKey(M method) {
        std::string k(sizeof(M), '\0');
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    void scheduleInvoke(std::string key, std::function<void()> fn, float seconds);
    void cancelInvoke(const std::string& key);  // empty key: every delayed call of this component
    bool isInvoking(const std::string& key) const;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    int executionOrder_ = 0;
    Lifetime lifetime_;
};

}  // namespace zantiro

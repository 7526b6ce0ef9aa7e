/*
 * Connects a component to its engine: enable changes become OnEnable and OnDisable calls, and
 * routines and delayed calls go to the shared scheduler with this component as their owner.
 * Without an owner nothing reaches the scheduler, and new work is also refused once the object is
 * removed.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/Log.h"

namespace zantiro {

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // The flag is stored regardless; if the object is inactive or still being built, OnEnable
    // follows later, on activation or in awakeBatch.
    if (!owner_ || removed || owner_->building || !awoken || !owner_->activeInHierarchy()) return;
    if (e && !enableNotified) {
        enableNotified = true;
        OnEnable();
    } else if (!e && enableNotified) {
        enableNotified = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && !removed && owner_->activeInHierarchy(); }

void Component::setExecutionOrder(int order) {
    if (order == executionOrder_) return;
    executionOrder_ = order;
    // Only flags the change: syncOrder sorts later, so a running callback loop keeps its order.
    if (owner_) engine().impl().resort = true;
}

RoutineId Component::StartRoutine(Routine r) {
    if (!owner_ || removed || !owner_->activeInHierarchy()) {
        // As in the usual engines: an inactive or destroyed object cannot run routines.
        Log::warning("StartRoutine on inactive or destroyed object '" + (owner_ ? owner_->name() : std::string("?")) +
                     "' ignored");
        return 0;  // `r` frees the coroutine
    }
    return engine().impl().scheduler.start(*this, std::move(r));
}

void Component::StopRoutine(RoutineId id) {
    if (owner_) engine().impl().scheduler.stop(*this, id);
}

void Component::StopAllRoutines() {
    if (owner_) engine().impl().scheduler.stopAll(*this);
}

void Component::scheduleInvoke(std::string key, std::function<void()> fn, float seconds) {
    // Unlike StartRoutine, this accepts an inactive object.
    if (!owner_ || removed) return;
    engine().impl().scheduler.invoke(*this, std::move(key), std::move(fn), seconds);
}

void Component::cancelInvoke(const std::string& key) {
    if (owner_) engine().impl().scheduler.cancelInvoke(*this, key);
}

bool Component::isInvoking(const std::string& key) const {
    return owner_ && engine().impl().scheduler.isInvoking(*this, key);
}

}  // namespace zantiro

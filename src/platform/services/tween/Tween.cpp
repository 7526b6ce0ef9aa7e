/*
 * Forwards each option to the tween's entry, looked up by id on every call because entries move as
 * the Tweener's list changes. A failed lookup skips the change but still returns the handle, so
 * chains go on.
 */
#include "platform/services/tween/Tween.h"

#include "platform/services/tween/Tweener.h"

namespace zantiro {

Tween::Tween(Tweener& owner, unsigned long long id) : owner_(&owner), id_(id) {}

Tween& Tween::delay(float seconds) {
    // Update() subtracts the delay from the elapsed time, so changing it on a running tween shifts
    // its progress.
    if (Tweener* t = owner_.get())
        if (auto* e = t->find(id_)) e->delaySeconds = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::ease(Ease curve) {
    if (Tweener* t = owner_.get())
        if (auto* e = t->find(id_)) e->curve = curve;
    return *this;
}

Tween& Tween::from(Vec3 start) {
    if (Tweener* t = owner_.get())
        if (auto* e = t->find(id_); e && !e->begun) {
            e->from = start;
            e->hasFrom = true;
        }
    return *this;
}

Tween& Tween::realTime(bool on) {
    if (Tweener* t = owner_.get())
        if (auto* e = t->find(id_)) e->realTime = on;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (Tweener* t = owner_.get())
        if (auto* e = t->find(id_)) e->onComplete = std::move(fn);
    return *this;
}

void Tween::cancel() {
    // Only marks the entry; Update() removes it later, so cancelling never disturbs a walk over
    // the list.
    if (Tweener* t = owner_.get())
        if (auto* e = t->find(id_)) e->done = true;
}

bool Tween::active() const {
    Tweener* t = owner_.get();
    return t && t->find(id_) != nullptr;
}

}  // namespace zantiro

/*
 * Shakes the registered camera object around a stored rest position, from a static call that needs
 * no reference to it. Update measures the real time between frames, and the routine counts its
 * duration down with that.
 */
#include "player/CameraShake.h"

#include "platform/engine/Time.h"
#include "player/Effects.h"

namespace zantiro {

void CameraShake::Update() {
    const float now = Time::unscaledTime();
    _fakeDelta = now - _timeAtLastFrame;
    _timeAtCurrentFrame = _timeAtLastFrame = now;
}

void CameraShake::Shake(float duration, float amount) {
    // Does nothing when no shake component is registered.
    CameraShake* self = instance_.get();
    if (!self) return;
    _originalPos = self->transform().localPosition();
    // Stopped first, or two routines would move the same transform and the older would end the
    // newer one's shake early.
    self->StopAllRoutines();
    self->StartRoutine(self->shakeRoutine(duration, amount));
}

Routine CameraShake::shakeRoutine(float duration, float amount) {
    float remaining = duration;
    for (;;) {
        if (remaining > 0) {
            transform().setLocalPosition(_originalPos + effects::insideUnitSphere() * amount);
            remaining -= _fakeDelta;
            co_await NextFrame{};
        } else {
            transform().setLocalPosition(_originalPos);
            co_return;
        }
    }
}

}  // namespace zantiro

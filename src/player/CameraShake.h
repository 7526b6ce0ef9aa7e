// Screen shake with a static entry point (the crash calls Shake(0.25, 4)). It counts real time,
// so a shake runs its full length while the game is frozen; a new shake replaces a running one
// and takes the current, possibly shaken, local position as its rest position.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class CameraShake : public Component {
public:
    static CameraShake* instance() { return instance_.get(); }

    void Awake() override { instance_ = Ref<CameraShake>(this); }
    void Update() override;

    static void Shake(float duration, float amount);

    float fakeDelta() const { return _fakeDelta; }

private:
    Routine shakeRoutine(float duration, float amount);

    static inline Ref<CameraShake> instance_;
    static inline Vec3 _originalPos{};
    float _timeAtCurrentFrame = 0;
    float _timeAtLastFrame = 0;
    float _fakeDelta = 0;
};

}  // namespace zantiro

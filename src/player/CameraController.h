// The follow camera: it keeps its start offset to the followed object forward and up but stays
// centred sideways, and only while a run is being played (so a crash's shake is not overwritten).
// Its children 0, 1, 2 are the win, wind and shield effects; two side effects take the colour
// of the current vehicle.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class CameraController : public Component {
public:
    Ref<SceneObject> playerTransform;  // the followed object (the visible vehicle, or the finish)
    float shakeDuration = 0.1f;
    float shakeAmount = 0.2f;
    float decreaseFactor = 0.3f;
    Vec3 originalPos{};
    Ref<SceneObject> WindParticle;    // child 1 once started
    Ref<SceneObject> ShieldParticle;  // child 2 once started
    Ref<SceneObject> SideParticle, SideParticle1;

    void Start() override;
    void LateUpdate() override;

    void ChangeColor(int n);  // 1..3; any other number changes nothing
    void ShowShieldParticle();
    void HideShieldParticle();
    void ShowParticle();  // the win effect
    void HideWinParticle();
    void ShakeCamera();
    Routine Shake();

    Vec3 followOffset() const { return originalDistance; }
    SceneObject* winParticle() const { return WinParticle.get(); }

private:
    Vec3 originalDistance{};
    float currentShakeDuration = 0;
    Vec3 pos{};
    Ref<SceneObject> WinParticle;
};

}  // namespace zantiro

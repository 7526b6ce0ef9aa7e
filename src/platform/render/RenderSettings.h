// Scene-wide look: fog toward the horizon, ambient light, glow strength. The first enabled one
// in the scene applies; without one the defaults below do.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"

namespace zantiro {

class RenderSettings : public Component {
public:
    FogMode fogMode = FogMode::Off;
    Color fogColor{0.05f, 0.05f, 0.12f, 1};
    float fogStart = 50, fogEnd = 300;  // linear fog
    float fogDensity = 0.01f;           // exponential fog
    Color ambientSkyColor{0.35f, 0.38f, 0.5f, 1};
    Color ambientGroundColor{0.12f, 0.1f, 0.12f, 1};
    float glowIntensity = 1.2f;  // 0: no glow pass
    float glowRadius = 1;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zantiro

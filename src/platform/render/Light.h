// A directional light: it shines along its object's forward axis. The first enabled one lights
// the scene; with none, a soft default from above.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

class Light : public Component {
public:
    Color color = Color::white();
    float intensity = 1;

    Vec3 direction() const { return transform().forward(); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace zantiro

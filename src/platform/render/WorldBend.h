// Bends the world drawn by the camera on the same object: each vertex and particle rises by the
// profile's height at its world z (see BendProfile). Whoever owns the look writes the profile
// each frame; without the component, or with stepZ 0, the view is drawn straight.
#pragma once

#include "platform/engine/Component.h"
#include "platform/render/Renderer.h"

namespace zantiro {

class WorldBend : public Component {
public:
    BendProfile profile;

    void flatten() { profile = BendProfile{}; }
};

}  // namespace zantiro

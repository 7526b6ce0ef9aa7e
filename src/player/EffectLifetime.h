// Removes a spawned effect (a burst of particles) once it has played out.
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class EffectLifetime : public Component {
public:
    float seconds = 2;  // game time

    void Start() override;
};

}  // namespace zantiro

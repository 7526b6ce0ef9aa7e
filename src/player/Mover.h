// Moves an interface object once along a fixed smooth path when it starts.
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class Mover : public Component {
public:
    static constexpr float kSeconds = 0.5f;

    void Start() override;
};

}  // namespace zantiro

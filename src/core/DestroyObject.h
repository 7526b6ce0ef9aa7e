// A road item removal: an item that drops out of every camera's view behind the player goes and
// asks for the next road entry. Once the run is completed nothing more is asked for.
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class DestroyObject : public Component {
public:
    void OnBecameInvisible() override;
};

}  // namespace zantiro

// Carried by every road tile: a tile that drops out of every camera's view behind the player is
// moved to the front of the road, so the road never needs a new tile.
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class CreateMesh : public Component {
public:
    void OnBecameInvisible() override;
};

}  // namespace zantiro

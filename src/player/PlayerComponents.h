// Registers the player and camera components (the vehicle, camera, effects, countdown and the
// small animators) with the game's component registry.
#pragma once

namespace zantiro {

class ComponentRegistry;

void registerPlayerComponents(ComponentRegistry& r);

}  // namespace zantiro

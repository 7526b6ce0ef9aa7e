// Recolours roadside scenery, touching only objects that a camera drew in the last frame (the
// others catch up on the first frame they are seen).
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class SceneObject;

namespace scenery {

// Sets the material colour `property` of the mesh renderer of every active, visible object.
void recolourVisible(const std::vector<Ref<SceneObject>>& objects, const char* property, Color c);

}  // namespace scenery

}  // namespace zantiro

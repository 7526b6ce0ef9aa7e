// Small helpers the run's effects share: random points in the unit sphere and the start colour
// of every particle system under an object.
#pragma once

#include "platform/engine/Math.h"

namespace zantiro {

class SceneObject;

namespace effects {

Vec3 insideUnitSphere();  // from the engine's seeded random numbers
void setStartColor(SceneObject* obj, Color c);  // every particle system of obj and its children
void play(SceneObject* obj);                    // starts every particle system of obj and its children

}  // namespace effects

}  // namespace zantiro

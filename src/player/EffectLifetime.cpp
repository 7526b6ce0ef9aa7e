/*
 * When it starts, schedules its own object's destruction after the set seconds.
 */
#include "player/EffectLifetime.h"

#include "platform/engine/Engine.h"

namespace zantiro {

void EffectLifetime::Start() { engine().Destroy(&gameObject(), seconds); }

}  // namespace zantiro

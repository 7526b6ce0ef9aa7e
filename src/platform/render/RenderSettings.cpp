/*
 * Keeps the scene's look in the registry only while the component is enabled.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/RenderRegistry.h"

namespace zantiro {

void RenderSettings::OnEnable() { RenderRegistry::add(this); }
void RenderSettings::OnDisable() { RenderRegistry::remove(this); }

}  // namespace zantiro

/*
 * Keeps a light listed in RenderRegistry only while it is enabled.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderRegistry.h"

namespace zantiro {

void Light::OnEnable() { RenderRegistry::add(this); }
void Light::OnDisable() { RenderRegistry::remove(this); }

}  // namespace zantiro

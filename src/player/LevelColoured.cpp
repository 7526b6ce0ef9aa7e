/*
 * Paints its object's material, base and glow alike, from the active level look each time it is
 * enabled. With no active look or no renderer the material stays as it was.
 */
#include "player/LevelColoured.h"

#include "platform/render/MeshRenderer.h"
#include "player/LevelLook.h"

namespace zantiro {

void LevelColoured::OnEnable() {
    const LevelLook::Look* look = LevelLook::active();
    MeshRenderer* m = GetComponent<MeshRenderer>();
    if (!look || !m) return;
    // Any role other than the three named here takes the lights colour.
    const Color c = role == "horizon" ? look->horizon
                    : role == "sky"   ? look->sky
                    : role == "silhouette" ? look->silhouette
                                           : look->lights;
    m->material().SetColor("_Color", c);
    m->material().SetColor("_EmissionColor", c);
}

}  // namespace zantiro

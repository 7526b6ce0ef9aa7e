/*
 * Draws random points for shakes, and recolours or starts all the particle systems under one
 * object.
 */
#include "player/Effects.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace zantiro::effects {

Vec3 insideUnitSphere() {
    // Draws from the enclosing cube until a point lands in the sphere, which keeps the spread
    // even: (0.8, 0.8, 0) has squared length 1.28 and is drawn again.
    for (;;) {
        Vec3 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        if (dot(p, p) <= 1) return p;
    }
}

void setStartColor(SceneObject* obj, Color c) {
    if (!obj) return;
    for (ParticleSystem* p : obj->GetComponentsInChildren<ParticleSystem>(true)) p->startColor = c;
}

void play(SceneObject* obj) {
    if (!obj) return;
    for (ParticleSystem* p : obj->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

}  // namespace zantiro::effects

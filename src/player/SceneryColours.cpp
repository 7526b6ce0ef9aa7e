/*
 * Walks a list of scene objects and writes one colour into a named material property.
 */
#include "player/SceneryColours.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace zantiro::scenery {

void recolourVisible(const std::vector<Ref<SceneObject>>& objects, const char* property, Color c) {
    for (const Ref<SceneObject>& r : objects) {
        SceneObject* o = r.get();
        // The null test must come first, because the activity test dereferences the pointer.
        if (!o || !o->activeInHierarchy()) continue;
        if (auto* mr = o->GetComponent<MeshRenderer>())
            if (mr->isVisible()) mr->material().SetColor(property, c);
    }
}

}  // namespace zantiro::scenery

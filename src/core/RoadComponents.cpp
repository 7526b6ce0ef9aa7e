/*
 * Registers the road components under the type names scene data uses; only ObjectPooling takes a
 * field, whose items are read by the ObjectPoolItem codec.
 */
#include "core/RoadComponents.h"

#include "core/CreateMesh.h"
#include "core/DestroyObject.h"
#include "core/ObjectPooling.h"
#include "core/RemoveAfterUSe.h"
#include "platform/engine/ComponentRegistry.h"

namespace zantiro {

void registerRoadComponents(ComponentRegistry& r) {
    r.add<CreateMesh>("CreateMesh");
    r.add<DestroyObject>("DestroyObject");
    r.add<RemoveAfterUSe>("RemoveAfterUSe");
    r.add<ObjectPooling>("ObjectPooling").field("itemsToPool", &ObjectPooling::itemsToPool);
}

}  // namespace zantiro

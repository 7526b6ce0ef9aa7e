#include "core/CreateMesh.h"

#include "core/PlayerController.h"
#include "core/RoadLifecycle.h"

namespace zantiro {

void CreateMesh::OnBecameInvisible() {
    PlayerController* pc = RoadLifecycle::activeController();
    if (!pc) return;
    // Out of view ahead of or beside the player: it is still road to come.
    if (transform().position().z < RoadLifecycle::playerZ(*pc)) pc->ReUsePlane(gameObject());
}

}  // namespace zantiro

/*
 * Feeds the shared carousel from RoadManager: the road templates and their count, the stored
 * choice, and one centre that serves every model.
 */
#include "selection/RoadScroller.h"

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadManager.h"
#include "platform/engine/Engine.h"
#include "selection/Road.h"

namespace zantiro {

void RoadScroller::Start() {
    // centreWorld() returns this cached point, so it is set before the base Start runs; moving the
    // carousel later does not update it.
    centreWorld_ = transform().localToWorld().transformPoint(centerPoint);
    Carousel::Start();
}

int RoadScroller::itemCount() const {
    RoadManager* m = RoadManager::Instance();
    return m ? static_cast<int>(m->roads.size()) : 0;
}

// Needs a live RoadManager and an i below itemCount(), which is 0 without a manager.
Template RoadScroller::itemTemplate(int i) const { return RoadManager::Instance()->roads[static_cast<size_t>(i)]; }

int RoadScroller::storedIndex() const { return RoadManager::CurrentRoadIndex(); }

// The road already laid for the coming run changes with the choice, not at the next start.
void RoadScroller::storeIndex(int i) {
    RoadManager::setCurrentRoadIndex(i);
    if (GameManager* gm = GameManager::Instance(); gm && gm->playerController) gm->playerController->RelayRoad();
}

void RoadScroller::prepareCopy(SceneObject& copy, int i) {
    if (Road* r = copy.GetComponent<Road>()) r->roadSequenceNumber = i;
    putOnCarouselLayer(copy, 0);
}

}  // namespace zantiro

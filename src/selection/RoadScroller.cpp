/*
 * Supplies the shared carousel with the road looks of RoadManager, which all share one centre,
 * scale and rest rotation. The index of a look doubles as the stored choice.
 */
#include "selection/RoadScroller.h"

#include "platform/engine/Engine.h"
#include "selection/Road.h"
#include "selection/RoadManager.h"

namespace zantiro {

void RoadScroller::Start() {
    // Worked out before the base start, so centreWorld() is already valid there; moving the
    // carousel's object later does not update it.
    centreWorld_ = transform().localToWorld().transformPoint(centerPoint);
    Carousel::Start();
}

int RoadScroller::itemCount() const {
    RoadManager* m = RoadManager::Instance();
    return m ? static_cast<int>(m->roads.size()) : 0;
}

Template RoadScroller::itemTemplate(int i) const { return RoadManager::Instance()->roads[static_cast<size_t>(i)]; }

int RoadScroller::storedIndex() const { return RoadManager::CurrentRoadIndex(); }

void RoadScroller::storeIndex(int i) { RoadManager::setCurrentRoadIndex(i); }

void RoadScroller::prepareCopy(SceneObject& copy, int i) {
    if (Road* r = copy.GetComponent<Road>()) r->roadSequenceNumber = i;
    putOnCarouselLayer(copy, 0);
}

}  // namespace zantiro

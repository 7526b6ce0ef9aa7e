// The road tab of the garage: the road looks of RoadManager in a carousel around one centre,
// `centerPoint`, given in the carousel's own space. The newest carousel wins.
#pragma once

#include "platform/engine/Instance.h"
#include "selection/Carousel.h"

namespace zantiro {

class RoadScroller : public Carousel, public NewestWins<RoadScroller> {
public:
    Vec3 centerPoint;                 // carousel space; its world form is taken on start
    Vec3 originalScale{1, 1, 1};
    Vec3 originalRotation;            // Euler degrees
    static constexpr int interval = 3;  // frames between label refreshes

    void UnlockRoad() { Unlock(); }
    void SelectRoad() { Select(); }
    void StartRotateCurrentRoad() { StartRotateCurrent(); }
    void StopRotateCurrentRoad(bool resetRotation) { StopRotateCurrent(resetRotation); }
    SceneObject* FindRoadNearestToCenter() const { return FindNearestToCenter(); }
    SceneObject* FindRoadNearestToCenterCircleVer() const { return FindNearestToCenterCircleVer(); }
    SceneObject* currentRoad() const { return current(); }
    const std::vector<Ref<SceneObject>>& listRoad() const { return items(); }

    void Awake() override { claimInstance(); }
    void Start() override;

    static void registerFields(class ComponentRegistry& registry);

protected:
    int itemCount() const override;
    Template itemTemplate(int i) const override;
    Vec3 centreWorld(int) const override { return centreWorld_; }
    Vec3 baseScale(int) const override { return originalScale; }
    Vec3 restRotation(int) const override { return originalRotation; }
    int storedIndex() const override;
    void storeIndex(int i) override;
    void prepareCopy(SceneObject& copy, int i) override;
    int snapCentreOf(SceneObject&) const override { return 0; }
    std::vector<Vec3> turnBackStages() const override { return {originalRotation}; }
    int labelInterval() const override { return interval; }

private:
    Vec3 centreWorld_;
};

}  // namespace zantiro

// The vehicle tab of the garage: the display models of CharacterManager, each with its own
// centre (world space), scale and rest rotation. Copies are named by their index, and a released
// model snaps to the centre of the index its name reads. The newest carousel wins.
#pragma once

#include "platform/engine/Instance.h"
#include "selection/Carousel.h"

namespace zantiro {

class CharacterScroller : public Carousel, public NewestWins<CharacterScroller> {
public:
    std::vector<Vec3> centerPoint;       // world space, per vehicle
    std::vector<Vec3> originalScale;     // per vehicle
    std::vector<Vec3> originalRotation;  // per vehicle, Euler degrees
    Vec3 BegincenterPoint;               // kept for scene data; read by nothing

    void UnlockCharacter() { Unlock(); }
    void SelectCharacter() { Select(); }
    void StartRotateCurrentCharacter() { StartRotateCurrent(); }
    void StopRotateCurrentCharacter(bool resetRotation) { StopRotateCurrent(resetRotation); }
    SceneObject* FindCharacterNearestToCenter() const { return FindNearestToCenter(); }
    SceneObject* FindCharacterNearestToCenterCircleVer() const { return FindNearestToCenterCircleVer(); }
    SceneObject* currentCharacter() const { return current(); }
    const std::vector<Ref<SceneObject>>& listCharacter() const { return items(); }

    void Awake() override { claimInstance(); }

    static void registerFields(class ComponentRegistry& registry);

protected:
    int itemCount() const override;
    Template itemTemplate(int i) const override;
    Vec3 centreWorld(int i) const override;
    Vec3 baseScale(int i) const override;
    Vec3 restRotation(int i) const override;
    int storedIndex() const override;
    void storeIndex(int i) override;
    void prepareCopy(SceneObject& copy, int i) override;
    int snapCentreOf(SceneObject& model) const override;
    std::vector<Vec3> turnBackStages() const override { return originalRotation; }
    int labelInterval() const override { return 1; }
};

}  // namespace zantiro

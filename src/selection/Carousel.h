// The carousel both garage tabs are made of: display models side by side (`Line`, seen by an
// orthographic camera) or on a horizontal ring (`Circle`, seen in perspective), dragged sideways
// by the pointer, snapped to the nearest model on release with a tick, the centred model spinning
// slowly; under it the model's name, price, the player's coins and the select / selected /
// unlock / locked controls. Left/right keys (and a gamepad's pad or stick), and the previous and
// next controls beside the name, step one model. A drag moves the models by the distance the
// pointer travelled, however slowly.
//
// RoadScroller and CharacterScroller bind its fields under their own names and supply what
// differs: the models, where each one's centre is, its scale and rest rotation, the stored choice.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace zantiro {

class ShopItem;

enum class ScrollerStyle { Line = 0, Circle = 1 };

class Carousel : public Component {
public:
    // ---- scene values (initialisers as shipped)
    Ref<SceneObject> scrollerCamera;
    float minScale = 1;
    float maxScale = 1.5f;
    float space = 3;               // between neighbours, line layout
    float moveForwardAmount = 2;   // the centred model's step along +z, line layout
    float swipeThresholdX = 5;     // pixels of horizontal travel before the carousel moves
    float rotateSpeed = 30;        // degrees per second
    float snapTime = 0.3f;         // seconds
    float resetRotateSpeed = 180;  // degrees per second
    ScrollerStyle scrollerStyle = ScrollerStyle::Line;
    float radius = 100;            // circle layout
    float scrollSpeedFactor = 0.25f;
    Ref<Label> Title, LblEquipped, totalCoins, priceText;
    Ref<Image> priceImg;
    Ref<SceneObject> selectButon, ShowSelectButton, SelectedButton, unlockButton, lockButton;
    // Where this carousel's own controls sit (a KeyArea): the left/right keys turn it only while
    // the selection is there (or on nothing), so they never also move the focus ring.
    Ref<SceneObject> keyArea;
    Ref<Label> lockedNote;     // says the price when LOCKED is pressed
    // Step one model back or on; in the line layout they cannot be pressed at its ends.
    Ref<SceneObject> previousButton, nextButton;
    float lockedNoteSeconds = 2;

    // ---- operations (bound to the unlock and select controls)
    void Unlock();  // buying also selects
    void Select();
    void ShowLockedPrice();
    void StartRotateCurrent();
    void StopRotateCurrent(bool resetRotation);

    // ---- state, readable by tests and the garage screen
    const std::vector<Ref<SceneObject>>& items() const { return list_; }
    SceneObject* current() const { return current_.get(); }
    SceneObject* lastCurrent() const { return lastCurrent_.get(); }
    float currentAngle() const { return currentAngle_; }
    float angleSpace() const { return angleSpace_; }
    bool isRotating() const { return rotating_; }
    bool hasMoved() const { return hasMoved_; }
    ShopItem* itemOf(SceneObject* o) const;

    // Nearest model to its centre (line; the earlier one on a tie) and by angle (circle: the
    // ratio rounded half to even, wrapped into the list).
    SceneObject* FindNearestToCenter() const;
    SceneObject* FindNearestToCenterCircleVer() const;
    static int circleIndex(float angle, float angleSpace, int count);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    // ---- what the road and vehicle carousels supply
    virtual int itemCount() const = 0;
    virtual Template itemTemplate(int i) const = 0;
    virtual Vec3 centreWorld(int i) const = 0;  // centre of model i, world space
    virtual Vec3 baseScale(int i) const = 0;
    virtual Vec3 restRotation(int i) const = 0;
    virtual int storedIndex() const = 0;
    virtual void storeIndex(int i) = 0;
    // Set up the model's copy: its number, name and rendering layer.
    virtual void prepareCopy(SceneObject& copy, int i) = 0;
    // Which centre a released model snaps to (line layout).
    virtual int snapCentreOf(SceneObject& model) const = 0;
    // The turn-back's stages: the rest rotations it passes through, in order.
    virtual std::vector<Vec3> turnBackStages() const = 0;
    virtual int labelInterval() const = 0;  // 1: every frame

    Vec3 centreLocal(int i) const;  // c(i): the centre in the carousel's own space
    static void putOnCarouselLayer(SceneObject& o, int depth);

private:
    void layout();
    void drag();
    void release();
    void snapToNearest(bool keepTurn);
    void stepKeys();
    void step(int direction);
    void refreshLabels();
    static std::string shownName(ShopItem& item);
    void refreshButtons();
    void refreshArrows();
    void MoveAndScale(int i, Vec3 moveVector);
    void MoveAndScaleCircleVer(int i);
    Routine SnapAndRotate(float snapDistance);
    Routine SnapAndRotateCircleVer(float target);
    void endSnap();
    Routine CRRotate(Ref<SceneObject> model);
    Routine CRResetRotation(Ref<SceneObject> model);
    void playSound(bool unlock);
    int indexOf(SceneObject* o) const;

    std::vector<Ref<SceneObject>> list_;
    Ref<SceneObject> current_, lastCurrent_;
    RoutineId rotateRoutine_{};
    bool hasRotateRoutine_ = false;
    Vec3 startPos_, endPos_;
    float startTime_ = 0, endTime_ = 0;
    bool rotating_ = false, hasMoved_ = false;
    float angleSpace_ = 1;
    float currentAngle_ = 0;
    int snapsRunning_ = 0;
    float lastAxis_ = 0;
    bool laidOut_ = false;
    float noteLeft_ = 0;
};

}  // namespace zantiro

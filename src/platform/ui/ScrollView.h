// A scroll view: content moved by drags with inertia; elastic or clamped at the ends.
// Headless code reads and sets the same state the drawing uses.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace zantiro {

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollView : public Component {
public:
    bool horizontal = true;
    bool vertical = false;
    MovementType movementType = MovementType::Elastic;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float elasticity = 0.1f;
    Vec2 velocity;            // content pixels per second
    Vec2 normalizedPosition;  // 0..1 on each scrolling axis
    Ref<SceneObject> content;
    Event<Vec2> onValueChanged;
    // The view's size in the content's units as the toolkit last laid it out (0 before): what a
    // list stretched with its parent shows.
    Vec2 viewSize;

    void setNormalizedPosition(Vec2 p) {
        normalizedPosition = p;
        positionRequested = true;
        onValueChanged(p);
    }
    bool positionRequested = false;  // the toolkit moves the content there at its next update
    void StopMovement() { velocity = {}; }
};

}  // namespace zantiro

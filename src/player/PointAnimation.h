// Curve data for the scene; no behaviour of its own.
#pragma once

#include "platform/engine/Component.h"
#include "player/AnimationCurveXYZ.h"

namespace zantiro {

class PointAnimation : public Component {
public:
    AnimationCurveXYZ animationCurveXYZ;
    AnimationCurveXYZ pathCurve;
};

}  // namespace zantiro

/*
 * Gives the component registry one entry per class, keyed by a string, with chained calls that
 * pair further strings with pointers to members. The compiler checks the member pointers but not
 * the strings, so renaming a C++ member leaves its registered name as it was. Taking those
 * pointers needs the full class definitions, so the headers of the components are included here.
 */
#include "player/PlayerComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "player/Animate.h"
#include "player/BallController.h"
#include "player/CameraController.h"
#include "player/CameraShake.h"
#include "player/EffectLifetime.h"
#include "player/LeftSideBg.h"
#include "player/LevelColoured.h"
#include "player/LevelLook.h"
#include "player/LoudnessBend.h"
#include "player/Mover.h"
#include "player/PlayerBallController.h"
#include "player/PointAnimation.h"
#include "player/RightSideBg.h"
#include "core/PlayerController.h"
#include "platform/ui/Label.h"
#include "player/StartGame.h"
#include "player/flyToMeter.h"

namespace zantiro {

void registerPlayerComponents(ComponentRegistry& r) {
    // Other public members, such as velocity and rigiBody, get no entry, so these three are the
    // ones the registry is told about.
    r.add<PlayerBallController>("PlayerBallController")
        .field("EnableRotating", &PlayerBallController::EnableRotating)
        .field("first", &PlayerBallController::first)
        .field("coordinatesScore", &PlayerBallController::coordinatesScore);
    r.add<CameraController>("CameraController")
        .field("playerTransform", &CameraController::playerTransform)
        .field("shakeDuration", &CameraController::shakeDuration)
        .field("shakeAmount", &CameraController::shakeAmount)
        .field("decreaseFactor", &CameraController::decreaseFactor)
        .field("WindParticle", &CameraController::WindParticle)
        .field("ShieldParticle", &CameraController::ShieldParticle)
        .field("SideParticle", &CameraController::SideParticle)
        .field("SideParticle1", &CameraController::SideParticle1);
    r.add<CameraShake>("CameraShake");
    r.add<BallController>("BallController");
    r.add<flyToMeter>("flyToMeter").field("targetPosition", &flyToMeter::targetPosition);
    r.add<EffectLifetime>("EffectLifetime").field("seconds", &EffectLifetime::seconds);
    // timeLeft is exposed, so the countdown can start from another value than its default of 3;
    // the private flag that makes the vehicles load once is not.
    r.add<StartGame>("StartGame")
        .field("timeLeft", &StartGame::timeLeft)
        .field("startText", &StartGame::startText)
        .field("playerController", &StartGame::playerController);
    r.add<Mover>("Mover");
    r.add<Animate>("Animate");
    r.add<PointAnimation>("PointAnimation")
        .field("animationCurveXYZ", &PointAnimation::animationCurveXYZ)
        .field("pathCurve", &PointAnimation::pathCurve);
    r.add<LeftSideBg>("LeftSideBg");
    // levels goes through the function setLevels, where the other two entries name the member
    // itself.
    r.add<LevelLook>("LevelLook")
        .field("camera", &LevelLook::camera)
        .field("distance", &LevelLook::distance)
        .setter("levels", &LevelLook::setLevels);
    r.add<LoudnessBend>("LoudnessBend")
        .field("height", &LoudnessBend::height)
        .field("rampDistance", &LoudnessBend::rampDistance)
        .field("ahead", &LoudnessBend::ahead)
        .field("behind", &LoudnessBend::behind);
    r.add<LevelColoured>("LevelColoured").field("role", &LevelColoured::role);
    r.add<RightSideBg>("RightSideBg");
}

}  // namespace zantiro

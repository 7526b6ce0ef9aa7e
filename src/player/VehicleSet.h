// The run's vehicles: three copies of the chosen model, one per colour number (1 pink, 2 cyan,
// 3 violet), each with its body (the copy's child 1), the body's collision volume and the copy's
// controller. What a model is made of, a template per colour and its height above the road, comes
// from the garage's templates and the scene's heights, read in one place (templatesOf).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace zantiro {

class CharacterManager;
class Collider;
class PlayerBallController;
class SceneObject;

class VehicleSet {
public:
    static constexpr int kColours = 3;

    struct Copy {
        Ref<SceneObject> car;
        Ref<SceneObject> body;  // child 1 of the copy
        Ref<Collider> volume;   // the body's collision volume
        Ref<PlayerBallController> ball;
    };

    // A model as the run makes it: its template for each colour number (index no - 1) and its
    // height above the road.
    struct Templates {
        Template colour[kColours];
        float height = 0;
    };
    // The model's templates and height; none when the garage lacks one of its templates or the scene its height.
    static std::optional<Templates> templatesOf(const CharacterManager* garage, const std::vector<float>& heights, int model);

    // Makes the copy of a colour number (1..3) from its template at `at`, named "Car", its volume
    // at `volumeScale`; false (and a logged reason) when the template lacks a body, its volume
    // or its controller.
    bool spawn(int no, const Template& t, Vec3 at, Vec3 volumeScale);
    // Destroys every copy (at the end of the frame).
    void destroy();

    // What the vehicles leave behind them (scene-set on the run controller).
    struct EffectTemplates {
        Template shield;              // the revive shield
        Template coin;                // the flying coin of a pick-up
        Template gate;                // burst at a colour gate
        Template crash;               // debris burst where the vehicle crashes (optional)
        Template finish;              // confetti burst at the finish line (optional)
        std::vector<Template> score;  // per colour number - 1: burst at a pick-up
    };
    EffectTemplates effects;
    // The perfect-streak shield flame (scene content, scene-set on the run controller): it rides
    // on the active copy and stays in the scene when the copies go.
    Ref<SceneObject> fireShield;

    // The copy of a colour number, or an empty one for any other number.
    const Copy& copy(int no) const;
    SceneObject* car(int no) const;
    Collider* volume(int no) const;
    PlayerBallController* ball(int no) const;

private:
    Copy copies_[kColours];
};

}  // namespace zantiro

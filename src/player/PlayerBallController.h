// The vehicle the player steers: pushed forward at the song's tempo, steered sideways by drags,
// paused while the finger is lifted, and reacting to the road items it touches by their tags
// (collectibles of its colour, coins, colour gates, the finish, anything else is harmful).
// A run has three of them, one per colour; only the visible one (local scale x > 0) scores,
// moves forward and takes part in contacts.
//
// On top of the tempo push the visible vehicle is held at the run's origin + tempo x the heard
// music position (both handed to each step as a RunPace), so it reaches every item when its
// onset sounds however frames, pauses and landings fall; `audioLock` switches that off.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/Input.h"

namespace zantiro {

class Input;
class PlayerController;
class Rigidbody;
struct RunPace;
class SongSync;

class PlayerBallController : public Component {
public:
    // Class-wide: keep the visible vehicle on the music clock (the app's --no-audio-lock clears it).
    static inline bool audioLock = true;

    Vec3 velocity{};              // imposed on the body every physics step once landed
    bool EnableRotating = true;   // spin the visible body every physics step
    float coordinatesScore = 0;   // z of the last item taken, passed through or absorbed
    bool first = false;           // the next tile contact is a landing (set by the template)
    Ref<Rigidbody> rigiBody;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& contact) override;

    // Pointer input of one physics step; both read the platform's pointer position.
    void HandleTouch(Vec2 touchPosition, TouchPhase touchPhase);
    void HandleTouch(int touchFingerId, Vec2 touchPosition, TouchPhase touchPhase);
    void processSwipe();
    void markPointer();

    void CreateScoreEffect(Vec3 position);
    void createCollisionEffect(Vec3 position, int no);
    void createShieldEffect(Vec3 position);
    void ActivateShield();
    void DeactiveShield();
    void EnableCollide();
    void GameCompleted();
    Routine Wait();

    bool visible() const { return transform().localScale().x > 0; }
    // Colour number of the vehicle's own tag ("Color1".."Color3"), 0 for any other tag.
    int colourNumber() const;
    SceneObject* bodyObject() const { return body.get(); }
    // The forward velocity that lands the vehicle, now at `z`, on the music at the end of a step
    // of `step` seconds (the heard position then given), used while playing and at a pause.
    static float velocityOnMusic(double heardAtStepEnd, float z, const RunPace& pace, float step);

    // Read-only views for the run's tools and tests.
    bool steering() const { return start; }
    bool landed() const { return isCollision; }
    bool gatesAccepted() const { return collision; }
    bool canTurnLeft() const { return leftTurn; }
    bool canTurnRight() const { return rightTurn; }
    float laneLimit() const { return limitDistance; }
    float ownSpeed() const { return speed; }
    Vec2 previousPoint() const { return prevPoint; }
    Vec2 latestPoint() const { return newPoint; }
    Vec2 lastTravel() const { return screenTravel; }

private:
    struct Edges {
        bool pressed = false, released = false;
    };
    Edges pointerEdges(const Input* input);
    void latchEdges(const Input* input);
    void holdToPlay(const Edges& edges);
    void readPointer(const Input& input, const Edges& edges);
    void laneClamp();
    void keepOnMusic(SongSync& sync, const RunPace& pace);
    void finishOnMusic(SongSync& sync, const RunPace& pace);
    void takeCollectible(SceneObject& other);
    void takeCoin(SceneObject& other);
    void reachFinish(SceneObject& other);
    void passGate(SceneObject& other, Collider& volume, int k);
    void harmfulContact(SceneObject& other);
    void watchRunLength(PlayerController& pc);
    void passThrough(SceneObject& other);
    SongSync* sync() const;
    PlayerController* controller() const;

    bool move = false;
    Vec2 prevPoint{};
    Vec2 newPoint{};
    Vec2 screenTravel{};
    bool hasMove = true;
    bool start = false;
    Vec3 right{};
    bool leftTurn = true;
    bool rightTurn = true;
    bool isCollision = false;
    float limitDistance = 0;
    float speed = 0;
    bool collision = false;
    Ref<SceneObject> body;

    // A press or release is seen by one physics step: the first of its frame, or, when its frame
    // ran none, the next one (a frame shorter than the step would otherwise lose it).
    long long edgeFrame_ = -1;
    int latched_[2] = {0, 0};  // 1 press, 2 release, in the order they came; 0 empty
    int touchesBefore_ = 0;    // fingers on the screen at the last steering step
    bool steerHeldBefore_ = false;  // a steering key or the stick was held at the last latch
    double steerLetGoAt_ = -1;      // game time the keys and stick last let go, while that waits out its grace
    double drivenSeconds_ = 0;      // driving time of this lap (pauses and crashes not counted)

public:
    // A lap that has not reached its finish this long after its song ended is ended by the
    // watchdog: rhythm data that slipped through (a tempo of 1 BPM) must not keep a run going
    // for ever.
    static constexpr double kRunWatchdogMarginSeconds = 15;
};

}  // namespace zantiro

#include "player/PlayerBallController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/PlayerController.h"
#include "core/RunPalette.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/CameraShake.h"
#include "player/Effects.h"
#include "player/SongSync.h"
#include "player/VehicleSet.h"

namespace zantiro {

namespace {

constexpr float kControllerAbove = 1.41f;    // the run controller rides this far above the vehicle
constexpr float kMaxDragPixels = 150;        // per physics step, in reference pixels
// Drags count in pixels of a window this wide, so the same share of the window's width steers
// the same distance on a phone, a laptop or a wide monitor.
constexpr float kReferenceWidth = 1280;
constexpr float kLaneMargin = 5;             // the bounds and the turn limits sit this far in
// Keys and the stick steer as a drag of this many reference pixels a second at full deflection:
// about 0.8 s from one edge of the lane to the other at the default sensitivity.
constexpr float kKeyDragPerSecond = 540;
constexpr float kStickDeadZone = 0.25f;
// Letting go of the steering keys or the stick holds the run only after this much game time: a
// player moving from one arrow to the other (or a stick passing through its centre) lets go for
// a few tens of milliseconds up to about a tenth of a second. A quarter second covers an unhurried
// switch and still pauses within the time a deliberate release takes to notice.
constexpr double kSteerLetGoGraceSeconds = 0.25;
constexpr float kLandedGravity = 500;        // along the tile's down axis, once landed
constexpr int kStreakStep = 20;              // every 20th collectible in a row raises the points
constexpr float kScoreEffectRise = 12;
constexpr float kCollisionEffectScale = 50;
constexpr float kShieldSeconds = 2;
constexpr float kGateCooldownSeconds = 0.2f;

// What the interface shows in front of the run, as it handed it down; nothing without a run.
Run::Screen screenOf(const PlayerController* pc) { return pc ? pc->run().screen() : Run::Screen{}; }

bool overlayShown(const PlayerController* pc) { return screenOf(pc).holding; }

bool playing(GameManager* gm) { return gm && gm->gameState() == GameState::Playing; }

// Sideways steering from the keys (A/D and the arrows) and the stick, -1..1; 0 inside the dead zone.
float steerAxis(const Input& input) {
    float s = input.GetAxis("Horizontal");  // the stick, A and D
    if (input.GetKey(Key::Right)) s += 1;
    if (input.GetKey(Key::Left)) s -= 1;
    s = std::clamp(s, -1.0f, 1.0f);
    return std::fabs(s) < kStickDeadZone ? 0.0f : s;
}

// A steering key held or the stick pushed counts as a finger on the screen.
bool steerHeld(const Input* input) {
    return input && (input->GetKey(Key::Left) || input->GetKey(Key::Right) ||
                     std::fabs(input->GetAxis("Horizontal")) >= kStickDeadZone);
}

float screenWidth() {
    const int w = Engine::current().screenWidth;
    return w > 0 ? static_cast<float>(w) : kReferenceWidth;
}

int gateColour(const std::string& tag) {
    if (tag == "ChangeToColor1") return 1;
    if (tag == "ChangeToColor2") return 2;
    if (tag == "ChangeToColor3") return 3;
    return 0;
}

CameraController* cameraOf(PlayerController* pc) {
    return pc && pc->camera ? pc->camera->GetComponent<CameraController>() : nullptr;
}

void hideShield(PlayerController* pc) {
    if (CameraController* cam = cameraOf(pc)) cam->HideShieldParticle();
    Run::StreakEnded();
    if (pc && pc->vehicles().fireShield) pc->vehicles().fireShield->SetActive(false);
}

void playEffect(const SoundPtr& slot) {
    if (SoundManager* sound = SoundManager::Instance())
        if (slot) sound->PlaySound(slot, false, true, 1.0f);
}

}  // namespace

// ---- lifecycle

void PlayerBallController::Awake() {
    rigiBody = GetComponent<Rigidbody>();
    if (Transform* b = transform().GetChild(1)) body = &b->gameObject();
}

void PlayerBallController::Start() {
    collision = true;
    if (GameManager* gm = GameManager::Instance()) speed = gm->speed;
    if (body) body->setTag("Color3");
}

PlayerController* PlayerBallController::controller() const {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->playerController.get() : nullptr;
}

SongSync* PlayerBallController::sync() const {
    PlayerController* pc = controller();
    return pc ? &SongSync::of(*pc) : nullptr;
}

int PlayerBallController::colourNumber() const {
    const std::string& t = tag();
    if (t == "Color1") return 1;
    if (t == "Color2") return 2;
    if (t == "Color3") return 3;
    return 0;
}

void PlayerBallController::Update() {
    // A frame that ran no physics step keeps its pointer edge for the next step; while time is
    // frozen there is no next step to give it to, and a tap then must not act later.
    if (Time::timeScale() <= 0) {
        latched_[0] = latched_[1] = 0;
        steerHeldBefore_ = steerHeld(engine().services().input);
        steerLetGoAt_ = -1;
    } else if (edgeFrame_ != Time::frameCount()) latchEdges(engine().services().input);

    GameManager* gm = GameManager::Instance();
    if (!playing(gm)) return;
    PlayerController* pc = gm->playerController.get();
    // Only the visible vehicle stands for the player: the hidden copies lag or ride below, and
    // the road's recycling and the song bar read the controller's position.
    const PlayerBallController* active = pc ? pc->activeBall() : nullptr;
    if (visible() && (!active || active == this)) {
        gm->speed = speed;
        if (pc) pc->transform().setPosition(transform().position() + Vec3{0, kControllerAbove, 0});
    }
    if (move && hasMove) {
        hasMove = false;
        StartRoutine(Wait());
    }
}

void PlayerBallController::latchEdges(const Input* input) {
    // The pointer and the steering keys hold the run together: it pauses when the last of them
    // lets go and resumes when the first comes back. A lifted finger lets go at once; the keys and
    // the stick only once they have stayed off for the grace, so a switch between them goes on.
    const bool keys = steerHeld(input);
    const bool pointer = input && input->GetMouseButton(0);
    const bool pointerUp = input && input->GetMouseButtonUp(0);
    const double now = Time::time();
    const bool waiting = steerLetGoAt_ >= 0;
    const bool keysBefore = steerHeldBefore_ || waiting;  // still holding the run
    steerHeldBefore_ = keys;
    if (keys || pointer || pointerUp) steerLetGoAt_ = -1;  // the keys again, or the pointer holds
    else if (keysBefore && !waiting) steerLetGoAt_ = now;
    int edge = 0;
    if (pointerUp && !keys) edge = 2;
    else if (input && input->GetMouseButtonDown(0) && !keysBefore) edge = 1;
    else if (keys && !keysBefore && !pointer && !pointerUp) edge = 1;
    else if (steerLetGoAt_ >= 0 && now - steerLetGoAt_ >= kSteerLetGoGraceSeconds) {
        steerLetGoAt_ = -1;
        edge = 2;
    }
    if (!edge) return;
    if (latched_[0] == 0) {
        latched_[0] = edge;
    } else if (latched_[1] == 0) {
        latched_[1] = edge;
    } else {  // keep the latest two, in order: the finger ends as the last one left it
        latched_[0] = latched_[1];
        latched_[1] = edge;
    }
}

Routine PlayerBallController::Wait() {
    co_await WaitForSeconds{0.2f};
    // The drag counts from where the pointer was pressed (see FixedUpdate): a flick made while the
    // vehicle lands and in these 0.2 s still steers once steering starts.
    start = true;
}

// Drags count from here on, not from where this copy last steered (a copy that becomes active
// under a held finger would jump).
void PlayerBallController::markPointer() {
    if (const Input* input = engine().services().input) prevPoint = newPoint = input->mousePosition();
}

// ---- physics step

PlayerBallController::Edges PlayerBallController::pointerEdges(const Input* input) {
    Edges e;
    const long long frame = Time::frameCount();
    if (edgeFrame_ == frame) return e;  // this frame's edge went to its first step
    edgeFrame_ = frame;
    latchEdges(input);
    const int edge = latched_[0];
    latched_[0] = latched_[1];
    latched_[1] = 0;
    e.pressed = edge == 1;
    e.released = edge == 2;
    return e;
}

void PlayerBallController::holdToPlay(const Edges& edges) {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    SoundManager* sound = SoundManager::Instance();
    const Run::Screen screen = screenOf(pc);
    if (edges.released) {
        if (playing(gm) && !(pc && pc->run().finished()) && !screen.howTo) {
            if (sound) sound->PauseMusic();
            if (pc) pc->run().hold(true);
        }
    } else if (edges.pressed && screen.holding && !screen.howTo && !screen.controlPressed) {
        // A press on RESTART or HOME of the pause menu is that control's, not the touch that goes on.
        pc->run().hold(false);
        Time::setTimeScale(1);
        if (sound) sound->ResumeMusic();
    }
}

void PlayerBallController::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    Rigidbody* rb = rigiBody.get();
    const Input* input = engine().services().input;
    const float step = Time::fixedDeltaTime();

    const RunPace pace = pc ? pc->run().pace() : RunPace{};
    // The active copy reports where it is before this step moves it.
    SongSync* clock = pc && pc->activeBall() == this && visible() ? &SongSync::of(*pc) : nullptr;
    if (clock) clock->sample(transform().position().z);

    // 1. hold-to-play pause
    const Edges edges = pointerEdges(input);
    holdToPlay(edges);

    // 2. spin, imposed velocity, steering
    if (pc && pc->songRequested() && playing(gm) && !overlayShown(pc)) {
        if (EnableRotating && body) body->transform().Rotate({gm->speed * step * 3, 0, 0});
        if (isCollision && rb) rb->velocity = velocity;
        if (start && input) readPointer(*input, edges);
        // Before it steers, the shown copy counts the drag from the press; a hidden one from now
        // (it may take over under a held finger).
        else if (edges.pressed || !visible()) markPointer();
    } else if (rb) {
        rb->velocity = Vec3{};
        if (clock && audioLock && overlayShown(pc)) finishOnMusic(*clock, pace);
    }

    // 3. forward push
    if (rb && !overlayShown(pc) && rb->velocity.z < 10 && playing(gm) && visible() && pc) {
        velocity = {0, 0, pace.bpm};
        rb->velocity = velocity;
    }

    // 4. lane clamp, once the landing has given the lane its width
    if (isCollision) laneClamp();

    if (clock && audioLock) keepOnMusic(*clock, pace);
    if (pc && clock && pc->songRequested() && playing(gm) && !overlayShown(pc)) {
        drivenSeconds_ += step;
        watchRunLength(*pc);
    }
}

void PlayerBallController::watchRunLength(PlayerController& pc) {
    if (pc.run().finished() || pc.setup().endless()) return;
    SoundPtr slot = pc.levelSongSlot();
    const double song = slot && slot->clip ? slot->clip->lengthSeconds() : 0;
    if (!(song > 0) || drivenSeconds_ < song + kRunWatchdogMarginSeconds) return;
    Log::warning("run: the finish was not reached " + std::to_string(static_cast<int>(kRunWatchdogMarginSeconds)) +
                 " s after the song ended; the run ends here");
    Log::event({{"event", "run_watchdog"}, {"song_seconds", song}, {"driven_seconds", drivenSeconds_}});
    // As at the finish: the song was driven to its end.
    pc.run().endAtSongEnd();
    Invoke(&PlayerBallController::GameCompleted, 1.0f);
}

// The forward velocity that ends the coming step where the music will be heard then: the
// song's origin plus the tempo times that position, never backwards, at most six times the tempo.
float PlayerBallController::velocityOnMusic(double heardAtStepEnd, float z, const RunPace& pace, float step) {
    const double target = pace.originZ + double(pace.bpm) * heardAtStepEnd;
    const double vz = (target - double(z)) / step;
    return static_cast<float>(std::clamp(vz, 0.0, 6.0 * double(pace.bpm)));
}

// The music has been heard up to the position it paused at, which the frame's samples took past
// the step where the lift was seen: a held vehicle still travels that far, and no further.
void PlayerBallController::finishOnMusic(SongSync& clock, const RunPace& pace) {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    Rigidbody* rb = rigiBody.get();
    SoundManager* sound = SoundManager::Instance();
    AudioSource* music = sound ? sound->bgmSource.get() : nullptr;
    if (!rb || !pc || !pc->songRequested() || !playing(gm) || !music || !music->isPaused()) return;
    if (!(pace.bpm > 0)) return;
    const float step = Time::fixedDeltaTime();
    rb->velocity.z = velocityOnMusic(clock.musicAt(Time::fixedTime() + step), transform().position().z, pace, step);
}

void PlayerBallController::readPointer(const Input& input, const Edges& edges) {
    const int touches = input.touchCount();
    struct Remember {
        int& to;
        int value;
        ~Remember() { to = value; }
    } remember{touchesBefore_, touches};
    if (touches == 0) {
        if (edges.pressed) HandleTouch(input.mousePosition(), TouchPhase::Began);
        if (input.GetMouseButton(0)) HandleTouch(input.mousePosition(), TouchPhase::Moved);
    } else if (touches == 1) {
        const Touch t = input.GetTouch(0);
        // Back to one finger after several: its drag starts here, not at the other finger.
        HandleTouch(t.fingerId, t.position, touchesBefore_ > 1 ? TouchPhase::Began : t.phase);
    } else {
        prevPoint = newPoint = input.GetTouch(1).position;
        return;
    }
    if (const float s = steerAxis(input); s != 0) {
        // As a drag of the finger: the same force, the same sensitivity setting, the same edges.
        const Vec2 keep = newPoint;
        screenTravel = {s * kKeyDragPerSecond * Time::fixedDeltaTime() * screenWidth() / kReferenceWidth, 0};
        processSwipe();
        prevPoint = newPoint = keep;
    }
}

void PlayerBallController::laneClamp() {
    Rigidbody* rb = rigiBody.get();
    const float L = limitDistance;
    const Vec3 p = transform().position();
    // Symmetric bounds: the whole vehicle stays on the road on both sides.
    const float c = std::clamp(p.x, kLaneMargin - L, std::max(kLaneMargin - L, L - kLaneMargin));
    if (c <= kLaneMargin - L) {
        leftTurn = false;
        if (rb) rb->MovePosition({c, p.y, p.z});
    } else if (c >= L - kLaneMargin) {
        rightTurn = false;
        if (rb) rb->MovePosition({c, p.y, p.z});
    }
    if (c > kLaneMargin - L) leftTurn = true;
    if (c < L - kLaneMargin) rightTurn = true;
}

// The step's forward velocity is trimmed so that the step ends where the music will be then.
void PlayerBallController::keepOnMusic(SongSync& clock, const RunPace& pace) {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    Rigidbody* rb = rigiBody.get();
    if (!rb || !pc || !pc->songRequested() || !playing(gm) || overlayShown(pc) || !clock.musicPlaying()) return;
    if (!(pace.bpm > 0) || !(rb->velocity.z > 0)) return;  // held, or standing still by the song's tempo
    const float step = Time::fixedDeltaTime();
    rb->velocity.z = velocityOnMusic(clock.musicAt(Time::fixedTime() + step), transform().position().z, pace, step);
}

// ---- pointer

void PlayerBallController::HandleTouch(Vec2 /*touchPosition*/, TouchPhase touchPhase) {
    const Input* input = engine().services().input;
    const Vec2 p = input ? input->mousePosition() : Vec2{};
    if (touchPhase == TouchPhase::Began) {
        prevPoint = p;
    } else if (touchPhase == TouchPhase::Moved) {
        newPoint = p;
        screenTravel = p - prevPoint;
        processSwipe();
    }
}

void PlayerBallController::HandleTouch(int /*touchFingerId*/, Vec2 /*touchPosition*/, TouchPhase touchPhase) {
    const Input* input = engine().services().input;
    const Vec2 p = input ? input->mousePosition() : Vec2{};
    if (touchPhase == TouchPhase::Began) {
        prevPoint = p;
        newPoint = p;
    } else if (touchPhase == TouchPhase::Moved || (touchPhase == TouchPhase::Stationary && prevPoint.x != p.x)) {
        // A resting finger still pushes what is left of its flick.
        newPoint = p;
        screenTravel = p - prevPoint;
        processSwipe();
    }
}

void PlayerBallController::processSwipe() {
    const float toReference = kReferenceWidth / screenWidth();
    const float travel = std::fabs(screenTravel.x) * toReference;
    const float m = std::min(travel, kMaxDragPixels);
    prevPoint = newPoint;
    GameManager* gm = GameManager::Instance();
    Rigidbody* rb = rigiBody.get();
    if (!gm || !rb) return;
    const bool pushRight = screenTravel.x > 0 && rightTurn && isCollision;
    const bool pushLeft = screenTravel.x < 0 && leftTurn && isCollision;
    if (pushRight) rb->AddForce(right * m * gm->swipeForce, ForceMode::Force);
    if (pushLeft) rb->AddForce(right * -m * gm->swipeForce, ForceMode::Force);
    // A step pushes at most 150 pixels' worth; the rest of a fast flick is pushed in the next
    // steps instead of being lost. At the lane's edge the rest is dropped, so that it cannot
    // hold back a drag the other way.
    if ((pushRight || pushLeft) && travel > kMaxDragPixels)
        prevPoint.x = newPoint.x - std::copysign((travel - kMaxDragPixels) / toReference, screenTravel.x);
}

// ---- landing

void PlayerBallController::OnCollisionEnter(const Collision& contact) {
    GameManager* gm = GameManager::Instance();
    if (!contact.gameObject || contact.gameObject->tag() != "Plane" || !first || !playing(gm) ||
        overlayShown(controller()))
        return;
    PhysicsWorld* world = PhysicsWorld::of(engine());
    Rigidbody* rb = rigiBody.get();
    const Transform& tile = contact.gameObject->transform();
    isCollision = true;
    limitDistance = gm->width * 0.5f;
    if (world) world->gravity = Vec3{};
    if (rb) rb->velocity = Vec3{};
    transform().setRotation(tile.rotation());
    if (rb) rb->useGravity = false;
    move = true;
    if (world) world->gravity = -tile.up() * kLandedGravity;
    right = transform().right();
    speed = speed * Time::fixedDeltaTime();
    PlayerController* pc = gm->playerController.get();
    velocity = {0, 0, pc ? pc->run().pace().bpm : 0};
    first = false;
}

// ---- contacts

void PlayerBallController::OnTriggerEnter(Collider& volume) {
    SceneObject& other = volume.gameObject();
    if (other.destroyed()) return;
    const std::string otherTag = other.tag();  // the rules below may remove the object
    const std::string& own = tag();
    Rigidbody* otherBody = volume.attachedRigidbody();
    const bool otherIsCar = other.name() == "Car" || (otherBody && otherBody->gameObject().name() == "Car");

    // A, B, C exclude each other.
    if (otherTag == own && !otherIsCar && visible()) takeCollectible(other);
    else if (otherTag == "Gold" && visible()) takeCoin(other);
    else if (otherTag == "Finish" && visible()) reachFinish(other);

    // D, then E, whatever happened before.
    const int k = gateColour(otherTag);
    if (k && collision && visible()) passGate(other, volume, k);

    if (other.destroyed()) return;
    const bool harmless = otherTag == own || otherTag == "Plane" || k != 0 || otherTag == "Gold" || otherTag == "Finish";
    if (!harmless && other.transform().position().z != coordinatesScore && visible()) harmfulContact(other);
}

void PlayerBallController::takeCollectible(SceneObject& other) {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    if (SongSync* s = sync()) s->contact(other, "collected");
    if (pc) pc->run().take();
    other.SetActive(false);
    // The main action of the game answers with a chime (the sound service caps the overlaps).
    if (SoundManager* sound = SoundManager::Instance()) playEffect(sound->collect);
    CreateScoreEffect(other.transform().position() + Vec3{0, kScoreEffectRise, 0});
    coordinatesScore = other.transform().position().z;
    if (gm) {
        ++gm->CountPerfect;
        if (gm->CountPerfect != 0 && gm->CountPerfect % kStreakStep == 0) ++gm->IncreasePerfect;
        if (ScoreManager* score = ScoreManager::Instance()) score->AddScore(gm->IncreasePerfect);
        // The streak counts against 20 and runs past a full one after that.
        Run::Scored(gm->IncreasePerfect, static_cast<float>(gm->CountPerfect) / kStreakStep);
        if (gm->CountPerfect >= kStreakStep) {
            CameraController* cam = cameraOf(pc);
            if (cam) {
                cam->ShowShieldParticle();
                effects::play(cam->ShieldParticle.get());
            }
            if (pc && pc->vehicles().fireShield) {
                SceneObject& shield = *pc->vehicles().fireShield;
                shield.SetActive(true);
                effects::play(&shield);
                shield.transform().setLocalPosition({0, 0.23f, 0});
                shield.transform().setLocalScale({1.5f, 1.5f, 1.5f});
            }
        }
    }
    engine().Destroy(&other);
}

void PlayerBallController::takeCoin(SceneObject& other) {
    PlayerController* pc = controller();
    if (SongSync* s = sync()) s->contact(other, "collected");
    if (pc && pc->vehicles().effects.coin) engine().Instantiate(pc->vehicles().effects.coin, other.transform().position(), Quat{});
    other.SetActive(false);
    if (SoundManager* sound = SoundManager::Instance()) playEffect(sound->coin);
    // A coin taken is a coin in the wallet, stored at once: the in-run counter counts it up as
    // the player sees the coin fly.
    CoinManager* wallet = CoinManager::Instance();
    if (wallet) wallet->AddCoins(1);
    engine().Destroy(&other);
}

void PlayerBallController::reachFinish(SceneObject& other) {
    PlayerController* pc = controller();
    SongSync* s = sync();
    const RunSetup run = pc ? pc->setup() : RunSetup{};
    const int n = run.level, t = run.type;
    const bool endless = run.endless();
    if (s && endless && pc) s->lapFinished(other, transform().position().z, pc->run().pace().bpm);
    else if (s) s->contact(other, "finish");
    Prefs().SetInt("TypeCompleted" + std::to_string(n) + std::to_string(t), 1);
    drivenSeconds_ = 0;
    if (endless) {
        if (pc) {
            pc->run().passFinish(true);
            pc->StartAgain();
            if (s) s->restart();
        }
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) playEffect(sound->gameComplete);
    if (pc && pc->vehicles().effects.finish)
        engine().Instantiate(pc->vehicles().effects.finish, other.transform().position() + Vec3{0, 8, 0}, Quat{});
    if (pc) {
        pc->run().passFinish(false);
        pc->gameComplete(other);
    }
    Invoke(&PlayerBallController::GameCompleted, 1.0f);
    if (CameraController* cam = cameraOf(pc)) cam->ShowParticle();
}

void PlayerBallController::passGate(SceneObject& other, Collider& volume, int k) {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    Rigidbody* rb = rigiBody.get();
    if (SongSync* s = sync()) s->contact(other, "gate");
    collision = false;
    velocity = {0, 0, pc ? pc->run().pace().bpm : 0};
    if (rb) rb->velocity = velocity;
    const std::string colourTag = "Color" + std::to_string(k);
    if (gm) gm->WhichTag = k - 1;
    if (body) body->setTag(colourTag);
    createCollisionEffect(other.transform().position(), k);
    if (pc) pc->ApplyColorFrom(k, transform().position());
    volume.setEnabled(false);
    if (SoundManager* sound = SoundManager::Instance()) playEffect(sound->jump);
    Invoke(&PlayerBallController::EnableCollide, kGateCooldownSeconds);
}

void PlayerBallController::passThrough(SceneObject& other) {
    coordinatesScore = other.transform().position().z;
    other.SetActive(false);
}

void PlayerBallController::harmfulContact(SceneObject& other) {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = controller();
    SongSync* s = sync();
    if (pc && pc->vehicles().fireShield && pc->vehicles().fireShield->activeSelf() && gm && gm->CountPerfect >= kStreakStep) {
        hideShield(pc);
        gm->CountPerfect = 0;
        gm->IncreasePerfect = 1;
        if (s) s->contact(other, "absorbed");
        passThrough(other);
        return;
    }
    if (pc && pc->run().shielded()) {
        if (s) s->contact(other, "absorbed");
        passThrough(other);
        return;
    }
    // Crash. After a revive every collectible scores 0 until the streak reaches 20 again.
    if (gm) {
        gm->CountPerfect = 0;
        gm->IncreasePerfect = 0;
    }
    hideShield(pc);
    CameraShake::Shake(0.25f, 4);
    if (SoundManager* sound = SoundManager::Instance()) playEffect(sound->crash);
    if (pc && pc->vehicles().effects.crash) {
        SceneObject* fx = engine().Instantiate(pc->vehicles().effects.crash, transform().position() + Vec3{0, 2, 4}, Quat{});
        effects::setStartColor(fx, PlayerController::effectColor(colourNumber()));
    }
    if (s) s->crashed(other);
    passThrough(other);
    first = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseMusic();
    if (pc) pc->run().crash();
    if (Rigidbody* rb = rigiBody.get()) rb->velocity = Vec3{};
}

// ---- effects and delayed calls

void PlayerBallController::CreateScoreEffect(Vec3 position) {
    PlayerController* pc = controller();
    const int no = colourNumber();
    if (!pc || no == 0 || static_cast<size_t>(no) > pc->vehicles().effects.score.size() || !pc->vehicles().effects.score[no - 1]) return;
    SceneObject* fx = engine().Instantiate(pc->vehicles().effects.score[no - 1], position, Quat::euler(90, 0, 0));
    // The bursts are drawn in the game's palette; colour-blind mode gives them its own.
    if (RunPalette::colourBlind()) effects::setStartColor(fx, PlayerController::effectColor(no));
}

void PlayerBallController::createCollisionEffect(Vec3 position, int no) {
    if (no < 1 || no > 3) return;
    if (Prefs().GetInt("Vibration", 0) != 1)  // 1 is the only "off"
        if (Input* input = engine().services().input) input->Vibrate();
    PlayerController* pc = controller();
    if (!pc || !pc->vehicles().effects.gate) return;
    SceneObject* fx = engine().Instantiate(pc->vehicles().effects.gate, position, Quat{});
    fx->transform().setLocalScale({kCollisionEffectScale, kCollisionEffectScale, kCollisionEffectScale});
    effects::setStartColor(fx, PlayerController::effectColor(no));
}

void PlayerBallController::createShieldEffect(Vec3 position) {
    const int no = colourNumber();
    PlayerController* pc = controller();
    if (no == 0 || !pc || !pc->vehicles().effects.shield) return;
    SceneObject* fx = engine().Instantiate(pc->vehicles().effects.shield, position, Quat{});
    fx->transform().SetParent(&transform(), true);
    effects::setStartColor(fx, PlayerController::effectColor(no));
}

void PlayerBallController::ActivateShield() {
    createShieldEffect(transform().position());
    if (PlayerController* pc = controller()) pc->run().setShielded(true);
    Invoke(&PlayerBallController::DeactiveShield, kShieldSeconds);
}

void PlayerBallController::DeactiveShield() {
    if (PlayerController* pc = controller()) pc->run().setShielded(false);
}

void PlayerBallController::EnableCollide() { collision = true; }

void PlayerBallController::GameCompleted() {
    if (GameManager* gm = GameManager::Instance()) gm->setGameState(GameState::GameOver);
}

}  // namespace zantiro

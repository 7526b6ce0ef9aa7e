// The run controller's vehicles: three copies of the chosen model, one per colour, of which only
// the current colour's copy is scaled up and solid; the colour switch at a gate; the scenery
// colours; the revive shields.
#include "core/PlayerController.h"
#include "core/RunPalette.h"

#include <algorithm>
#include <string>

#include "core/CharacterManager.h"
#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/CameraController.h"
#include "player/Effects.h"
#include "player/LeftSideBg.h"
#include "player/LevelLook.h"
#include "player/PlayerBallController.h"
#include "player/RightSideBg.h"
#include "player/SceneryColours.h"
#include "player/SongSync.h"
#include "player/VehicleSet.h"

namespace zantiro {

namespace {

constexpr Vec3 kActiveScale{3, 3, 3};
constexpr float kBelow = 10;        // hidden copies ride this far under the active one
constexpr float kStartBehind = 40;  // pink and blue wait this far behind until placed
constexpr float kStartX = 0.24f;
constexpr Vec3 kReviveShieldOffset{0, 1.27f, -0.55f};
// The scenery's material colours the vehicles' colour is written to.
constexpr const char* kMainColour = "_Color";
constexpr const char* kGlowColour = "_EmissionColor";

float shieldScale(int no) { return no == 1 ? 2.0f : 1.5f; }

Color withAlpha(Color c, float a) {
    c.a = a;
    return c;
}

// Null is skipped, so changeCar and DisableGravity can pass a vehicle or volume that does not
// exist.
void setScale(SceneObject* obj, Vec3 s) {
    if (obj) obj->transform().setLocalScale(s);
}

void setScale(Collider* c, Vec3 s) {
    if (c) c->transform().setLocalScale(s);
}

}  // namespace

PlayerController::PlayerController() : vehicles_(std::make_unique<VehicleSet>()) {}

// Defined here because destroying the unique_ptr needs the complete VehicleSet type.
PlayerController::~PlayerController() = default;

Color PlayerController::effectColor(int no) {
    return RunPalette::colour(no);
}

SceneObject* PlayerController::car(int no) const { return vehicles_->car(no); }

PlayerBallController* PlayerController::activeBall() const { return vehicles_->ball(run().colour()); }

CameraController* PlayerController::cameraController() const {
    return camera ? camera->GetComponent<CameraController>() : nullptr;
}

// Repeats the recolouring with the colour in force so that the rails' glow follows the music;
// before a song is requested it does nothing.
void PlayerController::updateVehicles() {
    if (songRequested_) ChangeColor(run().colour());
}

// Appends without clearing: a second call before DestroyPlane empties the lists would enter the
// same objects twice.
void PlayerController::StorePillars() {
    for (RightSideBg* r : engine().FindObjectsOfType<RightSideBg>()) scenery_.pillars.push_back(r->gameObject().ref());
    for (LeftSideBg* l : engine().FindObjectsOfType<LeftSideBg>()) scenery_.sides.push_back(l->gameObject().ref());
}

void PlayerController::LoadCars() {
    // The song waits, loaded and paused, for the player's first touch.
    PlaySong();
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseMusic();

    const int model = setup().vehicle;
    const std::optional<VehicleSet::Templates> found = VehicleSet::templatesOf(CharacterManager::Instance(), CarYpos, model);
    if (!found) {
        Log::error("run controller: no vehicle templates or height for model " + std::to_string(model));
        // Leaves before changeCar, so no DisableGravity is queued from here and this path never
        // reaches Run::Ready.
        return;
    }
    Log::event({{"event", "vehicle"}, {"model", model}});
    const float y = found->height;
    const float z = transform().position().z;
    run_.setSongOrigin(z);
    SongSync::of(*this).restart();
    // Pink and blue wait behind until placed under the violet one, which starts.
    for (int no = 1; no <= VehicleSet::kColours; ++no)
        vehicles_->spawn(no, found->colour[no - 1], {kStartX, y, no == 3 ? z : z - kStartBehind}, kActiveScale);
    // Needs the spawned vehicles, since it sets their velocities and hangs the shield on the
    // third.
    changeCar(3);
    // Runs after the DisableGravity that changeCar queued for 0.1 s, so with colour 3 in force the
    // other two are already scaled to zero when they move.
    Invoke(&PlayerController::setCarPositions, 0.2f);
}

// Reads the third vehicle's position at the time of the call, because it has been driving since
// changeCar. The other two take its x and z and go kBelow under it; from then on the shared
// forward speed keeps them level with it.
void PlayerController::setCarPositions() {
    SceneObject* green = car(3);
    if (!green) return;
    const Vec3 p = green->transform().position();
    for (SceneObject* o : {car(1), car(2)})
        if (o) o->transform().setPosition({p.x, p.y - kBelow, p.z});
}

// Makes vehicle no the visible one: camera target, scale, fire shield and effect colours. All
// three get the same forward speed, so a hidden vehicle keeps pace and can take over at a gate.
// The run's colour is not set here; ApplyColorFrom does that first.
void PlayerController::changeCar(int no) {
    CameraController* cam = cameraController();
    if (cam && cam->WindParticle) cam->WindParticle->SetActive(true);
    const Vec3 forward{0, 0, run_.pace().bpm};
    const float z = transform().position().z;
    for (int k = 1; k <= VehicleSet::kColours; ++k) {
        PlayerBallController* b = vehicles_->ball(k);
        if (!b) continue;
        if (b->rigiBody) b->rigiBody->velocity = forward;
        b->coordinatesScore = z;
    }
    // A number outside 1-3 still refreshes the speeds and the wind above, but leaves the choice of
    // vehicle alone.
    if (no < 1 || no > 3) return;
    SceneObject* active = car(no);
    Collider* volume = vehicles_->volume(no);
    if (cam) cam->playerTransform = active;
    setScale(active, kActiveScale);
    setScale(volume, kActiveScale);
    const Color c = effectColor(no);
    if (SceneObject* shield = vehicles_->fireShield.get(); shield && active) {
        Transform& fs = shield->transform();
        // The single fire shield moves from vehicle to vehicle, so its local position and scale
        // are set again after each change of parent.
        fs.SetParent(&active->transform(), false);
        fs.setLocalPosition({0, 0, 0});
        const float s = shieldScale(no);
        fs.setLocalScale({s, s, s});
        effects::setStartColor(shield, withAlpha(c, 0.15f));
    }
    if (cam) {
        effects::setStartColor(cam->ShieldParticle.get(), withAlpha(c, 0.296f));
        effects::setStartColor(cam->WindParticle.get(), withAlpha(c, 1));
    }
    // The vehicle left behind keeps its size for this 0.1 s. DisableGravity reads the colour when
    // it runs, so after two quick switches the latest colour decides which vehicles shrink.
    Invoke(&PlayerController::DisableGravity, 0.1f);
}

// Scales the vehicles and volumes of the other two colours to zero. The first call also reports
// the run ready, even if the colour is outside 1-3 and nothing shrinks; OnceOnStart keeps later
// colour switches from reporting it again.
void PlayerController::DisableGravity() {
    if (const int no = run().colour(); no >= 1 && no <= 3) {
        for (int other = 1; other <= 3; ++other) {
            if (other == no) continue;
            setScale(car(other), Vec3{});
            setScale(vehicles_->volume(other), Vec3{});
        }
    }
    if (OnceOnStart) return;
    OnceOnStart = true;
    Run::Ready(setup().firstRun);
}

// Switches the run to colour no at pos, of which only x and z are used. The run's colour must be
// set before changeCar, whose delayed DisableGravity reads it to choose the vehicles to hide.
void PlayerController::ApplyColorFrom(int no, Vec3 pos) {
    CarPos = {pos.x, transform().position().y, pos.z};
    if (CameraController* cam = cameraController()) cam->ChangeColor(no);
    run_.setColour(no);
    if (no < 1 || no > 3) return;
    const size_t m = static_cast<size_t>(setup().vehicle);
    // A model without an entry in CarYpos falls back to the controller's height; a negative number
    // becomes a huge index and does the same.
    const float y0 = m < CarYpos.size() ? CarYpos[m] : CarPos.y;
    for (int k = 1; k <= 3; ++k)
        if (SceneObject* o = car(k)) o->transform().setPosition({CarPos.x, k == no ? y0 : y0 - kBelow, CarPos.z});
    changeCar(no);
}

// Gives each of the three vehicles its own shield in its own colour, so the shield is still there
// after a colour switch.
void PlayerController::ActiveCar() {
    const Template& shieldEffect = vehicles_->effects.shield;
    if (!shieldEffect) {
        Log::error("run controller: no revive shield effect template");
        return;
    }
    for (int k = 1; k <= 3; ++k) {
        SceneObject* o = car(k);
        if (!o) continue;
        SceneObject* fx = engine().Instantiate(shieldEffect, o->transform().position() + kReviveShieldOffset, Quat{});
        fx->transform().SetParent(&o->transform(), true);
        // Set after parenting, so that it is the scale relative to the vehicle.
        fx->transform().setLocalScale(kActiveScale);
        effects::setStartColor(fx, effectColor(k));
    }
}

// Turns the camera from the vehicle to the finish and stops the wind; a later changeCar would undo
// both.
void PlayerController::gameComplete(SceneObject& finish) {
    CameraController* cam = cameraController();
    if (!cam) return;
    cam->playerTransform = &finish;
    if (cam->WindParticle) cam->WindParticle->SetActive(false);
}

// The scenery lists go together with the vehicles, so ChangeColor has nothing to recolour until
// StorePillars fills them again.
void PlayerController::DestroyPlane() {
    vehicles_->destroy();
    scenery_ = {};
}

// Recolours the scenery only; the vehicles switch in ApplyColorFrom.
void PlayerController::ChangeColor(int no) {
    if (no < 1 || no > 3) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const Color pillar = no == 1 ? gm->Maincolor1 : no == 2 ? gm->Maincolor2 : gm->Maincolor3;
    const Color side = no == 1 ? gm->color1 : no == 2 ? gm->color2 : gm->color3;
    // The rails glow with the beat: dim between beats, a flash on each (the colour stays).
    // Their colour dims with the glow too, or a saturated rail would hide the pulse.
    const float k = beatGlow();
    auto scaled = [](Color c, float f) { return Color{c.r * f, c.g * f, c.b * f, c.a}; };
    // The base colour is capped at full strength while the glow is not: a k of 1.5 leaves the base
    // at 1 and multiplies the emission by 1.5.
    const float body = std::min(k, 1.0f);
    scenery::recolourVisible(scenery_.pillars, kMainColour, scaled(pillar, body));
    scenery::recolourVisible(scenery_.pillars, kGlowColour, scaled(pillar, k));
    scenery::recolourVisible(scenery_.sides, kMainColour, scaled(side, body));
    scenery::recolourVisible(scenery_.sides, kGlowColour, scaled(side, k));
}

// Blends between the two glow levels by the beat's pulse: 0 gives kRailGlowLow, 1 gives
// kRailGlowHigh, 0.5 the middle. Without playing music the pulse counts as 0, so the rails stay
// dim.
float PlayerController::beatGlow() const {
    SoundManager* sm = SoundManager::Instance();
    const AudioSource* music = sm ? sm->bgmSource.get() : nullptr;
    const float p = music && music->isPlaying() ? LevelLook::pulse(trackForBmp.get(), music->time()) : 0;
    return kRailGlowLow + (kRailGlowHigh - kRailGlowLow) * p;
}

}  // namespace zantiro

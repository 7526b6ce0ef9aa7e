/*
 * Builds a level's distant scenery and makes its lights flash on the music's beats. The level
 * entries are checked when the catalogue is read. Later, apply turns the stored level number into
 * a look, discards the old shapes, recolours the camera's sky and calls build. It runs at Start
 * and again when play begins, and returns early if the level has not changed. LateUpdate then
 * carries the shapes along with the camera and sets the glow of the lights from pulse.
 */
#include "player/LevelLook.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "core/LevelCatalog.h"
#include "core/Platform.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshRenderer.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/RhythmData.h"

namespace zantiro {

namespace {

// Set in Start and cleared in OnDestroy; active() hands out a pointer into this object's look,
// whose contents change when apply switches level.
LevelLook* activeLook = nullptr;

// A missing key counts as success and leaves out untouched, so a level may give just some of the
// colours.
bool readColour(const nlohmann::json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;  // keeps the default
    if (!it->is_array() || it->size() != 3 || !std::all_of(it->begin(), it->end(), [](const auto& v) {
            return v.is_number() && v.template get<double>() >= 0 && v.template get<double>() <= 1;
        })) {
        error = std::string("\"") + key + "\" must be three numbers 0..1";
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), 1};
    return true;
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

}  // namespace

// Colours are written as they are read, so after a failure out may hold part of the new look.
bool LevelLook::parse(const nlohmann::json& j, Look& out, std::string& error) {
    if (!j.is_object()) {
        error = "\"look\" must be an object";
        return false;
    }
    if (!readColour(j, "sky", out.sky, error) || !readColour(j, "horizon", out.horizon, error) ||
        !readColour(j, "silhouette", out.silhouette, error) || !readColour(j, "lights", out.lights, error))
        return false;
    if (auto it = j.find("backdrop"); it != j.end()) {
        const std::string b = it->is_string() ? it->get<std::string>() : "";
        if (std::find(std::begin(kBackdrops), std::end(kBackdrops), b) == std::end(kBackdrops)) {
            error = "\"backdrop\" must be one of city, mountains, grid, spires";
            return false;
        }
        out.backdrop = b;
    }
    return true;
}

float LevelLook::pulse(const BeatTrack* beats, double songSeconds) {
    if (!beats || beats->empty()) return 0;
    const auto& f = beats->features();
    // upper_bound gives the first beat later than songSeconds, so the one before it is the latest
    // already reached, including one at exactly this time.
    auto next = std::upper_bound(f.begin(), f.end(), songSeconds,
                                 [](double t, const Beat& b) { return t < b.timeSeconds; });
    if (next == f.begin()) return 0;  // before the first beat
    const double since = songSeconds - std::prev(next)->timeSeconds;
    // Fades from 1 on the beat to about 0.37 after 0.2 s and 0.08 after 0.5 s.
    return static_cast<float>(std::exp(-since / 0.2));
}

LevelLook::Look LevelLook::lookFor(int levelNumber) const {
    Look l;
    if (!catalog_) return l;
    const auto& levels = catalog_->levels();
    // A number outside the list takes the first level's look; with an empty list the bounds check
    // below leaves the defaults.
    const size_t i = levelNumber >= 1 && static_cast<size_t>(levelNumber) <= levels.size()
                         ? static_cast<size_t>(levelNumber - 1)
                         : 0;
    std::string error;
    if (i < levels.size() && !levels[i].look.is_null()) parse(levels[i].look, l, error);  // checked at load
    return l;
}

const LevelLook::Look* LevelLook::active() { return activeLook ? &activeLook->look_ : nullptr; }

void LevelLook::setLevels(LevelLook& self, const nlohmann::json& value, FieldContext& ctx) {
    if (!value.is_string()) ctx.fail("expected the path of a levels file");
    std::string error;
    self.catalog_ = LevelCatalog::load(self.engine().assetDir() / value.get<std::string>(), error);
    if (!self.catalog_) ctx.fail(error);
    for (const LevelCatalog::Level& l : self.catalog_->levels()) {
        Look look;
        // Parsed just to reject bad data at load; the result is dropped and lookFor parses again
        // when the look is needed.
        if (!l.look.is_null() && !parse(l.look, look, error))
            ctx.fail("level " + std::to_string(l.number) + ": " + error);
    }
}

void LevelLook::Start() {
    activeLook = this;
    apply();
}

void LevelLook::OnEnable() {
    // The level number may have changed since Start. Passing this as owner lets OnDisable remove
    // the handler, which captures this.
    GameManager::GameStateChanged.subscribe(
        [this](GameState s, GameState) {
            if (s == GameState::Playing) apply();
        },
        this);
}

void LevelLook::OnDisable() { GameManager::GameStateChanged.unsubscribeOwner(this); }

void LevelLook::apply() {
    const int level = Prefs().GetInt("LevelNumber", 1);
    if (level == level_) return;
    level_ = level;
    // Walks a copy of the child list, so destroying children cannot disturb the loop.
    for (Transform* t : std::vector<Transform*>(transform().children())) engine().Destroy(&t->gameObject());
    lights_.clear();
    lightBase_.clear();
    // Only the grid backdrop sets this again; left over, it would make the next backdrop move in
    // steps.
    gridSpacing_ = 0;
    beats_ = nullptr;
    look_ = lookFor(level);
    if (catalog_) {
        // No fallback to the first level here: an out-of-range number gets no beats, so its lights
        // stay at their dimmest.
        const auto& levels = catalog_->levels();
        if (level >= 1 && static_cast<size_t>(level) <= levels.size() && levels[static_cast<size_t>(level - 1)].rhythm)
            beats_ = levels[static_cast<size_t>(level - 1)].rhythm->beatTrack();
    }
    if (camera)
        if (Camera* cam = camera->GetComponent<Camera>()) {
            cam->backgroundColor = look_.sky;
            cam->skyTopColor = look_.sky;
            cam->skyHorizonColor = look_.horizon;
        }
    build();
    // Places the new shapes and sets their glow at once, without waiting for the next frame.
    LateUpdate();
}

void LevelLook::OnDestroy() {
    // Another instance may have taken over in its own Start, and its pointer must survive.
    if (activeLook == this) activeLook = nullptr;
}

// The position is local to this object, which follows the camera, so shapes keep their distance
// ahead.
SceneObject* LevelLook::part(const char* name, int mesh, Vec3 pos, Vec3 size, Color color, Color glow, Vec3 euler) {
    SceneObject* o = engine().CreateObject(name, &transform());
    o->transform().setLocalPosition(pos);
    if (euler != Vec3{}) o->transform().setLocalRotation(Quat::euler(euler.x, euler.y, euler.z));
    auto* m = o->AddComponent<MeshRenderer>();
    m->mesh = static_cast<MeshKind>(mesh);
    m->size = size;
    m->material().SetColor("_Color", color);
    m->material().SetColor("_EmissionColor", glow);
    return o;
}

// Shapes far ahead, in the level's silhouette colour, with lights in its light colour. The layout
// is seeded by the backdrop's name, so a level looks the same every time it is played.
void LevelLook::build() {
    const Look& l = look_;
    const float d = distance;
    const Color dark = l.silhouette, glow = scaled(l.silhouette, 0.15f);
    uint32_t seed = 2166136261u;
    for (char c : l.backdrop) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
    // Uses the top 24 bits of the state as a fraction below 1. Each call advances the shared seed,
    // so adding or reordering calls changes the layout after that point.
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto light = [&](const char* name, Vec3 pos, Vec3 size, int mesh = static_cast<int>(MeshKind::Box)) {
        SceneObject* o = part(name, mesh, pos, size, l.lights, l.lights);
        // lights_ and lightBase_ are matched by index in LateUpdate and must grow together.
        lights_.push_back(Ref<MeshRenderer>(o->GetComponent<MeshRenderer>()));
        lightBase_.push_back(l.lights);
    };
    const int box = static_cast<int>(MeshKind::Box), sphere = static_cast<int>(MeshKind::Sphere);
    // A glowing band where the sky meets the ground, for every backdrop.
    part("Horizon", box, {0, 2, d + 60}, {3000, 8, 2}, l.horizon, scaled(l.horizon, 0.8f));
    if (l.backdrop == "city") {
        for (float x = -900; x < 900;) {
            const float w = rnd(30, 80), h = rnd(40, 220);
            // Bases sit at -10: a tower 100 high is centred at 40 and ends at 90, with its beacon
            // centred at 94.
            part("Tower", box, {x + w / 2, h / 2 - 10, d + rnd(0, 50)}, {w, h, 20}, dark, glow);
            if (rnd(0, 1) < 0.6f) light("Beacon", {x + w / 2, h - 6, d - 12}, {w * 0.6f, 3, 2});
            x += w + rnd(4, 30);
        }
    } else if (l.backdrop == "mountains") {
        for (float x = -1000; x < 1000;) {
            const float s = rnd(120, 280);
            // A square turned 45 degrees and sunk so that just a tip shows: with s = 200 the
            // centre is at -84 and the tip near 57. The step below is shorter than the diagonal,
            // so peaks overlap.
            part("Peak", box, {x, -s * 0.42f, d + rnd(0, 80)}, {s, s, 20}, dark, glow, {0, 0, 45});
            x += s * rnd(0.6f, 1.0f);
        }
        light("Moon", {rnd(-250, 250), 170, d + 120}, {60, 60, 60}, sphere);
    } else if (l.backdrop == "grid") {
        light("Sun", {0, 60, d + 120}, {190, 190, 10}, sphere);
        // Must equal the rung spacing below, or the grid would visibly jump when LateUpdate moves
        // it.
        gridSpacing_ = 60;
        for (int i = -12; i <= 12; ++i)  // lines running away from the player
            light("GridLine", {i * 60.0f, -6, d / 2}, {1.2f, 0.4f, d + 200});
        for (int k = 0; k < 12; ++k)  // and across
            light("GridRung", {0, -6, 60.0f + k * 60}, {1600, 0.4f, 1.2f});
    } else {  // spires
        for (float x = -900; x < 900;) {
            const float h = rnd(120, 300), w = rnd(8, 18);
            part("Spire", box, {x, h / 2 - 10, d + rnd(0, 60)}, {w, h, w}, dark, glow);
            light("Tip", {x, h - 4, d - 4}, {w * 1.6f, 10, w * 1.6f}, sphere);
            x += rnd(40, 110);
        }
    }
}

void LevelLook::LateUpdate() {
    if (camera) {
        float z = camera->transform().position().z;
        // With the camera at 130 the grid stays at 120 until 180, then moves 60 on, where each
        // rung lands on its neighbour's old place.
        if (gridSpacing_ > 0) z -= std::fmod(z, gridSpacing_);  // whole steps: the rungs pass by
        transform().setPosition({0, 0, z});
    }
    SoundManager* sm = SoundManager::Instance();
    const AudioSource* music = sm ? sm->bgmSource.get() : nullptr;
    const float p = music && music->isPlaying() ? pulse(beats_, music->time()) : 0;
    // Ranges from 0.2 without a beat to 1.5 right on one.
    const float k = 0.2f + 1.3f * p;  // from a glimmer to a flash: noticed at a glance
    for (size_t i = 0; i < lights_.size(); ++i)
        if (MeshRenderer* m = lights_[i].get()) m->material().SetColor("_EmissionColor", scaled(lightBase_[i], k));
}

}  // namespace zantiro

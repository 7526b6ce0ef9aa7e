// A small game scene for the vehicle, camera and run-effect tests: the managers, the interface
// elements the vehicle writes into, a camera with its win/wind/shield children, a long floor
// tile, vehicle and effect templates, and road items placed by hand at chosen lanes and song
// times. The run is started without the song loader: a silent song of `songSeconds` in the
// level type's slot and a tempo of `bpm`.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadItem.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "player/PlayerBallController.h"
#include "support/GameFixture.h"
#include "ui/UIManager.h"

namespace zantiro::test {

// Describes a scene as JSON and wraps it in a world whose run a test drives frame by frame. The
// options feed both halves: extra objects go into the JSON, while level, hint, song type, song
// length and tempo reach the preferences and managers around the load. The constructor ends with
// the run started; the vehicles come with loadCars(), and touch() and lift() then press and
// release the finger. roll() does the loading, the touch and the first stretch in one call.
// place() hands items to the same player controller that loaded the vehicles, and zAt() turns a
// song time into a matching z.
struct RunSceneOptions {
    // Also the distance zAt() allows per second of song, so a faster tempo needs its items further
    // apart.
    float bpm = 100;
    double songSeconds = 30;
    // When false the key is not written at all, rather than stored as 0.
    bool howToPlaySeen = true;   // "ForFirstTimeHint" already stored
    // The two travel separately: the level goes into the preferences before the scene loads, the
    // type into the score manager afterwards.
    int level = 1, type = 1;     // the run chosen
    nlohmann::json extraObjects = nlohmann::json::array();  // appended to the scene's objects
};

// Parts refer to each other by plain strings: template keys such as "Burst" and object paths such
// as "Canvas/Loading". Renaming a template or an object means changing each string that names it
// as well.
inline nlohmann::json runScene(const nlohmann::json& extraObjects = nlohmann::json::array()) {
    using nlohmann::json;
    // Keys in `extra` replace or join the defaults: a burst keeps emissionRate 5 and lifetime 0.2
    // and gains burstCount 5 and looping false.
    auto ps = [](json extra = json::object()) {
        json p = {{"type", "ParticleSystem"}, {"emissionRate", 5}, {"lifetime", 0.2}};
        p.update(extra);
        return p;
    };
    // `components` must be an array and is a copy, so the collider and mesh are added after
    // whatever the caller listed: "Coin" ends with two components, "Collect1" with three.
    auto trigger = [](const char* tag, json components) {
        components.push_back({{"type", "SphereCollider"}, {"radius", 1.5}, {"isTrigger", true}});
        components.push_back({{"type", "MeshRenderer"}, {"mesh", "sphere"}, {"size", {3, 3, 3}}});
        return json{{"tag", tag}, {"components", components}};
    };
    // The number ends up in the tag, which ties the colours together: car(2) is tagged "Color2"
    // like the "Collect2" item, and "Gate2" carries "ChangeToColor2". The Rigidbody sits on the
    // root while the collider sits on the "Body" child.
    auto car = [](int no) {
        return json{{"tag", "Color" + std::to_string(no)},
                    {"components",
                     {{{"type", "Rigidbody"}, {"mass", 5}},
                      {{"type", "PlayerBallController"}, {"first", true}, {"EnableRotating", false}}}},
                    {"children",
                     {{{"name", "Underglow"}},
                      {{"name", "Body"},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {0.68, 0.34, 1.34}}},
                         {{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", {0.68, 0.34, 1.34}}}}}}}}};
    };
    // Keys and tags are different names: place() looks a template up by key ("Coin") but takes the
    // item's kind from its tag ("Gold").
    json templates = {
        {"CarPink", car(1)},
        {"CarBlue", car(2)},
        {"CarGreen", car(3)},
        {"Collect1", trigger("Color1", {{{"type", "BallController"}}})},
        {"Collect2", trigger("Color2", {{{"type", "BallController"}}})},
        {"Collect3", trigger("Color3", {{{"type", "BallController"}}})},
        {"Coin", trigger("Gold", json::array())},
        {"Block", trigger("Obstacle", json::array())},
        {"Gate1", {{"tag", "ChangeToColor1"}, {"components", {{{"type", "BoxCollider"}, {"size", {50, 10, 0.5}}, {"isTrigger", true}}}}}},
        {"Gate2", {{"tag", "ChangeToColor2"}, {"components", {{{"type", "BoxCollider"}, {"size", {50, 10, 0.5}}, {"isTrigger", true}}}}}},
        {"Gate3", {{"tag", "ChangeToColor3"}, {"components", {{{"type", "BoxCollider"}, {"size", {50, 10, 0.5}}, {"isTrigger", true}}}}}},
        {"Finish", {{"tag", "Finish"}, {"components", {{{"type", "BoxCollider"}, {"size", {50, 10, 1}}, {"isTrigger", true}}}}}},
        {"Burst", {{"components", {ps({{"burstCount", 5}, {"looping", false}})}}}},
        {"CrashBurst", {{"components", {ps({{"burstCount", 5}, {"looping", false}})}}}},
        {"FlyingCoin", {{"components", {{{"type", "flyToMeter"}}}}}},
    };
    auto panel = [](const char* name, bool active = true) {
        return json{{"name", name}, {"active", active}, {"components", {{{"type", "Panel"}}}}};
    };
    auto label = [](const char* name, bool animated = false) {
        // The outer braces make this an array holding one object, so the animator below is
        // appended as a second component.
        json c = {{{"type", "Label"}}};
        if (animated) c.push_back({{"type", "UIAnimator"}, {"clips", {"ScoreGotAnim", "FadeOut"}}});
        return json{{"name", name}, {"components", c}};
    };
    auto image = [](const char* name) {
        return json{{"name", name}, {"components", {{{"type", "Image"}, {"fillMethod", 1}, {"fillAmount", 0}}}}};
    };
    // Nesting decides the paths UIManager is given below: the slider image lies inside its
    // background, hence "Canvas/MusicsliderBg/Musicslider".
    json canvas = {{"name", "Canvas"},
                   {"children",
                    {panel("SwipeToBegin", false), panel("HowToPlay", false), panel("Loading"), label("GameCollect"),
                     label("LbLGetScore", true), label("GameViewCoins"), label("LbLMiss", true), image("ShieldFill"),
                     {{"name", "MusicsliderBg"}, {"components", {{{"type", "Panel"}}}}, {"children", {image("Musicslider")}}}}}};
    // The floor bounds how long a run can be. Centred at z = 1500 and 3200 long, it reaches from
    // -100 to 3100, and the default run of 30 s at 100 bpm ends at 66 + 3000 = 3066. A longer song
    // or faster tempo can pass its end. The 66 is RunController's starting z and is repeated in
    // zAt(), so the two must change together.
    json objects = {
        {{"name", "GameManager"},
         {"components",
          {{{"type", "GameManager"}, {"width", 50}, {"speed", 200}, {"swipeForce", 2000},
            {"playerController", "RunController"}}}}},
        {{"name", "Services"},
         {"components",
          {{{"type", "ScoreManager"}, {"executionOrder", -20}},
           {{"type", "CoinManager"}, {"executionOrder", -20}, {"initialCoins", 120}},
           {{"type", "CharacterManager"}, {"executionOrder", -20}, {"characters", {"CarPink"}},
            {"charactersBlue", {"CarBlue"}}, {"charactersGreen", {"CarGreen"}}},
           {{"type", "SoundManager"}, {"executionOrder", -20}, {"Easybackground", json::object()},
            {"background", {json::object(), json::object(), json::object()}},
            {"Hardbackground", {json::object(), json::object(), json::object()}},
            {"coin", "synth:coin"}, {"jump", "synth:jump"}, {"gameComplete", "synth:gameComplete"},
            {"gameOver", "synth:gameOver"}, {"crash", "synth:crash"}, {"collect", "synth:collect"},
            {"bgmSource", "Services/Music"}, {"sfxSource", "Services/Effects"}}}},
         {"children",
          {{{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"channel", "music"}}}}},
           {{"name", "Effects"}, {"components", {{{"type", "AudioSource"}, {"channel", "sfx"}}}}}}}},
        canvas,
        {{"name", "UIManager"},
         {"components",
          {{{"type", "UIManager"}, {"executionOrder", -10}, {"SwipeToBegin", "Canvas/SwipeToBegin"},
            {"HowToPlay", "Canvas/HowToPlay"}, {"loadingScreen", "Canvas/Loading"}, {"GameCollect", "Canvas/GameCollect"},
            {"LbLGetScore", "Canvas/LbLGetScore"}, {"GameViewCoins", "Canvas/GameViewCoins"},
            {"LbLMiss", "Canvas/LbLMiss"}, {"ShieldFill", "Canvas/ShieldFill"},
            {"Musicslider", "Canvas/MusicsliderBg/Musicslider"}, {"MusicsliderBg", "Canvas/MusicsliderBg"}}}}},
        {{"name", "Floor"}, {"tag", "Plane"}, {"position", {0, 0, 1500}},
         {"components", {{{"type", "BoxCollider"}, {"size", {50, 1, 3200}}}}}},
        {{"name", "Cam"}, {"tag", "MainCamera"}, {"position", {0, 20, 36}}, {"rotation", {15, 0, 0}},
         {"components",
          {{{"type", "Camera"}, {"farClipPlane", 400}},
           {{"type", "CameraController"}, {"playerTransform", "RunController"}, {"SideParticle", "Cam/SideL"},
            {"SideParticle1", "Cam/SideR"}},
           {{"type", "CameraShake"}}}},
         {"children",
          {{{"name", "Win"}, {"active", false}, {"components", {ps()}}},
           {{"name", "Wind"}, {"active", false}, {"components", {ps()}}},
           {{"name", "Shield"}, {"active", false}, {"components", {ps()}}},
           {{"name", "SideL"}, {"components", {ps()}}},
           {{"name", "SideR"}, {"components", {ps()}}}}}},
        {{"name", "FireShield"}, {"active", false}, {"components", {ps()}}},
        {{"name", "RunController"}, {"position", {0, 0, 66}},
         {"components",
          {{{"type", "PlayerController"}, {"CarYpos", {2.5}}, {"FireShield", "FireShield"}, {"camera", "Cam"},
            {"ShieldEffect", "Burst"}, {"MoveCoin", "FlyingCoin"}, {"collisionEffect", "Burst"}, {"crashEffect", "CrashBurst"},
            {"scoreEffect", {"Burst", "Burst", "Burst"}}, {"RoadCrossing", {"Gate1", "Gate2", "Gate3"}},
            {"Collects", {"Collect1", "Collect2", "Collect3", "Collect1", "Collect2", "Collect3"}}}}}},
    };
    // The loop takes array elements; a lone JSON object would be split into its member values, so
    // even a single extra object belongs in an array.
    for (const auto& o : extraObjects) objects.push_back(o);
    return {{"scene", "Main"}, {"templates", templates}, {"objects", objects}};
}

// A scene life with its run, driven by hand.
class RunWorld : public GameWorld {
public:
    explicit RunWorld(RunSceneOptions o = {}) : opt(o) {
        // Called for the side effect: the first use creates the system, so physics and input both
        // exist before the scene loads.
        physics();
        input();
        if (o.howToPlaySeen) prefs().SetInt("ForFirstTimeHint", 1);
        prefs().SetInt("LevelNumber", o.level);
        loadSceneJson(runScene(o.extraObjects));
        step();
        // These objects come from the scene, so the pointers can be fetched only after the load.
        gm = GameManager::Instance();
        pc = gm->playerController.get();
        ui = UIManager::Instance();
        sound = SoundManager::Instance();
        score = ScoreManager::Instance();
        score->TypeOfLevel = o.type;
        auto clip = std::make_shared<AudioClip>();
        clip->name = "silence";
        clip->sampleRate = 48000;
        // 30 s at 48000 Hz gives 1,440,000 zero samples.
        clip->samples.assign(static_cast<size_t>(o.songSeconds * clip->sampleRate), 0.0f);
        // One clip is shared by this slot and those in `background`, so changing it through one
        // source changes it for the others. The Hardbackground slots are not given it.
        sound->Easybackground->clip = clip;
        for (auto& s : sound->background) s->clip = clip;
        // Tempo and song are in place before StartGame().
        pc->run().setTempo(o.bpm);
        // The song loader's part of the run: the song is requested once and the run is on.
        pc->markSongRequested();
        pc->ForEndless = true;  // the loading screen was handed over already
        gm->StartGame();
        step();
    }

    // Vehicles made and hidden copies shrunk; the hold-to-play overlay is up.
    void loadCars() {
        pc->LoadCars();
        // At the default step this is about 15 frames.
        run(0.25f);
    }
    // A touch (the overlay closes and the song plays) or a lift (the run pauses); two frames, so
    // that a physics step has seen it.
    void touch(Vec2 at = {640, 200}) {
        // The finger stays down on return, through later run() and step() calls, until lift()
        // raises it.
        input().pointerDown(at);
        step(2);
    }
    void lift() {
        input().pointerUp();
        step(2);
    }
    // Ready and rolling, landed and steering.
    void roll() {
        loadCars();
        touch();
        // About 0.8 s of song has gone by on return. At 100 bpm zAt(0.8) is 146, so an item meant
        // to lie ahead needs a later onset.
        run(0.8f);
    }

    // Needs a vehicle, so call it after loadCars() or roll(). The controller is asked each time,
    // so a kept reference may no longer be the active vehicle.
    PlayerBallController& ball() { return *pc->activeBall(); }
    SceneObject& car() { return ball().gameObject(); }
    bool overlay() { return ui->SwipeToBegin->activeSelf(); }
    double music() { return sound->bgmSource->time(); }

    // An item of a template at (x, z), standing for song time `onset`, as the track builder
    // places them; it joins the controller's road plan.
    SceneObject& place(const std::string& key, float x, float z, float onset = 0, int entry = 0) {
        // The key must name a template, as the result is used unchecked. Height is fixed at 1.1,
        // and z and onset are not checked against each other: place("Coin", 0, zAt(2), 2) keeps
        // them in step, at z = 266 for 100 bpm.
        SceneObject* o = engine().Instantiate(engine().findTemplate(key), {x, 1.1f, z}, Quat{});
        auto* info = o->AddComponent<RoadItem>();
        info->entry = entry;
        info->kind = RoadItem::kindForTag(o->tag());
        info->onsetSeconds = onset;
        // Comes last, so the controller receives the item with its kind and onset already filled
        // in.
        pc->adoptItem(*o);
        return *o;
    }
    // Where an item standing for song time t lies.
    float zAt(double t) const { return static_cast<float>(66 + opt.bpm * t); }

    // A copy that zAt() reads for the tempo; changing it after construction moves zAt() but not
    // the tempo already set on the run.
    RunSceneOptions opt;
    // Borrowed pointers into the loaded scene; nothing here deletes them.
    GameManager* gm = nullptr;
    PlayerController* pc = nullptr;
    UIManager* ui = nullptr;
    SoundManager* sound = nullptr;
    ScoreManager* score = nullptr;
};

}  // namespace zantiro::test

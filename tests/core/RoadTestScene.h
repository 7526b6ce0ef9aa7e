// A small game scene with a road (tile, items, edge markers, run controller at z = 66) and songs
// made in memory, for the track builder and road object tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadItem.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmData.h"
#include "support/GameFixture.h"

namespace zantiro::test {

// The defaults line up with the tile built in roadScene: it is 50 wide, so markers at x = -25 and
// 25 sit on its edges, and a 25-long tile centred at z = 62.5 spans 50 to 75, which puts the
// controller at z = 66 over it.
struct RoadSceneOptions {
    float markerLeftX = -25, markerRightX = 25;
    float markerZ = 62.5f;  // the first tile's centre
    int limitPlane = 60;
    bool camera = false;  // a camera behind the controller, looking down the road
};

// Objects and templates refer to one another by name ("EdgeLeft", "Tile", "Services/Music"), so
// renaming one here means changing the string that points to it as well.
inline nlohmann::json roadScene(const RoadSceneOptions& o = {}) {
    using nlohmann::json;
    // One size feeds both the mesh and the trigger collider, so what is drawn and what the vehicle
    // touches have the same extent. The last argument names the component type that differs
    // between items.
    auto item = [](const char* tag, const char* mesh, json size, const char* removal) {
        return json{{"tag", tag},
                    {"components",
                     {{{"type", "MeshRenderer"}, {"mesh", mesh}, {"size", size}},
                      {{"type", "BoxCollider"}, {"size", size}, {"isTrigger", true}},
                      {{"type", removal}}}}};
    };
    // The tile's 50 by 25 footprint repeats the GameManager's width and lenght below; change them
    // together. Its collider is not a trigger, unlike those of the items.
    json templates = {
        {"Tile", {{"tag", "Plane"},
                  {"components",
                   {{{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", {50, 1, 25}}},
                    {{"type", "BoxCollider"}, {"size", {50, 1, 25}}},
                    {{"type", "CreateMesh"}}}}}},
        {"Collect1", item("Color1", "sphere", {3, 3, 3}, "RemoveAfterUSe")},
        {"Collect2", item("Color2", "sphere", {3, 3, 3}, "RemoveAfterUSe")},
        {"Collect3", item("Color3", "sphere", {3, 3, 3}, "RemoveAfterUSe")},
        {"Gate1", item("ChangeToColor1", "box", {50, 0.5, 10}, "DestroyObject")},
        {"Gate2", item("ChangeToColor2", "box", {50, 0.5, 10}, "DestroyObject")},
        {"Gate3", item("ChangeToColor3", "box", {50, 0.5, 10}, "DestroyObject")},
        {"Coin", item("Gold", "cylinder", {3, 0.5, 3}, "DestroyObject")},
        {"Finish", item("Finish", "box", {50, 10, 1}, "DestroyObject")},
    };
    // Collects runs through the three colours twice, so entries i and i + 3 share a template. Both
    // background lists need at least one slot, because setSong writes to index 0 of each.
    json objects = {
        {{"name", "GameManager"},
         {"components",
          {{{"type", "GameManager"}, {"width", 50}, {"lenght", 25}, {"limitPlane", o.limitPlane},
            {"playerController", "RunController"}}}}},
        {{"name", "Services"},
         {"components",
          {{{"type", "ScoreManager"}, {"executionOrder", -20}},
           {{"type", "SoundManager"}, {"executionOrder", -20}, {"Easybackground", json::object()},
            {"background", {json::object()}}, {"Hardbackground", {json::object()}}, {"bgmSource", "Services/Music"}}}},
         {"children", {{{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"channel", "music"}}}}}}}},
        {{"name", "EdgeLeft"}, {"position", {o.markerLeftX, 0, o.markerZ}}},
        {{"name", "EdgeRight"}, {"position", {o.markerRightX, 0, o.markerZ}}},
        {{"name", "RunController"},
         {"position", {0, 0, 66}},
         {"components",
          {{{"type", "PlayerController"},
            {"PlaneTemplates", {"Tile"}},
            {"originalPoint1", "EdgeLeft"},
            {"originalPoint2", "EdgeRight"},
            {"Collects", {"Collect1", "Collect2", "Collect3", "Collect1", "Collect2", "Collect3"}},
            {"RoadCrossing", {"Gate1", "Gate2", "Gate3"}},
            {"Coins", "Coin"},
            {"Complete", "Finish"}}}}},
    };
    // Left out unless asked for. At z = 36 the camera stands 30 behind the controller and 20 above
    // it.
    if (o.camera)
        objects.push_back({{"name", "Main Camera"},
                           {"tag", "MainCamera"},
                           {"position", {0, 20, 36}},
                           {"rotation", {15, 0, 0}},
                           {"components", {{{"type", "Camera"}, {"farClipPlane", 1000}}}}});
    return {{"scene", "Main"}, {"templates", templates}, {"objects", objects}};
}

// Onsets at the given times, all of the given strength.
inline std::vector<Onset> onsetsAt(const std::vector<float>& times, float strength = 1) {
    std::vector<Onset> out;
    for (float t : times) out.push_back({t, strength});
    return out;
}

// Onset times from `first`, each gap drawn from `gaps` in turn.
inline std::vector<float> timesWithGaps(float first, const std::vector<float>& gaps, int count) {
    std::vector<float> out;
    float t = first;
    // The gaps repeat when count exceeds their number: first = 1, gaps {0.5, 0.25} and count = 4
    // give 1, 1.5, 1.75, 2.25. The list must hold at least one gap when count is positive, since
    // the index is taken modulo its size.
    for (int i = 0; i < count; ++i) {
        out.push_back(t);
        t += gaps[static_cast<size_t>(i) % gaps.size()];
    }
    return out;
}

// Construct it, call setSong, then place road and inspect the result through items(), tiles() and
// events(). The random seed and the log capture are shared by the whole process, so two of these
// should not be alive at once.
class RoadWorld {
public:
    explicit RoadWorld(const RoadSceneOptions& o = {}) {
        // Seeding comes before the load so that random draws made while the scene starts up repeat
        // from test to test. Capture is also on by then, so events from loading and the first
        // frame are kept.
        Random::seed(7);
        Log::captureEvents(true);
        Log::clearCaptured();
        world.loadSceneJson(roadScene(o));
        world.step();
    }
    ~RoadWorld() {
        // This body runs before the members are destroyed, so nothing logged while the world is
        // torn down is captured for the next test.
        Log::captureEvents(false);
        Log::clearCaptured();
    }

    PlayerController& controller() { return *GameManager::Instance()->playerController; }

    // The song of the level: rhythm data in memory, a silent clip of `seconds` in every music slot.
    void setSong(int levelType, const std::vector<Onset>& onsets, float bpm, float seconds) {
        // The level type and number are stored before chosenRun() is called, and the clips and
        // tracks are put in after beginRun.
        ScoreManager::Instance()->TypeOfLevel = levelType;
        world.prefs().SetInt("LevelNumber", 1);
        controller().beginRun(GameManager::chosenRun());
        auto clip = std::make_shared<AudioClip>();
        // A low rate keeps long songs cheap: 60 seconds take 6000 samples, and samples divided by
        // rate still gives the right length.
        clip->sampleRate = 100;
        clip->samples.assign(static_cast<size_t>(seconds * 100), 0.0f);
        SoundManager* sound = SoundManager::Instance();
        // The same clip goes into the three slots, so the song's length is the same whichever one
        // the level type plays.
        sound->Easybackground->clip = clip;
        sound->background[0]->clip = clip;
        sound->Hardbackground[0]->clip = clip;
        auto data = std::make_shared<RhythmData>();
        data->addTrack(OnsetTrack(onsets));
        // Two beats of equal tempo bracket the song: with seconds = 30 they fall at 0.5 and 29.
        // Keep seconds above 1.5 so that they stay in time order.
        data->addTrack(BeatTrack(std::vector<Beat>{{0.5f, bpm}, {seconds - 1, bpm}}));
        rhythm = data;
        // These pointers share ownership of the whole RhythmData while pointing at a track inside
        // it, so the data lives as long as the controller holds either one.
        controller().track = std::shared_ptr<const OnsetTrack>(data, data->onsetTrack());
        controller().trackForBmp = std::shared_ptr<const BeatTrack>(data, data->beatTrack());
    }

    // Places the rest of the current lap, as the run does once the vehicle is past its end; the
    // controller stays where it is.
    void placeWholeLap() {
        Transform& at = controller().transform();
        const Vec3 was = at.position();
        // No lap end lies beyond the largest float, so the distance never holds placement back.
        // The old position was copied first and is put back after the call.
        at.setPosition({was.x, was.y, std::numeric_limits<float>::max()});
        controller().placeAhead();
        at.setPosition(was);
    }

    // Live placed items, by entry.
    std::vector<SceneObject*> items() {
        std::vector<SceneObject*> out;
        // Destroyed objects can still be in the engine's list, hence the check. Sorting makes the
        // result independent of the order in which the engine holds the objects.
        for (SceneObject* o : world.engine().objects())
            if (!o->destroyed() && o->GetComponent<RoadItem>()) out.push_back(o);
        std::sort(out.begin(), out.end(), [](SceneObject* a, SceneObject* b) {
            return a->GetComponent<RoadItem>()->entry < b->GetComponent<RoadItem>()->entry;
        });
        return out;
    }
    SceneObject* itemAt(int entry) {
        // Builds and sorts the list anew on every call, so it sees items placed or destroyed since
        // the last one. Returns null when no live item has that entry.
        for (SceneObject* o : items())
            if (o->GetComponent<RoadItem>()->entry == entry) return o;
        return nullptr;
    }
    std::vector<SceneObject*> tiles() { return world.engine().FindObjectsWithTag("Plane"); }

    static std::vector<nlohmann::json> events(const std::string& name) {
        std::vector<nlohmann::json> out;
        // The default "" lets entries without an event field pass by without throwing. The results
        // are copies and outlast a later clearCaptured().
        for (const auto& e : Log::captured())
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }

    GameWorld world;
    // Declared after the world and so released before it; the controller's own pointers keep the
    // tracks valid until the world goes.
    std::shared_ptr<RhythmData> rhythm;
};

}  // namespace zantiro::test

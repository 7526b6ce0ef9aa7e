// The road of a 10-minute song with 4,000 kept onsets: the gap list and counting pass, the first
// placement pass, one physics step over the full road (61 tiles, the item window, a vehicle
// body), and the whole song driven to the finish with visibility and removals, watching memory.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadItem.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/audio/headless/HeadlessMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/files/Settings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/memory/MemoryPreferenceStore.h"
#include "platform/render/RenderSystem.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmData.h"

using namespace zantiro;
using Clock = std::chrono::steady_clock;

namespace {

// 600 s at 120 units a second makes a road of about 72,000 units. One step of 0.02 s moves the
// body 2.4 units along it.
constexpr int kOnsets = 4000;
constexpr float kSongSeconds = 600, kBpm = 120, kStep = 0.02f;

// Templates and objects are tied together by name: PlaneTemplates, Collects, RoadCrossing, Coins
// and Complete must match keys under "templates", and the edge points must match objects. The
// edges at x -25 and 25 fit the 50-unit tile width. The controller starts at z 66 and the camera
// at z 36, the same 30 units that Follow keeps between them.
const char* kScene = R"({
  "scene": "Main",
  "templates": {
    "Tile": {"tag": "Plane", "components": [
      {"type": "MeshRenderer", "mesh": "box", "size": [50, 1, 25]},
      {"type": "BoxCollider", "size": [50, 1, 25]}, {"type": "CreateMesh"}]},
    "C1": {"tag": "Color1", "components": [{"type": "MeshRenderer", "mesh": "sphere", "size": [3, 3, 3]},
      {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}, {"type": "RemoveAfterUSe"}]},
    "C2": {"tag": "Color2", "components": [{"type": "MeshRenderer", "mesh": "sphere", "size": [3, 3, 3]},
      {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}, {"type": "RemoveAfterUSe"}]},
    "C3": {"tag": "Color3", "components": [{"type": "MeshRenderer", "mesh": "sphere", "size": [3, 3, 3]},
      {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}, {"type": "RemoveAfterUSe"}]},
    "G1": {"tag": "ChangeToColor1", "components": [{"type": "MeshRenderer", "size": [50, 0.5, 10]},
      {"type": "BoxCollider", "size": [50, 0.5, 10], "isTrigger": true}, {"type": "DestroyObject"}]},
    "G2": {"tag": "ChangeToColor2", "components": [{"type": "MeshRenderer", "size": [50, 0.5, 10]},
      {"type": "BoxCollider", "size": [50, 0.5, 10], "isTrigger": true}, {"type": "DestroyObject"}]},
    "G3": {"tag": "ChangeToColor3", "components": [{"type": "MeshRenderer", "size": [50, 0.5, 10]},
      {"type": "BoxCollider", "size": [50, 0.5, 10], "isTrigger": true}, {"type": "DestroyObject"}]},
    "Coin": {"tag": "Gold", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "size": [3, 0.5, 3]},
      {"type": "SphereCollider", "radius": 1.5, "isTrigger": true}, {"type": "DestroyObject"}]},
    "Finish": {"tag": "Finish", "components": [{"type": "MeshRenderer", "size": [50, 10, 1]},
      {"type": "BoxCollider", "size": [50, 10, 1], "isTrigger": true}, {"type": "DestroyObject"}]}
  },
  "objects": [
    {"name": "GameManager", "components": [{"type": "GameManager", "playerController": "RunController"}]},
    {"name": "Services", "components": [
      {"type": "ScoreManager", "executionOrder": -20},
      {"type": "SoundManager", "executionOrder": -20, "Hardbackground": [{}], "bgmSource": "Services/Music"}],
     "children": [{"name": "Music", "components": [{"type": "AudioSource", "channel": "music"}]}]},
    {"name": "EdgeLeft", "position": [-25, 0, 62.5]},
    {"name": "EdgeRight", "position": [25, 0, 62.5]},
    {"name": "RunController", "position": [0, 0, 66], "components": [{"type": "PlayerController",
      "PlaneTemplates": ["Tile"], "originalPoint1": "EdgeLeft", "originalPoint2": "EdgeRight",
      "Collects": ["C1", "C2", "C3", "C1", "C2", "C3"], "RoadCrossing": ["G1", "G2", "G3"],
      "Coins": "Coin", "Complete": "Finish"}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 20, 36], "rotation": [15, 0, 0],
     "components": [{"type": "Camera", "farClipPlane": 1000}]}
  ]})";

// Keeps the run controller at the body's z and the camera behind it, as the vehicle and the
// camera rig do in a run.
struct Follow : Component {
    Ref<SceneObject> body, runController;
    // The controller takes only the body's z and stays at x 0 and y 0. The camera is moved in
    // LateUpdate, from the same body position.
    void Update() override { runController->transform().setPosition({0, 0, body->transform().position().z}); }
    void LateUpdate() override { transform().setPosition({0, 20, body->transform().position().z - 30}); }
};

// Reads one figure of /proc/self/status. The field name must include its colon: "VmRSS:" matches a
// line such as "VmRSS:   51200 kB", where stol skips the blanks, stops at the unit and gives
// 51200. Returns -1 if the file cannot be read or has no such line.
long rssKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: index 100 for 200 samples. The vector must not be empty.
double medianUs(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The engine is given plain pointers to settings, prefs and mixer. They are declared before it, so
// they are also destroyed after it.
struct World {
    Settings settings;
    MemoryPreferenceStore prefs;
    HeadlessMixer mixer;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<RenderSystem> render;
    std::shared_ptr<RhythmData> rhythm;

    World() {
        engine = std::make_unique<Engine>(gameRegistry(), ZANTIRO_SOURCE_DIR "/assets");
        // The services are in place before the scene is loaded, so components made by the load or
        // by the first frame find them set.
        engine->services().prefs = &prefs;
        engine->services().mixer = &mixer;
        engine->services().settings = &settings;
        prefs.SetInt("LevelNumber", 1);
        engine->loadSceneFromJson(nlohmann::json::parse(kScene));
        engine->Frame(kStep);
        ScoreManager::Instance()->TypeOfLevel = 4;  // keeps every onset
        controller().beginRun(GameManager::chosenRun());
        // A silent clip gives the song its length. At 100 samples a second, 600 s needs only
        // 60,000 samples, which keeps the audio from weighing on the memory figures.
        auto clip = std::make_shared<AudioClip>();
        clip->sampleRate = 100;
        clip->samples.assign(static_cast<size_t>(kSongSeconds * 100), 0.0f);
        SoundManager::Instance()->Hardbackground[0]->clip = clip;
        std::vector<Onset> onsets;
        // The mean gap is 596 / 4000 = 0.149 s, and each gap is drawn between 0.4 and 1.6 times
        // that, about 0.06 to 0.24 s. Every gap is positive, so the onsets come out in time order,
        // the last one near 596 s.
        const float mean = (kSongSeconds - 4) / kOnsets;
        float t = 0.5f;
        for (int i = 0; i < kOnsets; ++i) {
            onsets.push_back({t, Random::Range(0.0f, 1.0f)});
            t += Random::Range(0.4f * mean, 1.6f * mean);
        }
        rhythm = std::make_shared<RhythmData>();
        rhythm->addTrack(OnsetTrack(onsets));
        rhythm->addTrack(BeatTrack(std::vector<Beat>{{0.5f, kBpm}, {kSongSeconds - 1, kBpm}}));
        PlayerController& pc = controller();
        // These pointers share ownership of the whole RhythmData while pointing at a track inside
        // it, so the tracks stay valid for as long as the controller holds them.
        pc.track = std::shared_ptr<const OnsetTrack>(rhythm, rhythm->onsetTrack());
        pc.trackForBmp = std::shared_ptr<const BeatTrack>(rhythm, rhythm->beatTrack());
    }
    ~World() {
        // The order matters: physics and render are built on the engine, so they go before it.
        // Render is taken off the engine's list before it is freed, or the engine would be left
        // with a dangling pointer.
        physics.reset();
        if (render) engine->removeSystem(render.get());
        render.reset();
        engine.reset();
    }
    PlayerController& controller() { return *GameManager::Instance()->playerController; }
};

// Undoes the placement state so the same song can be laid again.
void resetRoad(World& w) {
    PlayerController& pc = w.controller();
    for (SceneObject* o : w.engine->objects())
        if (o->GetComponent<RoadItem>()) w.engine->DestroyImmediate(o);
    // Copies, not references: the assignment of Run{} below wipes the originals, and the new run
    // is begun from these saved values.
    const RunSetup setup = pc.run().setup();
    const RunPace pace = pc.run().pace();
    pc.run() = Run{};  // the plan and the placement counters as a run starts
    pc.run().begin(setup);
    pc.run().setTempo(pace.bpm);
}

}  // namespace

// Three phases share one world: StoreInfo timed once, 200 timed layings of the same road, then a
// drive over the road that the last laying left in place. The order cannot change, as the layings
// reuse the onsets that StoreInfo kept and the drive needs a laid road.
int main() {
    World w;
    PlayerController& pc = w.controller();

    // Onset selection, gap list, counting and first pass, as the song hand-over runs them.
    auto t0 = Clock::now();
    pc.StoreInfo();
    const double storeInfoUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    const size_t entries = pc.roadPlan().gaps.size();
    // A copy, because resetRoad replaces the run and its plan before these onsets are fed back in.
    const std::vector<float> kept = pc.roadPlan().onsets;

    std::vector<double> gapListUs, firstPassUs;
    for (int run = 0; run < 200; ++run) {
        // Clearing the old road stays outside the timed spans: a to b covers only FinalBeats, b to
        // c only placeAhead.
        resetRoad(w);
        auto a = Clock::now();
        pc.FinalBeats(kept);
        auto b = Clock::now();
        pc.placeAhead();
        auto c = Clock::now();
        gapListUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        firstPassUs.push_back(std::chrono::duration<double, std::micro>(c - b).count());
    }

    // The run: physics and visibility as in the app, the body at the song's tempo.
    w.physics = std::make_unique<PhysicsWorld>(*w.engine);
    // With no gravity the body holds its height of 3 and its speed of 120 units a second, so it
    // keeps pace with the song without any steering.
    w.physics->gravity = {0, 0, 0};
    w.render = std::make_unique<RenderSystem>(*w.engine, nullptr);
    w.engine->addSystem(w.render.get());
    SceneObject* body = w.engine->CreateObject("Car");
    body->transform().setPosition({0, 3, 66});
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->velocity = {0, 0, kBpm};
    body->AddComponent<BoxCollider>()->size = {4, 4, 6};
    // Follow sits on the camera object, so its own transform is the camera's. The body and the
    // controller have to be handed to it before the first frame runs its Update.
    auto* follow = w.engine->FindWithTag("MainCamera")->AddComponent<Follow>();
    follow->setExecutionOrder(-100);
    follow->body = body;
    follow->runController = &pc.gameObject();
    // Physics is stepped here, outside the frame, to time it alone.
    w.engine->removeSystem(w.physics.get());

    std::vector<double> stepUs;
    long rssAfterMinute = 0, rssMax = 0;
    size_t liveMax = 0;
    // About 30,500 frames: the song and 10 s more. This bounds the loop if the body never gets
    // past the finish.
    const int frames = static_cast<int>((kSongSeconds + 10) / kStep);
    int frame = 0;
    for (; frame < frames; ++frame) {
        auto a = Clock::now();
        // The body moves first, then the mixer's clock, then the frame, so Follow and the
        // placement see the position of this step. Only the physics call lies inside the timed
        // span.
        w.physics->physicsStep(kStep);
        stepUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - a).count());
        w.mixer.advance(kStep);
        w.engine->Frame(kStep);
        // Every 500 frames is once per 10 s of song. Walking all the objects and reading /proc is
        // slow, so it is done rarely and outside the timed span.
        if (frame % 500 == 0) {
            size_t live = 0;
            for (SceneObject* o : w.engine->objects()) live += o->GetComponent<RoadItem>() != nullptr;
            liveMax = std::max(liveMax, live);
            const long rss = rssKiB("VmRSS:");
            // Zero means the baseline is not taken yet. The first sample at or after 60 s, frame
            // 3000, sets it, so the start-up allocations are not counted as growth.
            if (frame * kStep >= 60 && rssAfterMinute == 0) rssAfterMinute = rss;
            rssMax = std::max(rssMax, rss);
        }
        // While road is still being laid, the placing position lies ahead of the body. Once the
        // last entry is down it stays put, and the drive ends 10 units beyond it.
        if (body->transform().position().z > pc.run().placing().z + 10) break;
    }
    // VmHWM is the kernel's own high-water mark for the whole process, so it also holds peaks that
    // fall between the samples above.
    const long peak = rssKiB("VmHWM:");

    std::printf("song: %d onsets over %.0f s at %.0f bpm; %zu entries; %d entries placed after the first pass; "
                "%d frames driven, body at z %.0f, finish at z %.0f; at most %zu live items\n",
                kOnsets, kSongSeconds, kBpm, entries, pc.run().placedEntries() - Run::kAheadEntries, frame,
                body->transform().position().z, pc.run().placing().z, liveMax);
    std::printf("track_store_info_4000_onsets: %.1f us\n", storeInfoUs);
    std::printf("track_gap_list_4000_onsets: %.1f us\n", medianUs(gapListUs));
    std::printf("track_first_pass: %.1f us\n", medianUs(firstPassUs));
    std::printf("track_physics_step_full_road: %.2f us\n", medianUs(stepUs));
    std::printf("track_rss_growth_after_first_minute: %ld KiB\n", rssMax - rssAfterMinute);
    std::printf("track_peak_rss: %.1f MiB\n", static_cast<double>(peak) / 1024.0);
    return 0;
}

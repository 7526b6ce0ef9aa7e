// The run controller's road: the tile strip and the items laid from the song's kept onsets.
#include "core/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/RoadItem.h"
#include "core/RoadManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "run/LevelRules.h"

namespace zantiro {

// ---- road surface

void PlayerController::awakeRoad() {
    // This is the z step between tiles, so it must be set before startRoad lays the first one.
    if (GameManager* gm = GameManager::Instance()) height = gm->lenght;
}

void PlayerController::startRoad() {
    GameManager* gm = GameManager::Instance();
    SceneObject* left = originalPoint1.get();
    SceneObject* right = originalPoint2.get();
    if (!gm || !left || !right) return;
    Vec3 p1 = left->transform().position(), p2 = right->transform().position();
    const float d = std::fabs(p1.x - p2.x), w = gm->width;
    const Vec3 v{std::fabs(d - w) * 0.5f, 0, 0};
    // Marker 1 is the left one: both move inwards when too far apart, outwards when too close.
    if (d > w) {
        p1 += v;
        p2 -= v;
    } else {
        p1 -= v;
        p2 += v;
    }
    left->transform().setPosition(p1);
    right->transform().setPosition(p2);
    for (int i = 0; i < gm->limitPlane + 1; ++i) layTile(nullptr);
    Log::event({{"event", "road"}, {"road", RoadManager::usableRoadIndex(PlaneTemplates.size())}});
}

// Moves a tile already laid to the front of the road. No tile is created, so planeCount stays as
// it is.
void PlayerController::ReUsePlane(SceneObject& plane) {
    if (!originalPoint1 || !originalPoint2) return;
    layTile(&plane);
}

void PlayerController::RelayRoad() {
    GameManager* gm = GameManager::Instance();
    const int road = RoadManager::usableRoadIndex(PlaneTemplates.size());
    if (!gm || gm->gameState() != GameState::Prepare || road == laidRoad_ || laidRoad_ < 0) return;
    if (road >= static_cast<int>(PlaneTemplates.size()) || !PlaneTemplates[road]) return;
    for (SceneObject* tile : engine().FindObjectsWithTag("Plane")) {
        if (tile->destroyed()) continue;
        engine().Instantiate(PlaneTemplates[road], tile->transform().position(), tile->transform().rotation());
        engine().Destroy(tile);
    }
    laidRoad_ = road;
    Log::event({{"event", "road"}, {"road", road}});
}

void PlayerController::layTile(SceneObject* reuse) {
    Transform& m1 = originalPoint1->transform();
    Transform& m2 = originalPoint2->transform();
    const Vec3 p1 = m1.position(), p2 = m2.position();
    const Vec3 at = (p1 - p2) / 2 + p2;
    if (reuse) {
        reuse->transform().setPosition(at);
    } else {
        const int road = RoadManager::usableRoadIndex(PlaneTemplates.size());
        laidRoad_ = road;
        if (road >= static_cast<int>(PlaneTemplates.size()) || !PlaneTemplates[road]) {
            if (!configFaultLogged_)
                Log::error("run controller: no road tile template for road " + std::to_string(road));
            configFaultLogged_ = true;
        } else {
            engine().Instantiate(PlaneTemplates[road], at, Quat{});
        }
    }
    const Vec3 step{0, 0, height};
    m1.setPosition(p1 + step);
    m2.setPosition(p2 + step);
}

// ---- the song's onsets

SoundPtr PlayerController::levelSongSlot() const {
    SoundManager* sound = SoundManager::Instance();
    return sound ? sound->songSlot(setup()) : nullptr;
}

void PlayerController::StoreInfo() {
    const int type = levelType();
    std::vector<Onset> onsets;  // every onset of the song
    std::vector<Beat> beats;    // every beat of the song
    if (setup().rules) {
        SoundPtr slot = levelSongSlot();
        const float length = slot && slot->clip ? static_cast<float>(slot->clip->lengthSeconds()) : 0.0f;
        // The song loader fills the slot before the hand-over; without a clip the road stays empty.
        if (!slot || !slot->clip) Log::error("run controller: the level's sound slot holds no song");
        if (track) track->getFeatures(onsets, 0, length);
        if (trackForBmp) trackForBmp->getFeatures(beats, 0, length);
    }
    if (!beats.empty()) run_.setTempo(beats.back().bpm);
    // The road and everything drawn during the run follow from the seed alone, so a recorded
    // run plays again alike however the player came to it.
    Random::restart();
    FinalBeats(RoadPlan::keptOnsets(onsets, type));
    placeAhead();
    if (!ForEndless) {
        ForEndless = true;
        HideLoading();
    }
}

void PlayerController::planLap(bool countingPass, std::vector<float> keptOnsets) {
    const LevelRules* rules = setup().rules;
    RoadPlan::Inputs in;
    in.keptOnsets = std::move(keptOnsets);
    in.bpm = run_.pace().bpm;
    in.gapThreshold = rules && rules->longGap ? *rules->longGap : RoadPlan::kLongGapSeconds;
    // One draw of the engine's seeded numbers per lap: a run with a seed repeats exactly.
    in.seed = static_cast<uint64_t>(Random::Range(0, 0x7fffffff));
    in.start = run_.placing();
    in.countingPass = countingPass;
    // Every lap gives its breath before the first item; the first lap of a scene life also its
    // steady lane, and the very first run (the how-to panel not yet seen) no harmful item early.
    in.leadInSeconds = LeadInSeconds;
    if (countingPass) {
        in.steadyCollectibles = SteadyCollectibles;
        if (setup().firstRun) in.gentleSeconds = GentleSeconds;
    }
    run_.beginLap(RoadPlan::make(in));
    placed_.assign(run_.plan().entries.size() + 1, Ref<SceneObject>{});
    lastPlaced_ = -1;
}

// The gap list and the road's length come with the plan of the first lap.
void PlayerController::FinalBeats(std::vector<float> keptOnsets) {
    planLap(true, std::move(keptOnsets));
    CointTotalCollect();
}

// The counting pass ran with the plan; its coin run is where the first placement starts. The
// collectibles to take are the plan's own: those of the colour in force where they stand.
void PlayerController::CointTotalCollect() {
    run_.addToTake(run_.plan().takeable);
    run_.placing().coinRun = run_.plan().countedCoinRun;
}

// ---- placement: the plan, a window ahead of the vehicle

void PlayerController::FixedUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->playerController.get() != this || gm->gameState() == GameState::GameOver) return;
    placeAhead();
}

void PlayerController::placeAhead() {
    run_.placeAhead(transform().position().z, [this](const RoadPlan::Entry& e) { placeEntry(e); });
}

void PlayerController::placeEntry(const RoadPlan::Entry& e) {
    lastPlaced_ = std::max(lastPlaced_, e.index);
    auto slotOf = [](const std::vector<Template>& list, int slot) {
        return slot >= 0 && static_cast<size_t>(slot) < list.size() ? list[static_cast<size_t>(slot)] : Template{};
    };
    SceneObject* item = nullptr;
    switch (e.item) {
        case RoadPlan::Item::None: return;
        case RoadPlan::Item::Collectible:
            item = placeItem(slotOf(Collects, e.slot), e.position, true, e.index, e.onsetSeconds);
            break;
        case RoadPlan::Item::Coin: item = placeItem(Coins, e.position, true, e.index, e.onsetSeconds); break;
        case RoadPlan::Item::Gate:
            item = placeItem(slotOf(RoadCrossing, e.slot), e.position, true, e.index, e.onsetSeconds);
            break;
        case RoadPlan::Item::Finish: item = placeItem(Complete, e.position, false, e.index, e.onsetSeconds); break;
    }
    if (item && static_cast<size_t>(e.index) < placed_.size()) placed_[static_cast<size_t>(e.index)] = item;
}

SceneObject* PlayerController::placedItem(int entry) const {
    if (entry < 0 || static_cast<size_t>(entry) >= placed_.size()) return nullptr;
    return placed_[static_cast<size_t>(entry)].get();
}

void PlayerController::adoptItem(SceneObject& item) {
    const RoadItem* info = item.GetComponent<RoadItem>();
    if (!info || info->entry < 0) return;
    RoadPlan::Entry e;
    e.index = info->entry;
    e.position = item.transform().position();
    e.onsetSeconds = info->onsetSeconds;
    switch (info->kind) {
        case RoadItem::Kind::Collectible: e.item = RoadPlan::Item::Collectible; break;
        case RoadItem::Kind::Coin: e.item = RoadPlan::Item::Coin; break;
        case RoadItem::Kind::Gate: e.item = RoadPlan::Item::Gate; break;
        case RoadItem::Kind::Finish: e.item = RoadPlan::Item::Finish; break;
        case RoadItem::Kind::Other: e.item = RoadPlan::Item::None; break;
    }
    RoadPlan& plan = run_.plan();
    if (e.item == RoadPlan::Item::Finish) {
        plan.finish = e;
        plan.hasFinish = true;
    } else {
        // The plan's entries ascend in z: the item goes in its place.
        auto at = std::upper_bound(plan.entries.begin(), plan.entries.end(), e.position.z,
                                   [](float z, const RoadPlan::Entry& x) { return z < x.position.z; });
        plan.entries.insert(at, e);
    }
    if (static_cast<size_t>(e.index) >= placed_.size()) placed_.resize(static_cast<size_t>(e.index) + 1);
    placed_[static_cast<size_t>(e.index)] = &item;
    lastPlaced_ = std::max(lastPlaced_, e.index);
}

SceneObject* PlayerController::placeItem(const Template& t, Vec3 position, bool turnedX90, int entry,
                                         float onsetSeconds) {
    if (!t) {
        if (!configFaultLogged_) Log::error("run controller: a road item template is missing");
        configFaultLogged_ = true;
        return nullptr;
    }
    SceneObject* item = engine().Instantiate(t, position, turnedX90 ? Quat::euler(90, 0, 0) : Quat{});
    auto* info = item->AddComponent<RoadItem>();
    info->entry = entry;
    // The kind comes from the tag of the created object, not from the plan's entry.
    info->kind = RoadItem::kindForTag(item->tag());
    info->onsetSeconds = onsetSeconds;
    // Checked first so that the event's data is not built when events are off.
    if (Log::eventsEnabled())
        Log::event({{"event", "item_placed"},
                    {"entry", entry},
                    {"kind", RoadItem::kindName(info->kind)},
                    {"x", position.x},
                    {"z", position.z},
                    {"onset", onsetSeconds}});
    return item;
}

// ---- endless and hand-over

void PlayerController::StartAgain() {
    // The next lap is laid from the finish just passed, and its song starts there.
    run_.setSongOrigin(run_.placing().z);
    // The next lap is planned from where this one left the counters, from the same onsets.
    planLap(false, run_.plan().onsets);
    // The song again from its start, as when the run began.
    if (SoundManager* sound = SoundManager::Instance())
        if (SoundPtr slot = levelSongSlot()) sound->PlayMusic(slot, false);
    placeAhead();
}

void PlayerController::HideLoading() { LoadingHandOver(); }

}  // namespace zantiro

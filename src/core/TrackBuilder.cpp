// The run controller's road: the tile strip and the items laid from the song's kept onsets.
#include "core/PlayerController.h"

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "core/Platform.h"
#include "core/RoadItem.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "selection/RoadManager.h"

namespace zantiro {

namespace {

constexpr int kFirstPassEntries = 30;
constexpr int kGateEvery = 16;
constexpr float kFinishSeconds = 2;  // of driving, from the last entry to the finish
constexpr float kLanes[3] = {-2.07f, -12.6f, 8.94f};
constexpr float kSideLaneX = 9;
constexpr float kGateX = -2.1f, kGateY = 0.8f;
constexpr float kCollectibleY = 1.1f, kCoinY = 3.5f;
constexpr float kFinishX = -1.5f, kFinishY = 1;

bool isGateSlot(int i) { return i != 0 && i % kGateEvery == 0; }

// The onsets a level type keeps (strictly stronger than its threshold).
bool keepsOnset(int levelType, float strength) {
    switch (levelType) {
        case 1: return strength > 0.05f;
        case 2: return strength > 0.55f;
        case 3:
        case 5: return strength > 0.35f;
        case 4: return true;
        default: return false;
    }
}

int wrapColour(int v) { return v + 1 == 3 ? 0 : v + 1; }

}  // namespace

// ---- road surface

void PlayerController::awakeRoad() {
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
    for (int i = 0; i < gm->limitPlane + 1; ++i) {
        layTile(nullptr);
        ++planeCount;
    }
    Log::event({{"event", "road"}, {"road", RoadManager::usableRoadIndex(PlaneTemplates.size())}});
}

void PlayerController::ReUsePlane(SceneObject& plane) {
    if (!originalPoint1 || !originalPoint2) return;
    layTile(&plane);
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

int PlayerController::levelType() const {
    ScoreManager* sm = ScoreManager::Instance();
    return sm ? sm->TypeOfLevel : 0;
}

SoundPtr PlayerController::levelSongSlot() const {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return nullptr;
    const int type = levelType();
    if (type == 1) return sound->Easybackground;
    const size_t level = static_cast<size_t>(Prefs().GetInt("LevelNumber", 0));
    const std::vector<SoundPtr>* list = nullptr;
    if (type == 2 || type == 3 || type == 5) list = &sound->background;
    else if (type == 4) list = &sound->Hardbackground;
    if (!list || level < 1 || level > list->size()) return nullptr;
    return (*list)[level - 1];
}

void PlayerController::StoreInfo() {
    const int type = levelType();
    if (type >= 1 && type <= 5) {
        SoundPtr slot = levelSongSlot();
        const float length = slot && slot->clip ? static_cast<float>(slot->clip->lengthSeconds()) : 0.0f;
        // The song loader fills the slot before the hand-over; without a clip the road stays empty.
        if (!slot || !slot->clip) Log::error("run controller: the level's sound slot holds no song");
        if (track) track->getFeatures(beats, 0, length);
        if (trackForBmp) trackForBmp->getFeatures(beatsForBmp, 0, length);
    }
    if (!beatsForBmp.empty()) BmpForBEat = beatsForBmp.back().bpm;
    for (const Onset& o : beats)
        if (keepsOnset(type, o.strength)) AllBeatTimer.push_back(o.timeSeconds);
    FinalBeats();
    CreateCollectibles();
}

// Entry 0 is the first kept onset's time and entry i the gap from onset i - 1 to onset i, so the
// running sum of the list up to entry i is onset i's time: a vehicle at BmpForBEat meets entry i
// exactly on its onset. The last kept onset closes the list and has no entry of its own.
void PlayerController::FinalBeats() {
    const size_t n = AllBeatTimer.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const float entry = i == 0 ? AllBeatTimer[0] : AllBeatTimer[i] - AllBeatTimer[i - 1];
        BeatTimer.push_back(entry);
        FinalPos += entry;
    }
    CointTotalCollect();
    FinalPos *= BmpForBEat;
}

// The placement rules without placing; every entry of the list is placed, so every entry counts.
void PlayerController::CointTotalCollect() {
    if (levelType() == 4) Distance = 0.2f;
    const int length = static_cast<int>(BeatTimer.size());
    for (int i = 0; i < length; ++i) {
        const bool gate = isGateSlot(i);
        if (BeatTimer[i] > Distance) {
            if (!gate) {
                ++TotalCollectibles;
                CoinCreated = 0;
            }
        } else if (gate) {
            CoinCreated = 0;
        } else if (++CoinCreated >= 3) {
            CoinCreated = 0;
            ++TotalCollectibles;
        }
    }
}

// ---- placement

void PlayerController::CreateCollectibles() {
    if (levelType() == 4) Distance = 0.2f;
    const int length = static_cast<int>(BeatTimer.size());
    if (!CreateStarting) {
        CreateStarting = true;
        for (int i = 0; i < kFirstPassEntries; ++i) {
            if (i < length) {
                BeatCreated = i;
                placeEntry(i, true);
            }
            finishTest(i);
        }
        if (!ForEndless) {
            ForEndless = true;
            Invoke(&PlayerController::HideLoading, 0.5f);
        }
        return;
    }
    const int k = ++BeatCreated;
    if (k >= length) return;
    placeEntry(k, false);
    finishTest(k);
}

void PlayerController::placeEntry(int i, bool firstPass) {
    const float gap = BeatTimer[static_cast<size_t>(i)];
    PositionZ += gap * BmpForBEat;
    const int r = Random::Range(0, 6);
    const int selector = i < 2 ? 4 : r;
    const bool gate = isGateSlot(i);
    if (gap > Distance) {
        PositionX = kLanes[Random::Range(0, 3)];
        if (gate) {
            tagForColor = wrapColour(tagForColor);
            randomRoad = wrapColour(randomRoad);
            placeGate(i);
        } else {
            placeCollectible(selector, i);
        }
        return;
    }
    if (gate) {
        CoinCreated = 0;
        randomRoad = wrapColour(randomRoad);
        tagForColor = wrapColour(tagForColor);
        placeGate(i);
    } else if (++CoinCreated >= 3) {
        placeCollectible(selector, i);
    } else if (!(firstPass && i < 2)) {
        placeItem(Coins, {PositionX, kCoinY, PositionZ}, true, i, AllBeatTimer[static_cast<size_t>(i)]);
    }
}

void PlayerController::placeCollectible(int selector, int i) {
    CoinCreated = 0;
    const float onset = AllBeatTimer[static_cast<size_t>(i)];
    if (selector <= 2) {
        placeItem(Collects.size() > static_cast<size_t>(selector) ? Collects[static_cast<size_t>(selector)] : Template{},
                  {kSideLaneX, kCollectibleY, PositionZ}, true, i, onset);
    } else {
        const size_t slot = static_cast<size_t>(tagForColor + 3);
        placeItem(Collects.size() > slot ? Collects[slot] : Template{}, {PositionX, kCollectibleY, PositionZ}, true, i,
                  onset);
    }
}

void PlayerController::placeGate(int i) {
    const size_t slot = static_cast<size_t>(randomRoad);
    placeItem(RoadCrossing.size() > slot ? RoadCrossing[slot] : Template{}, {kGateX, kGateY, PositionZ}, true, i,
              AllBeatTimer[static_cast<size_t>(i)]);
}

void PlayerController::finishTest(int i) {
    const int length = static_cast<int>(BeatTimer.size());
    if (length == 0 || i != length - 1) return;
    PositionZ += kFinishSeconds * BmpForBEat;
    placeItem(Complete, {kFinishX, kFinishY, PositionZ}, false, length,
              AllBeatTimer[static_cast<size_t>(length - 1)] + kFinishSeconds);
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
    info->kind = RoadItem::kindForTag(item->tag());
    info->onsetSeconds = onsetSeconds;
    if (Log::eventsEnabled())
        Log::event({{"event", "item_placed"},
                    {"entry", entry},
                    {"kind", RoadItem::kindName(info->kind)},
                    {"z", position.z},
                    {"onset", onsetSeconds}});
    return item;
}

// ---- endless and hand-over

void PlayerController::StartAgain() {
    CreateStarting = false;
    BeatCreated = 0;
    // The song again from its start, as when the run began.
    if (SoundManager* sound = SoundManager::Instance())
        if (SoundPtr slot = levelSongSlot()) sound->PlayMusic(slot, false);
    CreateCollectibles();
}

void PlayerController::HideLoading() { LoadingHandOver(); }

bool PlayerController::keepsOnsetOf(int levelType, float strength) { return keepsOnset(levelType, strength); }

}  // namespace zantiro

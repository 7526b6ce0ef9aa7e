#include "app/Autopilot.h"

#include "app/Tapper.h"
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/RoadItem.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "import/SongImporter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PlayerBallController.h"
#include "player/SongSync.h"
#include "run/LevelRules.h"
#include "platform/ui/Button.h"
#include "ui/RadialProgress.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

constexpr float kMaxDragPixels = 149;       // a little under what one step takes
constexpr float kLeftmost = -24, kRightmost = 19;  // inside the lane clamp
constexpr float kClearance = 0.8f;          // kept between the vehicle and a harmful item
constexpr float kDodgeSeconds = 0.2f;       // how far ahead a harmful item closes its lane
constexpr float kRetouchSeconds = 0.25f;    // the overlay stayed up under the finger this long
constexpr double kFirstPause = 2.0, kLastPauseBeforeEnd = 3.0;
constexpr double kHoldMin = 0.15, kHoldMax = 0.8;
constexpr double kNextLapSeconds = 3.0;     // of an endless level's second lap before the summary
constexpr double kResultSeconds = 1.5;      // real time spent on the game-over screen

bool shown(const Ref<SceneObject>& panel) { return panel && panel->activeSelf(); }

double musicPosition() {
    SoundManager* sound = SoundManager::Instance();
    return sound && sound->bgmSource ? sound->bgmSource->time() : 0;
}

// World half extents of an object's collider (x, z), or the fallback.
void halfExtents(const SceneObject& o, float& hx, float& hz, float fx, float fz) {
    hx = fx;
    hz = fz;
    if (auto* c = o.GetComponent<Collider>()) {
        const Collider::Shape s = c->worldShape();
        if (!s.empty) {
            hx = (s.bounds.max.x - s.bounds.min.x) * 0.5f;
            hz = (s.bounds.max.z - s.bounds.min.z) * 0.5f;
        }
    }
}

int colourOfTag(const std::string& t, const char* prefix) {
    const std::string p(prefix);
    if (t.size() != p.size() + 1 || t.compare(0, p.size(), p) != 0) return 0;
    const char c = t.back();
    return c >= '1' && c <= '3' ? c - '0' : 0;
}

}  // namespace

Autopilot::Autopilot(Engine& engine, ScriptedInput& input, Tapper& tapper, Config config)
    : engine_(engine),
      input_(input),
      tapper_(tapper),
      config_(config),
      chooser_(engine, tapper, config.level, config.type, true),
      rng_(config.seed * 0x9e3779b97f4a7c15ull + 17) {
    finger_ = {engine_.screenWidth * 0.5f, engine_.screenHeight * 0.3f};
}

void Autopilot::press() {
    tapper_.down(finger_);  // lands on the hold-to-play overlay
    fingerDown_ = true;
    liftedUntil_ = engine_.unscaledTime() + kRetouchSeconds;  // how long the overlay may take to go
}

void Autopilot::lift() {
    input_.pointerUp(finger_);
    fingerDown_ = false;
}

void Autopilot::schedulePauses(PlayerController& pc) {
    pauseAt_.clear();
    holdFor_.clear();
    const float bpm = pc.run().pace().bpm;
    const double songEnd = bpm > 0 ? pc.roadPlan().length() / bpm : 0;
    const double from = kFirstPause, to = songEnd - kLastPauseBeforeEnd;
    if (config_.pauses <= 0 || to <= from) return;
    std::uniform_real_distribution<double> at(from, to), hold(kHoldMin, kHoldMax);
    for (int i = 0; i < config_.pauses; ++i) {
        pauseAt_.push_back(at(rng_));
        holdFor_.push_back(hold(rng_));
    }
    std::sort(pauseAt_.begin(), pauseAt_.end());
}

void Autopilot::afterFrame() {
    if (finished_) return;
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    UIManager* ui = UIManager::Instance();
    const double real = engine_.unscaledTime();
    if (!gm || !pc) {
        if (engine_.time() > config_.giveUpSeconds) finish(nullptr, "no run controller");
        return;
    }
    if (!chosen_ && !config_.importFile.empty()) {
        // As if chosen in the file browser (--import names the file from outside the game).
        if (!ui || !ui->started) return;
        chosen_ = true;
        importFailures_ = SongImporter::failures();
        if (gm->gameState() == GameState::Prepare && !SongImporter::ImportFromOutside(config_.importFile)) {
            finish(nullptr, "no song importer");
            return;
        }
    }
    if (importFailures_ >= 0 && SongImporter::failures() > importFailures_) {
        finish(pc, "the song was refused");
        return;
    }
    if (!chosen_) {
        switch (chooser_.step()) {
            case LevelChooser::Result::Started: chosen_ = true; break;
            case LevelChooser::Result::Failed: finish(pc, chooser_.error().c_str()); return;
            default: return;
        }
    }
    const GameState state = gm->gameState();
    if (state == GameState::PreGameOver) sawPreGameOver_ = true;
    else if (sawPreGameOver_ && state == GameState::Playing) {
        sawPreGameOver_ = false;
        ++revives_;
        offerAnswered_ = false;
    }
    if (started_ && (state == GameState::GameOver || state == GameState::PreGameOver)) {
        if (!ui) {
            finish(pc, nullptr);
            return;
        }
        if (fingerDown_) lift();
        // The summary waits for the game-over screen and its end-of-run coins.
        if (ui->hasResult && shown(ui->GameOverUI)) {
            // A moment on the screen once its coins are in, as a player would look at it.
            if (ui->GivenCoin < std::max(ui->GiveCoin, 1)) return;
            if (resultSeenAt_ < 0) resultSeenAt_ = real;
            if (real - resultSeenAt_ >= kResultSeconds) finish(pc, nullptr);
            return;
        }
        if (state == GameState::PreGameOver) answerOffer(*ui);
        return;
    }
    if (!started_ && engine_.time() > config_.giveUpSeconds) {
        finish(pc, "the run never became ready");
        return;
    }
    // The how-to-play panel is closed first, by a tap on it, as a player would.
    if (ui && shown(ui->HowToPlay)) {
        if (!tapper_.busy() && real - tappedAt_ > 0.2 && tapper_.tap("Canvas/HowToPlay")) tappedAt_ = real;
        return;
    }
    if (tapper_.busy()) return;
    PlayerBallController* ball = pc->activeBall();
    if (!ball || state != GameState::Playing) return;
    const bool overlay = ui && shown(ui->SwipeToBegin);
    if (!fingerDown_) {
        if (overlay && real >= liftedUntil_) press();
        return;
    }
    if (overlay) {
        // Shown under a held finger (the press was not taken): touch again.
        if (real >= liftedUntil_) {
            lift();
            liftedUntil_ = real;
        }
        return;
    }
    if (!started_) {
        started_ = true;
        schedulePauses(*pc);
    }
    // An endless level goes on past its finish: one lap and the start of the next are the run.
    const int laps = pc->setup().endless() ? lapsOf(*pc) : 0;
    if (laps > 0 && musicPosition() >= kNextLapSeconds) {
        finish(pc, nullptr);
        return;
    }
    if (nextPause_ < pauseAt_.size() && musicPosition() >= pauseAt_[nextPause_] && !pc->run().finished() && laps == 0) {
        lift();
        liftedUntil_ = real + holdFor_[nextPause_];
        ++nextPause_;
        return;
    }
    steer(*pc, *ball);
}

// Taps one control of the revive offer, as a player would: coins when the wallet holds the
// price, else the video. If that brings no revive, the countdown ends the offer.
void Autopilot::answerOffer(UIManager& ui) {
    if (!config_.revive || offerAnswered_ || !shown(ui.SaveMEUI)) return;
    Button* coins = ui.BtnCoins.get();
    CoinManager* wallet = CoinManager::Instance();
    if (coins && coins->gameObject().activeInHierarchy() && wallet && wallet->Coins >= ui.revivePrice()) {
        Log::event({{"event", "autopilot"}, {"action", "revive_coins"}, {"price", ui.revivePrice()}});
        offerAnswered_ = tapper_.tap(UiSystem::pathOf(coins->gameObject()));
        return;
    }
    RadialProgress* countdown = UIManager::Countdown();
    Button* video = countdown ? countdown->Video.get() : nullptr;
    if (video && video->gameObject().activeInHierarchy()) {
        Log::event({{"event", "autopilot"}, {"action", "revive_video"}});
        offerAnswered_ = tapper_.tap(UiSystem::pathOf(video->gameObject()));
    }
}

void Autopilot::steer(PlayerController& pc, PlayerBallController& ball) {
    if (!ball.steering() || !ball.rigiBody) return;
    GameManager* gm = GameManager::Instance();
    const float step = engine_.fixedDeltaTime();
    const float mass = std::max(ball.rigiBody->mass, 1e-7f);
    const float unitsPerPixel = gm->swipeForce * step * step / mass;  // the step's sideways move
    if (!(unitsPerPixel > 0)) return;
    const float x = ball.transform().position().x;
    const float target = plan(pc, ball, pc.run().pace().bpm);
    const float pixels = std::clamp((target - x) / unitsPerPixel, -kMaxDragPixels, kMaxDragPixels);
    // The next step drags from where the vehicle took the pointer last, so a move queued but not
    // yet taken is replaced, not added to.
    Vec2 next{ball.previousPoint().x + pixels, finger_.y};
    if (std::fabs(pixels) < 0.01f) next.x = ball.previousPoint().x;
    if (next.x != finger_.x) {
        finger_ = next;
        input_.pointerMove(finger_);
    }
}

// What lies ahead, from the road plan: the entries placed so far whose item is still there. Read
// again only when the window has moved (items do not move once placed).
void Autopilot::readRoad(PlayerController& pc, float fromZ) {
    const RoadPlan& plan = pc.roadPlan();
    const int last = pc.lastPlacedEntry();
    if (last == roadLast_ && plan.entries.data() == roadPlan_ && plan.entries.size() == roadPlanSize_) return;
    roadLast_ = last;
    roadPlan_ = plan.entries.data();
    roadPlanSize_ = plan.entries.size();
    road_.clear();
    auto add = [&](const RoadPlan::Entry& e) {
        SceneObject* o = pc.placedItem(e.index);
        if (!o || o->destroyed()) return;
        RoadPiece r{};
        r.object = o;
        r.x = e.position.x;
        r.z = e.position.z;
        halfExtents(*o, r.hx, r.hz, 1.5f, 1.5f);
        const std::string& tag = o->tag();
        r.gate = colourOfTag(tag, "ChangeToColor");
        r.road = r.gate != 0 || e.item == RoadPlan::Item::Finish;
        r.colour = colourOfTag(tag, "Color");
        r.coin = tag == "Gold";
        road_.push_back(std::move(r));
    };
    // Entries ascend in z and in index; an item's half length is well under the margin.
    constexpr float kMargin = 50;
    auto first = std::partition_point(plan.entries.begin(), plan.entries.end(),
                                      [&](const RoadPlan::Entry& e) { return e.position.z < fromZ - kMargin; });
    for (auto e = first; e != plan.entries.end() && e->index <= pc.lastPlacedEntry(); ++e) add(*e);
    if (plan.hasFinish) add(plan.finish);
}

float Autopilot::plan(PlayerController& pc, PlayerBallController& ball, float bpm) {
    const Vec3 v = ball.transform().position();
    float vhx = 3, vhz = 6;
    if (SceneObject* b = ball.bodyObject()) halfExtents(*b, vhx, vhz, vhx, vhz);
    readRoad(pc, v.z - vhz);
    std::vector<const RoadPiece*> seen;
    for (const RoadPiece& r : road_) {
        SceneObject* o = r.object.get();
        if (!o || o->destroyed() || !o->activeInHierarchy() || r.z + r.hz < v.z - vhz) continue;
        seen.push_back(&r);
    }

    // Lanes that are allowed now: the items whose z-range the vehicle overlaps within the next
    // few steps bound them; a harmful one cuts its width out, a good one asks for its lane.
    const float reach = bpm * 0.06f + 1;
    const float dodge = bpm * kDodgeSeconds + 1;
    std::vector<std::pair<float, float>> free{{kLeftmost, kRightmost}};
    auto cut = [&](float lo, float hi) {
        std::vector<std::pair<float, float>> out;
        for (auto [a, b] : free) {
            if (hi <= a || lo >= b) out.push_back({a, b});
            else {
                if (lo > a) out.push_back({a, lo});
                if (hi < b) out.push_back({hi, b});
            }
        }
        free.swap(out);
    };
    int colour = ball.colourNumber();
    float preferred = v.x;
    bool havePreferred = false;
    std::vector<std::pair<float, float>> wants;
    for (const RoadPiece* piece : seen) {
        const RoadPiece& s = *piece;
        if (s.gate) {
            colour = s.gate;
            continue;
        }
        if (s.road) continue;
        const bool good = s.coin || (s.colour != 0 && s.colour == colour);
        const bool wanted = config_.miss ? !good : good;
        if (wanted && !havePreferred) {
            preferred = s.x;
            havePreferred = true;
        }
        const float zoneStart = s.z - s.hz - vhz, zoneEnd = s.z + s.hz + vhz;
        // A harmful item is cut out earlier than a good one asks for its lane: leaving a lane
        // the vehicle sits in takes several steps.
        if (zoneStart > v.z + (good ? reach : dodge) || zoneEnd < v.z) continue;
        if (!good && !config_.miss) cut(s.x - vhx - s.hx - kClearance, s.x + vhx + s.hx + kClearance);
        if (zoneStart > v.z + reach) continue;
        if (good && !config_.miss) {
            const float tol = std::max(0.3f, vhx + s.hx - 1.0f);
            wants.push_back({s.x - tol, s.x + tol});
        }
    }
    // A good item in reach narrows the lanes to its own, unless that is not safe.
    for (auto [lo, hi] : wants) {
        auto saved = free;
        cut(-1e9f, lo);
        cut(hi, 1e9f);
        if (free.empty()) free = saved;
    }
    if (free.empty()) return v.x;
    // Stay within the stretch the vehicle is in, so it never sweeps across a harmful item.
    const std::pair<float, float>* here = nullptr;
    for (const auto& f : free)
        if (v.x >= f.first && v.x <= f.second) here = &f;
    if (here) return std::clamp(preferred, here->first, here->second);
    const std::pair<float, float>* best = &free.front();
    for (const auto& f : free) {
        auto dist = [&](const std::pair<float, float>& r) {
            return v.x < r.first ? r.first - v.x : v.x - r.second;
        };
        if (dist(f) < dist(*best)) best = &f;
    }
    return std::clamp(preferred, best->first, best->second);
}

int Autopilot::lapsOf(PlayerController& pc) {
    int laps = 0;
    for (const SongSync::Arrival& a : SongSync::of(pc).arrivals())
        if (a.result == "finish") ++laps;
    return laps;
}

Autopilot::Figures Autopilot::figures(PlayerController& pc) {
    Figures f;
    std::vector<double> errors;
    for (const SongSync::Arrival& a : SongSync::of(pc).arrivals())
        if (a.result != "crash" && a.inSong) errors.push_back(std::fabs(a.music - a.onset) * 1000.0);
    f.items = static_cast<int>(errors.size());
    if (errors.empty()) return f;
    std::sort(errors.begin(), errors.end());
    auto rank = [&](double q) {
        size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(errors.size())));
        return errors[std::min(errors.size() - 1, i == 0 ? 0 : i - 1)];
    };
    f.medianMs = rank(0.5);
    f.p99Ms = rank(0.99);
    f.maxMs = errors.back();
    return f;
}

void Autopilot::finish(PlayerController* pc, const char* why) {
    finished_ = true;
    exitCode_ = why ? 1 : 0;
    if (fingerDown_) lift();
    PreferenceStore* prefs = engine_.services().prefs;
    ScoreManager* score = ScoreManager::Instance();
    CoinManager* coins = CoinManager::Instance();
    GameManager* gm = GameManager::Instance();
    UIManager* ui = UIManager::Instance();
    // The game-over screen keeps what it showed: the score service is reset once it is built.
    const UIManager::RunResult* shownResult = ui && ui->hasResult ? &ui->lastResult : nullptr;
    const RunSetup run = UIManager::playedRun();
    const int level = run.level, type = run.type;
    const int storedStars = prefs ? prefs->GetInt(UIManager::starKey(level, type), 0) : 0;
    const Figures f = pc ? figures(*pc) : Figures{};
    nlohmann::json summary{{"event", "run_summary"},
                           {"level", level},
                           {"type", type},
                           {"score", shownResult ? shownResult->score : score ? score->Score : 0},
                           {"best", shownResult ? shownResult->best : score ? score->HighScore : 0},
                           {"stars", shownResult ? shownResult->stars : storedStars},
                           {"stars_stored", storedStars},
                           {"collected", pc ? pc->run().taken() : 0},
                           {"total", pc ? pc->run().toTake() : 0},
                           {"coins", coins ? coins->Coins : 0},
                           {"coins_earned", shownResult ? shownResult->coins : 0},
                           {"completed", pc && (pc->run().finished() || lapsOf(*pc) > 0)},
                           {"laps", pc ? lapsOf(*pc) : 0},
                           {"revives", ui ? ui->revives() : revives_},
                           {"game_over_screen", shownResult != nullptr},
                           {"state", gm ? gameStateName(gm->gameState()) : "none"},
                           {"items_reached", f.items},
                           {"arrival_median_ms", f.medianMs},
                           {"arrival_p99_ms", f.p99Ms},
                           {"arrival_max_ms", f.maxMs},
                           {"audio_lock", PlayerBallController::audioLock}};
    if (why) summary["error"] = why;
    if (Log::eventsEnabled()) {
        Log::event(summary);
    } else {
        std::cout << "run: level " << level << " type " << type << (summary["completed"].get<bool>() ? " completed" : " ended")
                  << ", score " << summary["score"] << " (best " << summary["best"] << "), collected "
                  << summary["collected"] << "/" << summary["total"] << ", " << f.items
                  << " items reached, arrival error median " << f.medianMs << " ms, p99 " << f.p99Ms << " ms"
                  << (why ? std::string(" (") + why + ")" : std::string()) << "\n";
    }
    if (why) Log::error(std::string("autopilot: ") + why);
    engine_.Quit();
}

}  // namespace zantiro

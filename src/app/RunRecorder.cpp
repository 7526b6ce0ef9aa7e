/*
 * Watches the game after each frame and, once a run shows its result, hands back one JSON object
 * from which it can be played again. Recording is anchored on the frame where the run waits for
 * its first touch: the starting state is read there, and the frames after it are counted from 0.
 * Time steps and inputs are kept only where they change. With a sound card the mixer also writes
 * to a clock tape owned here, so the tape has to be taken off the mixer before it is replaced or
 * destroyed.
 */
#include "app/RunRecorder.h"

#include <cmath>
#include <cstdio>

#include "core/CoinManager.h"
#include "core/GameManager.h"
#include "core/PlayerController.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/headless/HeadlessOutput.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/rhythm/RhythmPlayer.h"
#include "player/PlayerBallController.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

// One frame's input as [held, x, y, keys, horizontal]; compared to find the frames that change.
nlohmann::json sample(const Input& in) {
    // Bit k stands for the key whose enum value is k, up to Key::Tab. RunReplay decodes the bits
    // by the same numbering and accepts values up to 255, so changing the order of the enum
    // changes what stored recordings mean.
    int keys = 0;
    for (int k = 0; k <= static_cast<int>(Key::Tab); ++k)
        if (in.GetKey(static_cast<Key>(k))) keys |= 1 << k;
    const Vec2 p = in.mousePosition();
    return nlohmann::json::array({in.GetMouseButton(0) ? 1 : 0, static_cast<double>(p.x), static_cast<double>(p.y), keys,
                                  static_cast<double>(in.GetAxis("Horizontal"))});
}

}  // namespace

// The song is in and the vehicle waits for the first touch: what comes before (downloads,
// decoding) takes real time, what comes after only the frames.
bool RunRecorder::playStarts(GameManager& gm, UIManager& ui) {
    // RunReplay tests the same condition, so both sides count their frames from the same point; a
    // change here moves both.
    return gm.gameState() == GameState::Playing && !ui.hasResult && ui.SwipeToBegin &&
           ui.SwipeToBegin->activeInHierarchy();
}

int RunRecorder::musicChannel() {
    SoundManager* sound = SoundManager::Instance();
    return sound && sound->bgmSource ? sound->bgmSource->channelId() : -1;
}

// The mixer holds a plain pointer to tape_, which must not outlive the recorder.
RunRecorder::~RunRecorder() { stopTape(); }

nlohmann::json RunRecorder::ownSong() {
    GameManager* gm = GameManager::Instance();
    PlayerController* pc = gm ? gm->playerController.get() : nullptr;
    RhythmPlayer* player = pc ? pc->player.get() : nullptr;
    // nullptr becomes a JSON null, which afterFrame tests before it adds the song to the run.
    if (!player || !player->clip || !player->rhythmData || player->clip->fingerprint.empty()) return nullptr;
    const AudioClip& clip = *player->clip;
    std::string hex;
    const size_t n = std::min(clip.fingerprint.size(), kMaxPrintItems);
    hex.reserve(n * 8);
    // Eight hex digits and the closing zero. The fixed width lets a reader split the string
    // without separators.
    char item[9];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(item, sizeof item, "%08x", static_cast<unsigned>(clip.fingerprint[i]));
        hex += item;
    }
    // With exceptions turned off, a parse failure comes back as a discarded value rather than a
    // throw.
    nlohmann::json rhythm = nlohmann::json::parse(player->rhythmData->toJson(), nullptr, false);
    if (rhythm.is_discarded()) return nullptr;
    return {{"fingerprint", hex},
            {"rhythm", std::move(rhythm)},
            {"frames", clip.frames()},
            {"rate", clip.sampleRate},
            {"seconds", clip.lengthSeconds()}};
}

void RunRecorder::stopTape() {
    // Another tape may have been set on the mixer since; only this recorder's own is taken off.
    // tape_ itself keeps its contents.
    if (tapeMixer_ && tapeMixer_->recordedClock() == &*tape_) tapeMixer_->setRecordedClock(nullptr);
    tapeMixer_ = nullptr;
}

// The values are those left at the end of the anchor frame, that is, the state in which recorded
// frame 0 begins. Without a headless clock the phase is -1, which RunReplay::check accepts only if
// the run carries a clock tape.
nlohmann::json RunRecorder::startOf(Engine& engine, const HeadlessOutput* clock) {
    PreferenceStore* prefs = engine.services().prefs;
    const Mixer* mixer = engine.services().mixer;
    CoinManager* wallet = CoinManager::Instance();
    UIManager* ui = UIManager::Instance();
    // The first run's how-to-play panel shows over the run's start; a replay shows it when this one did.
    const bool hint = ui && ui->HowToPlay && ui->HowToPlay->activeSelf();
    return {{"coins", wallet ? wallet->Coins : 0},
            {"sensitivity", prefs ? prefs->GetInt("Sensitivity", 0) : 0},
            {"hint", hint},
            {"clockPhase", clock ? clock->phase() : -1.0},
            {"stepCarry", engine.fixedStepCarry()},
            {"heardOffset", mixer ? mixer->heardOffsetSeconds() : 0.0},
            {"music", mixer ? mixer->positionClipFrames(musicChannel()) : 0.0},
            {"screen", {engine.screenWidth, engine.screenHeight}}};
}

double RunRecorder::distanceOf() {
    GameManager* gm = GameManager::Instance();
    // Only while the run is played: after it the vehicle may roll on for a frame or two more or less.
    if (!gm || gm->gameState() != GameState::Playing) return 0;
    PlayerController* pc = gm->playerController.get();
    PlayerBallController* ball = pc ? pc->activeBall() : nullptr;
    if (!ball) return 0;
    // Rounded to hundredths: 12.3456 becomes 12.35.
    return std::round(static_cast<double>(ball->transform().position().z) * 100.0) / 100.0;
}

std::optional<nlohmann::json> RunRecorder::afterFrame(Engine& engine, float dt) {
    GameManager* gm = GameManager::Instance();
    UIManager* ui = UIManager::Instance();
    const Input* in = engine.services().input;
    if (!gm || !ui || !in) return std::nullopt;
    // The manager's address serves only as an identity. A change of it drops a recording in
    // progress and also clears done_, so a restarted run is recorded in its turn.
    if (gm != gameManager_) {  // a new scene: a new run may start
        gameManager_ = gm;
        anchored_ = done_ = false;
        stopTape();
    }
    if (done_) return std::nullopt;
    if (!anchored_) {
        if (!playStarts(*gm, *ui)) return std::nullopt;
        anchored_ = true;
        start_ = startOf(engine, clock_);
        frames_ = 0;
        dt_ = nlohmann::json::array();
        events_ = nlohmann::json::array();
        // null differs from every sample, so frame 0 always writes an event and the replay has a
        // full input state to begin from.
        last_ = nullptr;
        furthest_ = 0;
        stopTape();
        // Only a run without the headless clock needs a tape. stopTape above comes first because
        // assigning tape_ would otherwise change the object under a mixer still pointing at it.
        if (!clock_ && (tapeMixer_ = engine.services().mixer)) {
            tape_ = RecordedClock::recording(
                {tapeMixer_->deviceSampleRate(), tapeMixer_->outputLatencySeconds(), tapeMixer_->carryOverSeconds()});
            tapeMixer_->setRecordedClock(&*tape_);
        }
        return std::nullopt;
    }
    // Frame frames_ (counted from the one after the first frame of play) ran with dt and saw this input.
    if (dt_.empty() || dt_.back()[1].get<double>() != static_cast<double>(dt))
        dt_.push_back(nlohmann::json::array({frames_, static_cast<double>(dt)}));
    nlohmann::json s = sample(*in);
    if (s != last_) {
        nlohmann::json e = nlohmann::json::array({frames_});
        for (const auto& v : s) e.push_back(v);
        events_.push_back(e);
        last_ = s;
    }
    // distanceOf falls to 0 once play is over, so the maximum keeps the last distance reached in
    // play.
    furthest_ = std::max(furthest_, distanceOf());
    ++frames_;
    // The frame that brings the result has already been counted and its input stored, so frames_
    // includes it.
    if (!ui->hasResult) return std::nullopt;
    done_ = true;
    nlohmann::json inputs{{"start", start_}, {"frames", frames_}, {"dt", dt_}, {"events", events_}};
    // The tape is written out before stopTape, which clears the pointer this test relies on.
    if (tapeMixer_) inputs["clock"] = tape_->toJson();
    stopTape();
    PreferenceStore* prefs = engine.services().prefs;
    const UIManager::RunResult& r = ui->lastResult;
    const int level = prefs ? prefs->GetInt("LevelNumber", 0) : r.level;
    nlohmann::json song = level == PlayerController::kImportedSongLevel ? ownSong() : nullptr;
    nlohmann::json run{{"level", level},
                          {"type", r.type},
                          {"seed", seed_},
                          {"score", r.score},
                          {"stars", r.stars},
                          {"distance", furthest_},
                          {"completed", r.completed},
                          {"inputs", std::move(inputs)}};
    if (!song.is_null()) run["song"] = std::move(song);
    return run;
}

}  // namespace zantiro

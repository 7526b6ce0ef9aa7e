// Records a run as the game saw it, so another machine can play it again and get the same
// result: from the first frame of play to the game-over screen, every frame's time step and
// every change of the pointer (held, position), the eight keys and the stick, with what the run
// started from (seed, level, type, the wallet and the steering sensitivity). A run is bit-for-bit
// repeatable headless given these (RunReplay plays them back).
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/audio/RecordedClock.h"

namespace zantiro {

class Engine;
class HeadlessOutput;
class Mixer;
class GameManager;
class UIManager;

class RunRecorder {
public:
    // `clock`: the headless sample clock, whose phase the run starts from. Null with a sound
    // card: then what the run heard of the card's clock is recorded (RecordedClock), so a replay
    // follows it.
    RunRecorder(unsigned long long seed, HeadlessOutput* clock) : seed_(seed), clock_(clock) {}
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // After each frame, with the time step that frame ran. Returns the finished run once, on
    // the frame its game-over screen has its result: {"level","type","seed","score","stars",
    // "distance","start","frames","dt","inputs"} (see RunReplay for "start" and "inputs").
    std::optional<nlohmann::json> afterFrame(Engine& engine, float dt);

    // What the run plays back from and what it came to, as the game measures them (the same
    // code reads them in a replay).
    static nlohmann::json startOf(Engine& engine, const HeadlessOutput* clock);
    // The mixer channel of the run's music, or -1.
    static int musicChannel();
    // The player's own song of the run, as a replay rebuilds it: {"fingerprint" (hex, at most
    // kMaxPrintItems sub-fingerprints), "rhythm" (its rhythm data), "frames", "rate", "seconds"};
    // null when the run's song is not there.
    static nlohmann::json ownSong();
    static constexpr size_t kMaxPrintItems = 1024;
    // The frame a recording starts after: the first with the song ready and the run waiting for its first touch.
    static bool playStarts(GameManager& gm, UIManager& ui);
    // The vehicle's z (road units, to 0.01) while the run is played, else 0; a run's distance is the furthest.
    static double distanceOf();

private:
    void stopTape();

    unsigned long long seed_;
    HeadlessOutput* clock_;
    const void* gameManager_ = nullptr;  // the run being watched (a restart makes a new one)
    bool anchored_ = false, done_ = false;
    nlohmann::json start_;
    long long frames_ = 0;
    nlohmann::json dt_ = nlohmann::json::array(), events_ = nlohmann::json::array();
    nlohmann::json last_;
    double furthest_ = 0;
    std::optional<RecordedClock> tape_;  // a sound card's run: what it heard of the card's clock
    Mixer* tapeMixer_ = nullptr;
};

}  // namespace zantiro

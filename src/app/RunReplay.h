// Plays a recorded run (RunRecorder) again headless: the level and level type are chosen by
// taps as the autopilot chooses them; from the first frame of play each frame runs with its
// recorded time step and the recorded input, and the wallet and sensitivity are what the run
// started from. When the recording ends on the game-over screen it logs
// {"event":"run_summary","replay":true,"score","stars","distance",...} and quits. A recording
// that does not fit (malformed, other level, the run ended early or late) ends with exit 1 and
// a {"event":"replay_error"} line.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/LevelChooser.h"
#include "platform/audio/RecordedClock.h"

namespace zantiro {

class Engine;
class HeadlessOutput;
class ScriptedInput;
class Tapper;

class RunReplay {
public:
    RunReplay(Engine& engine, ScriptedInput& input, Tapper& tapper, HeadlessOutput& clock, nlohmann::json run);
    ~RunReplay();
    RunReplay(const RunReplay&) = delete;
    RunReplay& operator=(const RunReplay&) = delete;

    // How far a recorded sound card's clock may fall behind the recorded frame times over any
    // stretch of the run, and run ahead of them in all: a slower song is an easier run. Measured
    // on SDL's dummy device on a loaded machine: at most 0.42 s behind; ahead by 11 s over a run
    // at 11 frames a second (the frame loop caps a slow frame's time step at 0.1 s).
    static constexpr double kClockBehindSeconds = 0.5;
    static constexpr double kClockBehindPerSecond = 0.01;
    static constexpr double kClockAheadSeconds = 60;

    // Checks a recording's shape; "" when it can be played, else the reason.
    static std::string check(const nlohmann::json& run);
    // A run of the player's own song is replayed on a silent file of the song's length, with
    // the song's recorded rhythm data in the data folder's analysis cache: the import takes it
    // from there as it would the song's own. Writes both; "" when done, else why not.
    std::string prepareOwnSong(const std::filesystem::path& dataFolder);

    // Before the first frame: the stored values the run started from.
    void beforeStart();
    // After each frame: the next frame's input. The time step the next frame must run with.
    float afterFrame(float defaultDt);
    int exitCode() const { return exitCode_; }

private:
    void fail(const std::string& why);
    void applyFrame(long long frame);
    // After each frame on a recorded clock: "" while it keeps pace with the frames, else why not.
    std::string clockPace();

    Engine& engine_;
    ScriptedInput& input_;
    Tapper& tapper_;
    HeadlessOutput& clock_;
    nlohmann::json run_;
    LevelChooser chooser_;
    bool chosen_ = false, anchored_ = false, finished_ = false;
    std::filesystem::path ownSong_;  // the silent file the player's own song is replayed on
    bool imported_ = false;
    long long frame_ = 0, frames_ = 0;
    size_t nextEvent_ = 0, nextDt_ = 0;
    float dt_ = 0;
    int exitCode_ = 0;
    nlohmann::json held_;  // the input state last applied
    double furthest_ = 0;
    std::optional<RecordedClock> tape_;  // a sound card's run: the clock it heard
    double frameSeconds_ = 0, paceMark_ = -1e300;
    double mostBehind_ = 0, mostAhead_ = 0;  // the clock's worst pace, for the summary
};

}  // namespace zantiro

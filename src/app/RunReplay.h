// Plays a recorded run (RunRecorder) again headless: the level and level type are chosen by
// taps as the autopilot chooses them; from the first frame of play each frame runs with its
// recorded time step and the recorded input, and the wallet and sensitivity are what the run
// started from. When the recording ends on the game-over screen it logs
// {"event":"run_summary","replay":true,"score","stars","distance",...} and quits. A recording
// that does not fit (malformed, other level, the run ended early or late) ends with exit 1 and
// a {"event":"replay_error"} line.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/LevelChooser.h"

namespace zantiro {

class Engine;
class HeadlessOutput;
class ScriptedInput;
class Tapper;

class RunReplay {
public:
    RunReplay(Engine& engine, ScriptedInput& input, Tapper& tapper, HeadlessOutput& clock, nlohmann::json run);

    // Checks a recording's shape; "" when it can be played, else the reason.
    static std::string check(const nlohmann::json& run);

    // Before the first frame: the stored values the run started from.
    void beforeStart();
    // After each frame: the next frame's input. The time step the next frame must run with.
    float afterFrame(float defaultDt);
    int exitCode() const { return exitCode_; }

private:
    void fail(const std::string& why);
    void applyFrame(long long frame);

    Engine& engine_;
    ScriptedInput& input_;
    Tapper& tapper_;
    HeadlessOutput& clock_;
    nlohmann::json run_;
    LevelChooser chooser_;
    bool chosen_ = false, anchored_ = false, finished_ = false;
    long long frame_ = 0, frames_ = 0;
    size_t nextEvent_ = 0, nextDt_ = 0;
    float dt_ = 0;
    int exitCode_ = 0;
    nlohmann::json held_;  // the input state last applied
    double furthest_ = 0;
};

}  // namespace zantiro

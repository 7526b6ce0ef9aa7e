// A player for headless runs and demos: it reads the road ahead (the placed items, their kinds,
// tags and lanes) and moves a scripted finger: down to start, sideways drags into the lane of
// the next item of the vehicle's colour and around harmful ones, and, when asked, lifts at
// seeded random moments (the run pauses) and touches again. Told to miss, it steers into the
// first harmful item instead. Everything outside the steering it does by taps on the controls
// shown, through the interface's hit-testing: the level and level type (LevelChooser), the
// how-to-play panel, the hold-to-play overlay and, after a crash, the revive offered (coins when
// the wallet allows, else a video) unless told not to. Once the game-over screen has counted its coins it logs the run summary with the timing
// figures of the items it reached, and asks the engine to quit.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/LevelChooser.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Engine;
class PlayerBallController;
class GameManager;
class PlayerController;
class ScriptedInput;
class Tapper;
class UIManager;

class Autopilot {
public:
    struct Config {
        int pauses = 0;              // finger lifts during the song
        bool miss = false;           // steer into harm
        unsigned long long seed = 1;
        float giveUpSeconds = 180;   // of game time without a run to play
        int level = 1, type = 2;     // chosen on the home screen as a player would
        bool revive = true;          // take a revive when offered: coins if affordable, else a video
        std::string importFile;      // play this file of the player's (level 999, type 1) instead
    };

    Autopilot(Engine& engine, ScriptedInput& input, Tapper& tapper, Config config);

    // After each frame: the finger's next move, queued for the next frame.
    void afterFrame();
    bool finished() const { return finished_; }
    int exitCode() const { return exitCode_; }

    // Arrival error figures of a run, in milliseconds (|music - onset| of every item reached
    // without a crash whose onset lies within the song).
    struct Figures {
        int items = 0;
        double medianMs = 0, p99Ms = 0, maxMs = 0;
    };
    static Figures figures(PlayerController& pc);
    static int lapsOf(PlayerController& pc);  // finishes reached (an endless level goes on past them)

private:
    // A placed road item as the planner sees it (items do not move once placed).
    struct RoadPiece {
        Ref<SceneObject> object;
        float x, z, hx, hz;
        int gate;    // colour of a gate, else 0
        bool road;   // spans the road (gate, finish): no lane to keep
        int colour;  // a collectible's colour, else 0
        bool coin;
    };
    void readRoad(PlayerController& pc, float fromZ);
    void press();
    void lift();
    void steer(PlayerController& pc, PlayerBallController& ball);
    float plan(PlayerController& pc, PlayerBallController& ball, float bpm);
    void schedulePauses(PlayerController& pc);
    void finish(PlayerController* pc, const char* why);
    // The revive offer: a tap on its coin or video control.
    void answerOffer(UIManager& ui);

    Engine& engine_;
    ScriptedInput& input_;
    Tapper& tapper_;
    Config config_;
    LevelChooser chooser_;
    std::mt19937_64 rng_;
    bool fingerDown_ = false;
    bool started_ = false;       // the finger went down once on a ready run
    bool finished_ = false;
    int exitCode_ = 0;
    Vec2 finger_{};
    std::vector<double> pauseAt_;    // music positions of the lifts
    std::vector<double> holdFor_;    // real seconds each lift lasts
    size_t nextPause_ = 0;
    double liftedUntil_ = -1;        // real time when the finger may go down again
    int revives_ = 0;
    bool sawPreGameOver_ = false;
    bool chosen_ = false;            // the run of the chosen level and type is under way
    int importFailures_ = -1;        // refused imports before --import started (-1: no import)
    double tappedAt_ = -1;           // real time of the last tap on an overlay
    bool offerAnswered_ = false;     // a revive control was tapped on the offer being shown
    double resultSeenAt_ = -1;       // real time when the game-over screen had counted its coins
    std::vector<RoadPiece> road_;    // the placed items ahead, by z, from the road plan
    int roadLast_ = -2;              // the plan's window when road_ was read
    const void* roadPlan_ = nullptr;
    size_t roadPlanSize_ = 0;
};

}  // namespace zantiro

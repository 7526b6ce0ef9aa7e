// One run as it is driven: what it started from, the current lap's plan, the placement cursor
// that keeps the items a fixed number of entries ahead of the vehicle, and where the run stands
// (collectibles to take and taken, the colour in force, laps, the finish). The scene side does
// the placing (it owns the templates); the run says which entries are due, from the vehicle's z
// alone, so a run places the same items with or without anything drawing it. What happens to the
// run is raised as events, which the interface and the game's state machine listen to.
#pragma once

#include <cstddef>

#include "platform/engine/Event.h"
#include "run/RoadPlan.h"
#include "run/RunSetup.h"

namespace zantiro {

// The run's tempo and the z at which its current song began: what a vehicle's step is driven
// by, handed to it each step (the vehicle keeps no copy and writes nothing back).
struct RunPace {
    float bpm = 0;          // forward speed in units per second
    double originZ = 66;    // z where the music was at 0 (the start, or the finish of an endless lap)
};

class Run {
public:
    // Entries placed beyond the last one the vehicle has passed (the first pass places as many).
    static constexpr int kAheadEntries = RoadPlan::kFirstPassEntries;

    // The run begins from its set-up, once; before, the set-up is the default (no level type).
    void begin(RunSetup setup) {
        setup_ = setup;
        started_ = true;
    }
    bool started() const { return started_; }
    const RunSetup& setup() const { return setup_; }

    // Raised as they happen, for whichever run is being driven (there is one at a time).
    static inline Event<int> Taken;      // a collectible taken: the run's count so far
    static inline Event<> LapFinished;   // an endless run passed its finish and lays the song out again
    static inline Event<> Finished;      // the finish line reached: the run is complete
    static inline Event<> Crashed;       // a harmful contact: the run stops (a revive may go on)
    static inline Event<> Missed;        // a collectible to take went by: the streak is broken
    // The loading is over and the vehicles stand at the start, waiting for the first touch; true
    // on the player's very first run.
    static inline Event<bool> Ready;
    // A collectible taken in a row: the points it scored, and the streak against the next shield
    // (1 at a full streak, and past 1 after it).
    static inline Event<int, float> Scored;
    static inline Event<> StreakEnded;  // the streak is gone (a crash, or the shield took the hit)
    // The run is held at the hold-to-play overlay (true: a lifted finger) or goes on (false: the
    // touch that ends the hold); the interface shows or hides the overlay.
    static inline Event<bool> Held;

    // What the screen in front of the run shows, as the interface hands it down before each
    // physics step and as it changes it. Without an interface nothing is shown.
    struct Screen {
        bool holding = false;         // the hold-to-play overlay is up: the run stands still
        bool howTo = false;           // the how-to is up: touches are its own
        bool controlPressed = false;  // a control of the pause menu is being pressed
    };
    const Screen& screen() const { return screen_; }
    void handDown(const Screen& s) { screen_ = s; }
    void hold(bool on) {
        screen_.holding = on;
        Held(on);
    }

    // Collectibles of the colour in force on the first lap: the ones to take.
    int toTake() const { return toTake_; }
    void addToTake(int n) { toTake_ += n; }
    int taken() const { return taken_; }
    void take() { Taken(++taken_); }
    // The colour number (1-3) in force: the vehicle's and that of the items it may take.
    int colour() const { return colour_; }
    void setColour(int no) { colour_ = no; }
    // Finish lines passed (an endless run goes on past each) and whether the run is over at one.
    int laps() const { return laps_; }
    bool finished() const { return finished_; }
    void passFinish(bool endless) {
        ++laps_;
        if (endless) {
            LapFinished();
        } else {
            finished_ = true;
            Finished();
        }
    }
    // The tempo (the song's last beat) and where the current song began. The plan is laid at
    // this tempo; the vehicles drive at it.
    const RunPace& pace() const { return pace_; }
    void setTempo(float bpm) { pace_.bpm = bpm; }
    void setSongOrigin(float z) { pace_.originZ = z; }

    // The revive's timed shield: while it is up, harmful contacts pass through.
    bool shielded() const { return shielded_; }
    void setShielded(bool on) { shielded_ = on; }
    // The run ends without its finish line (the song was driven to its end and beyond).
    void endAtSongEnd() { finished_ = true; }
    void crash() { Crashed(); }

    // A lap starts: its plan replaces the last one and placement starts over at its entry 0.
    void beginLap(RoadPlan plan);
    bool lapBegun() const { return begun_; }

    const RoadPlan& plan() const { return plan_; }
    // For a road laid by hand (tests, tools): entries added here are taken as placed.
    RoadPlan& plan() { return plan_; }

    // Hands every entry now due to `place`, in order (the finish after the lap's last entry):
    // all entries up to kAheadEntries past the entries lying behind `vehicleZ`.
    template <typename Place>
    void placeAhead(float vehicleZ, Place&& place) {
        if (!begun_) return;
        const auto& entries = plan_.entries;
        while (passed_ < entries.size() && entries[passed_].position.z < vehicleZ) ++passed_;
        while (next_ < entries.size() && next_ < passed_ + kAheadEntries) {
            placing_ = entries[next_].after;
            place(entries[next_]);
            if (next_ + 1 == entries.size() && plan_.hasFinish) {
                placing_ = plan_.finish.after;
                place(plan_.finish);
            }
            ++next_;
        }
    }

    // Entries of the current lap handed out so far (its first `placedEntries()` entries).
    int placedEntries() const { return static_cast<int>(next_); }
    // Where placement stands: the counters after the last entry handed out (where the run starts
    // before the first). The next lap is planned from them; an endless lap's song starts at its z.
    const RoadPlan::Counters& placing() const { return placing_; }
    RoadPlan::Counters& placing() { return placing_; }

private:
    RunSetup setup_;
    Screen screen_;
    bool started_ = false;
    int toTake_ = 0, taken_ = 0;
    int colour_ = 3;
    int laps_ = 0;
    bool finished_ = false;
    bool shielded_ = false;
    RunPace pace_;
    RoadPlan plan_;
    RoadPlan::Counters placing_;
    bool begun_ = false;
    size_t next_ = 0;    // the next entry to place
    size_t passed_ = 0;  // entries lying behind the vehicle
};

}  // namespace zantiro

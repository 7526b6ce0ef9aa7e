// One run as it is driven: what it started from, the current lap's plan and the placement cursor
// that keeps the items a fixed number of entries ahead of the vehicle. The scene side does the placing (it
// owns the templates); the run says which entries are due, from the vehicle's z alone, so a run
// places the same items with or without anything drawing it.
#pragma once

#include <cstddef>

#include "run/RoadPlan.h"
#include "run/RunSetup.h"

namespace zantiro {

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
            place(entries[next_]);
            if (next_ + 1 == entries.size() && plan_.hasFinish) place(plan_.finish);
            ++next_;
        }
    }

    // Entries of the current lap handed out so far (its first `placedEntries()` entries).
    int placedEntries() const { return static_cast<int>(next_); }

private:
    RunSetup setup_;
    bool started_ = false;
    RoadPlan plan_;
    bool begun_ = false;
    size_t next_ = 0;    // the next entry to place
    size_t passed_ = 0;  // entries lying behind the vehicle
};

}  // namespace zantiro

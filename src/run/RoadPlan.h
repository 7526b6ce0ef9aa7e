// The road as a value: everything the track builder places for one lap of a song, worked out at
// once from the kept onsets, the tempo, the gap threshold, a seed and the counters the lap starts
// from, by the placement rules. The run controller places it a window at a time; the counting
// pass, the music clock's item watch and the autopilot read it rather than the scene.
//
// Entry i stands for kept onset i: entry 0 is the first onset's time, entry i the gap from onset
// i - 1 to onset i, so the running sum of the gaps up to entry i is onset i's time and a vehicle
// at `bpm` units per second from the lap's start z meets entry i on its onset. The last kept
// onset closes the list; the finish follows the last entry by two seconds of driving.
//
// A collectible of another colour than the one in force is harmful. It stands in a lane out of
// the way of a vehicle that follows the items (placeHarmful in the source says where), and the
// items change lanes at least every kLaneHoldSeconds, so a vehicle held in one place misses most
// of its own and meets harmful ones.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/rhythm/Onset.h"

namespace zantiro {

struct RoadPlan {
    enum class Item { None, Collectible, Coin, Gate, Finish };
    static constexpr float kLongGapSeconds = 0.3f;  // gaps above it are long, unless the level type says

    // Where placement stands (the run keeps them: Run::placing): the z of the latest entry, its
    // lane, the colours in force and the coin run, as a lap starts and after each entry.
    struct Counters {
        float z = 66;
        float x = -12.6f;
        int colour = 2;   // colour index (0-2) of the collectibles being placed
        int gate = 2;     // the last colour gate placed
        int coinRun = 0;  // short-gap entries since the last collectible
    };

    struct Entry {
        int index = 0;
        Item item = Item::None;  // None: a short gap of the lap's first two entries places no coin
        int slot = 0;            // Collects[slot] for a collectible, RoadCrossing[slot] for a gate
        int colour = 0;          // colour number (1-3) a collectible carries or a gate switches to
        bool harmful = false;    // a collectible of another colour than the one in force: a crash
        Vec3 position{};
        float onsetSeconds = 0;  // the song time the item stands for
        Counters after;          // the counters once the entry is handled
    };

    struct Inputs {
        std::vector<float> keptOnsets;  // ascending song times
        float bpm = 0;                  // forward speed in units per second and the z scale
        float gapThreshold = kLongGapSeconds;  // gaps above it are long
        uint64_t seed = 0;              // the lane and item draws
        Counters start;
        // The first lap of a scene runs the counting pass first, and places from the coin run
        // that pass leaves (not from start.coinRun).
        bool countingPass = true;
        // A gentle start. Onsets before leadInSeconds place nothing (the player has a moment
        // between the press and the first item); before gentleSeconds no item is harmful; the
        // first steadyCollectibles collectibles stay in the lap's starting lane.
        float leadInSeconds = 0;
        float gentleSeconds = 0;
        int steadyCollectibles = 0;
    };

    // What the lap was laid from: the kept onsets, the tempo and the long-gap threshold.
    std::vector<float> onsets;
    float bpm = 0;
    float gapThreshold = kLongGapSeconds;
    std::vector<float> gaps;     // one per entry
    std::vector<Entry> entries;  // one per gap, in order (ascending z)
    bool hasFinish = false;
    Entry finish;                // index gaps.size(); placed after the last entry
    float gapSum = 0;            // seconds: the sum of the gaps (the road length ÷ bpm)
    int countedCollectibles = 0; // by the counting pass (0 without it)
    int countedCoinRun = 0;      // the coin run the counting pass leaves
    // What the lap places; `takeable` are the collectibles of the colour in force where they
    // stand (the ones a player can take), `harmful` the others.
    int collectibles = 0, coins = 0, gates = 0, takeable = 0, harmful = 0;

    // The road's length to the last entry, in z.
    float length() const { return gapSum * bpm; }

    static RoadPlan make(const Inputs& in);

    // The onsets a level type keeps (its LevelRules row; a number that is no level type keeps none).
    static std::vector<float> keptOnsets(const std::vector<Onset>& onsets, int levelType);
    static bool keepsOnset(int levelType, float strength);

    static constexpr int kFirstPassEntries = 30;  // placed at once; then one per removed item
    static constexpr int kGateEvery = 16;
    static constexpr float kFinishSeconds = 2;  // of driving, from the last entry to the finish
    // The items change lanes at least this often (at long gaps by the lane draw; else where a
    // run of coins begins), so that a vehicle held in one lane misses most of them.
    static constexpr float kLaneHoldSeconds = 2;
    // A harmful item may stand where the item before it was only this long after it.
    static constexpr float kClearSeconds = 0.35f;
};

}  // namespace zantiro

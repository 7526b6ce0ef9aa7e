#include "run/RoadPlan.h"

#include "run/LevelRules.h"

#include <cmath>
#include <random>

namespace zantiro {

namespace {

constexpr float kLanes[3] = {-2.07f, -12.6f, 8.94f};

// The lane table's index of a lane x (the nearest lane for an x off the table).
int laneOf(float x) {
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(kLanes[k] - x) < std::fabs(kLanes[best] - x)) best = k;
    return best;
}
constexpr float kGateX = -2.1f, kGateY = 0.8f;
constexpr float kCollectibleY = 1.1f, kCoinY = 3.5f;
constexpr float kFinishX = -1.5f, kFinishY = 1;

bool isGateSlot(int i) { return i != 0 && i % RoadPlan::kGateEvery == 0; }

int wrapColour(int v) { return v + 1 == 3 ? 0 : v + 1; }

// The placement draws, in the order the rules make them: the item selector of every entry,
// then the lane of a long gap.
class Draws {
public:
    explicit Draws(uint64_t seed) : rng_(seed) {}
    int range(int minInclusive, int maxExclusive) {
        const auto span = static_cast<uint64_t>(maxExclusive - minInclusive);
        return minInclusive + static_cast<int>(rng_() % span);
    }

private:
    std::mt19937_64 rng_;
};

// What entry i lays by the placement rules, from its gap and the coin run (short gaps since the
// last collectible), which it moves on. The counting pass and the placement both follow it.
enum class Laid { Gate, Collectible, Coin };

Laid laidBy(float gap, int i, float threshold, int& coinRun) {
    const bool gate = isGateSlot(i);
    if (gap > threshold) {
        if (gate) return Laid::Gate;
        coinRun = 0;
        return Laid::Collectible;
    }
    if (gate) {
        coinRun = 0;
        return Laid::Gate;
    }
    if (++coinRun >= 3) {
        coinRun = 0;
        return Laid::Collectible;
    }
    return Laid::Coin;
}

// The counting pass: the placement rules without placing. Every entry counts.
int countCollectibles(const std::vector<float>& gaps, float threshold, int& coinRun) {
    int total = 0;
    for (size_t i = 0; i < gaps.size(); ++i)
        if (laidBy(gaps[i], static_cast<int>(i), threshold, coinRun) == Laid::Collectible) ++total;
    return total;
}

bool followed(const RoadPlan::Entry& e) {
    return e.item == RoadPlan::Item::Coin || (e.item == RoadPlan::Item::Collectible && !e.harmful);
}

// A harmful item stands where a vehicle that follows the items is not: never in the lane in
// force, nor in the lane of the next item to go for, nor in a lane it crosses between the item
// before and the next one; in the lane of the item before only when that was long enough ago to
// have left it. Of the lanes left it prefers that one (where the items just were: a vehicle held
// still meets it), else draws one. With no lane left it is one more to take, in the lane (which
// may leave another without a lane: until none is).
void placeHarmful(std::vector<RoadPlan::Entry>& entries, Draws& draws) {
    auto lanesFor = [&](size_t i, const RoadPlan::Entry* before, int choices[3], int& preferred) {
        const RoadPlan::Entry& e = entries[i];
        const float here = e.after.x;
        const RoadPlan::Entry* next = nullptr;
        for (size_t j = i + 1; j < entries.size() && !next; ++j)
            if (followed(entries[j])) next = &entries[j];
        const float from = before ? before->position.x : here, to = next ? next->position.x : here;
        const bool beforeLongAgo = !before || e.onsetSeconds - before->onsetSeconds >= RoadPlan::kClearSeconds;
        int n = 0;
        preferred = -1;
        for (int k = 0; k < 3; ++k) {
            const float x = kLanes[k];
            if (k == laneOf(here) || k == laneOf(to)) continue;
            if (x > std::min(from, to) && x < std::max(from, to)) continue;
            if (k == laneOf(from) && !beforeLongAgo) continue;
            if (before && k == laneOf(from)) preferred = k;
            choices[n++] = k;
        }
        return n;
    };
    int choices[3], preferred = -1;
    for (bool changed = true; changed;) {
        changed = false;
        const RoadPlan::Entry* before = nullptr;
        for (size_t i = 0; i < entries.size(); ++i) {
            RoadPlan::Entry& e = entries[i];
            if (e.harmful && lanesFor(i, before, choices, preferred) == 0) {
                e.harmful = false;
                e.slot = e.after.colour + 3;
                e.colour = e.after.colour + 1;
                changed = true;
            }
            if (followed(e)) before = &e;
        }
    }
    const RoadPlan::Entry* before = nullptr;
    for (size_t i = 0; i < entries.size(); ++i) {
        RoadPlan::Entry& e = entries[i];
        if (e.harmful) {
            const int n = lanesFor(i, before, choices, preferred);
            e.position.x = kLanes[preferred >= 0 ? preferred : choices[draws.range(0, n)]];
        }
        if (followed(e)) before = &e;
    }
}

// A lane next to the one given (the middle lane has two).
int neighbourOf(int lane, Draws& draws) {
    if (lane != 0) return 0;
    return draws.range(1, 3);
}

}  // namespace

bool RoadPlan::keepsOnset(int levelType, float strength) {
    const LevelRules* rules = LevelRules::of(levelType);
    return rules && rules->keepsOnset(strength);
}

std::vector<float> RoadPlan::keptOnsets(const std::vector<Onset>& onsets, int levelType) {
    std::vector<float> kept;
    for (const Onset& o : onsets)
        if (keepsOnset(levelType, o.strength)) kept.push_back(o.timeSeconds);
    return kept;
}

RoadPlan RoadPlan::make(const Inputs& in) {
    RoadPlan plan;
    plan.onsets = in.keptOnsets;
    plan.bpm = in.bpm;
    plan.gapThreshold = in.gapThreshold;
    const std::vector<float>& kept = in.keptOnsets;
    const size_t n = kept.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        const float gap = i == 0 ? kept[0] : kept[i] - kept[i - 1];
        plan.gaps.push_back(gap);
        plan.gapSum += gap;
    }
    Counters c = in.start;
    if (in.countingPass) {
        plan.countedCoinRun = c.coinRun;
        plan.countedCollectibles = countCollectibles(plan.gaps, in.gapThreshold, plan.countedCoinRun);
        c.coinRun = plan.countedCoinRun;
    }

    Draws draws(in.seed);
    const int length = static_cast<int>(plan.gaps.size());
    plan.entries.reserve(plan.gaps.size());
    int collectiblesPlaced = 0;
    float laneSince = in.leadInSeconds;  // the onset from which the items have kept their lane
    for (int i = 0; i < length; ++i) {
        const float gap = plan.gaps[static_cast<size_t>(i)];
        Entry e;
        e.index = i;
        e.onsetSeconds = kept[static_cast<size_t>(i)];
        c.z += gap * in.bpm;
        const int r = draws.range(0, 6);
        const int selector = i < 2 ? 4 : r;
        if (e.onsetSeconds < in.leadInSeconds) {  // the lead-in: nothing, and no counter moves
            e.after = c;
            plan.entries.push_back(e);
            continue;
        }
        const bool steady = collectiblesPlaced < in.steadyCollectibles;
        auto moveTo = [&](float x) {
            if (x != c.x) laneSince = e.onsetSeconds;
            c.x = x;
        };
        auto collectible = [&] {
            e.item = Item::Collectible;
            ++collectiblesPlaced;
            // Selectors 0-2 name a colour of their own: in the colour in force (or while the
            // start is gentle) one more to take in the lane, in another a harmful item, whose lane
            // placeHarmful chooses once the road is known.
            if (selector <= 2 && selector + 1 != c.colour + 1 && e.onsetSeconds >= in.gentleSeconds) {
                e.slot = selector;
                e.harmful = true;
            } else {
                e.slot = c.colour + 3;
            }
            e.position = {c.x, kCollectibleY, c.z};
            e.colour = e.slot % 3 + 1;
        };
        const bool runBegins = c.coinRun == 0;
        const Laid laid = laidBy(gap, i, in.gapThreshold, c.coinRun);
        if (gap > in.gapThreshold) {
            const int lane = draws.range(0, 3);
            if (!steady) moveTo(kLanes[lane]);
        } else if (laid != Laid::Gate && !steady && runBegins && i >= 2 &&
                   e.onsetSeconds - laneSince >= kLaneHoldSeconds) {
            // Items that kept their lane too long move to the next lane where a run of coins
            // begins, so that the collectible ending the run is two short gaps away.
            moveTo(kLanes[neighbourOf(laneOf(c.x), draws)]);
        }
        switch (laid) {
            case Laid::Gate:
                c.colour = wrapColour(c.colour);
                c.gate = wrapColour(c.gate);
                e.item = Item::Gate;
                e.slot = c.gate;
                e.colour = c.gate + 1;
                e.position = {kGateX, kGateY, c.z};
                break;
            case Laid::Collectible: collectible(); break;
            case Laid::Coin:
                if (i >= 2) {  // the lap's first pass places no coin for its first two entries
                    e.item = Item::Coin;
                    e.position = {c.x, kCoinY, c.z};
                }
                break;
        }
        e.after = c;
        plan.entries.push_back(e);
    }
    placeHarmful(plan.entries, draws);
    for (const Entry& e : plan.entries) {
        switch (e.item) {
            case Item::Collectible:
                ++plan.collectibles;
                ++(e.harmful ? plan.harmful : plan.takeable);
                break;
            case Item::Coin: ++plan.coins; break;
            case Item::Gate: ++plan.gates; break;
            default: break;
        }
    }
    if (length > 0) {
        c.z += kFinishSeconds * in.bpm;
        plan.hasFinish = true;
        plan.finish.index = length;
        plan.finish.item = Item::Finish;
        plan.finish.position = {kFinishX, kFinishY, c.z};
        plan.finish.onsetSeconds = kept[static_cast<size_t>(length - 1)] + kFinishSeconds;
        plan.finish.after = c;
    }
    return plan;
}

}  // namespace zantiro

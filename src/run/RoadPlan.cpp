#include "run/RoadPlan.h"

#include "run/LevelRules.h"

#include <random>

namespace zantiro {

namespace {

constexpr float kLanes[3] = {-2.07f, -12.6f, 8.94f};
constexpr float kSideLaneX = 9;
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

// The counting pass: the placement rules without placing. Every entry counts.
int countCollectibles(const std::vector<float>& gaps, float threshold, int& coinRun) {
    int total = 0;
    const int length = static_cast<int>(gaps.size());
    for (int i = 0; i < length; ++i) {
        const bool gate = isGateSlot(i);
        if (gaps[static_cast<size_t>(i)] > threshold) {
            if (!gate) {
                ++total;
                coinRun = 0;
            }
        } else if (gate) {
            coinRun = 0;
        } else if (++coinRun >= 3) {
            coinRun = 0;
            ++total;
        }
    }
    return total;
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
    for (int i = 0; i < length; ++i) {
        const float gap = plan.gaps[static_cast<size_t>(i)];
        Entry e;
        e.index = i;
        e.onsetSeconds = kept[static_cast<size_t>(i)];
        c.z += gap * in.bpm;
        const int r = draws.range(0, 6);
        const int selector = i < 2 ? 4 : r;
        const bool gate = isGateSlot(i);
        auto collectible = [&] {
            c.coinRun = 0;
            e.item = Item::Collectible;
            if (selector <= 2) {
                e.slot = selector;
                e.position = {kSideLaneX, kCollectibleY, c.z};
            } else {
                e.slot = c.colour + 3;
                e.position = {c.x, kCollectibleY, c.z};
            }
            e.colour = e.slot % 3 + 1;
        };
        auto colourGate = [&] {
            e.item = Item::Gate;
            e.slot = c.gate;
            e.colour = c.gate + 1;
            e.position = {kGateX, kGateY, c.z};
        };
        if (gap > in.gapThreshold) {
            c.x = kLanes[draws.range(0, 3)];
            if (gate) {
                c.colour = wrapColour(c.colour);
                c.gate = wrapColour(c.gate);
                colourGate();
            } else {
                collectible();
            }
        } else if (gate) {
            c.coinRun = 0;
            c.gate = wrapColour(c.gate);
            c.colour = wrapColour(c.colour);
            colourGate();
        } else if (++c.coinRun >= 3) {
            collectible();
        } else if (i >= 2) {  // the lap's first pass places no coin for its first two entries
            e.item = Item::Coin;
            e.position = {c.x, kCoinY, c.z};
        }
        e.after = c;
        switch (e.item) {
            case Item::Collectible: ++plan.collectibles; break;
            case Item::Coin: ++plan.coins; break;
            case Item::Gate: ++plan.gates; break;
            default: break;
        }
        plan.entries.push_back(e);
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

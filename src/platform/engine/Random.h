// Seeded random numbers from the engine, so a headless run with a seed repeats exactly.
#pragma once

#include <cstdint>

namespace zantiro {

class Random {
public:
    static void seed(uint64_t s);
    // From the start of the last seed's sequence again: what follows no longer depends on how
    // many numbers were drawn before (a run's road, whatever the menus drew).
    static void restart();
    static int Range(int minInclusive, int maxExclusive);  // returns min when max <= min
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // 0..1
};

}  // namespace zantiro

// Deterministic random numbers for composition and synthesis. Our own generator and our own
// conversions, so a seed gives the same song wherever it is built (std distributions may not).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zantiro::songs {

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ^ 0x6A09E667F3BCC908ull) { next(); }

    // splitmix64
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    float bipolar() { return static_cast<float>(static_cast<double>(next() >> 40) * 0x1.0p-23 - 1.0); }  // [-1, 1)
    int range(int lo, int hi) {  // inclusive
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(double p) { return uniform() < p; }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(next() % items.size())];
    }
    // An independent stream, so that one part of a song can change without reshuffling the rest.
    Rng fork(uint64_t salt) const { return Rng(state_ ^ (salt * 0xD1B54A32D192ED03ull + 0x2545F4914F6CDD1Dull)); }

private:
    uint64_t state_;
};

}  // namespace zantiro::songs

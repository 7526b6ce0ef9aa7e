#include "platform/engine/Random.h"

#include <random>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineImpl.h"

namespace zantiro {

namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 fallback(0x5eedull);  // no engine: still repeatable
    Engine* e = Engine::currentOrNull();
    return e ? e->impl().rng : fallback;
}

}  // namespace

void Random::seed(uint64_t s) {
    generator().seed(s);
    if (Engine* e = Engine::currentOrNull()) e->impl().rngSeed = s;
}

void Random::restart() {
    Engine* e = Engine::currentOrNull();
    generator().seed(e ? e->impl().rngSeed : 0x5eedull);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Our own mapping (not a std distribution) so a seed gives the same numbers everywhere.
    uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    return int(int64_t(minInclusive) + int64_t(generator()() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1: both ends reachable.
    return float(generator()() >> 40) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace zantiro

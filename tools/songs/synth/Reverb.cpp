/*
 * Turns the mono send into a room tail and adds it to both channels. Each sample waits in a
 * pre-delay ring, then runs through the comb bank and the all-pass chain of each side in turn. The
 * comb and all-pass buffers live in the object and carry their tail into a later process call,
 * while the pre-delay and the two filters start empty on each call.
 */
#include "songs/synth/Reverb.h"

#include <algorithm>

#include "songs/synth/Svf.h"

namespace zantiro::songs {

namespace {
// Mutually prime delay lengths in samples at 44.1 kHz; the right side is slightly longer.
const size_t kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
const size_t kAllPasses[4] = {556, 441, 341, 225};
constexpr size_t kSpread = 23;
constexpr size_t kPreDelay = 660;  // 15 ms
}  // namespace

// Room size maps to feedback from 0.7 to 0.98, which must stay below 1 or the combs would never
// die away; 0.6 gives 0.868.
Reverb::Reverb(float roomSize, float damping) : feedback_(0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f)), damping_(std::clamp(damping, 0.0f, 1.0f) * 0.4f) {
    for (size_t side = 0; side < 2; ++side) {
        for (size_t i = 0; i < 8; ++i) combs_[side][i].buffer.assign(kCombs[i] + side * kSpread, 0.0f);
        for (size_t i = 0; i < 4; ++i) allPasses_[side][i].buffer.assign(kAllPasses[i] + side * kSpread, 0.0f);
    }
}

void Reverb::process(const float* send, float* left, float* right, size_t frames, float level) {
    std::vector<float> delayed(kPreDelay, 0.0f);
    size_t delayIndex = 0;
    Svf lowCut(180, 0.7f), highCut(9000, 0.7f);
    const float inputGain = 0.015f;
    const float wet = 3.0f * level;
    for (size_t n = 0; n < frames; ++n) {
        float in = delayed[delayIndex];
        delayed[delayIndex] = highCut.low(lowCut.high(send[n]));
        delayIndex = (delayIndex + 1) % kPreDelay;
        in *= inputGain;
        float out[2] = {0, 0};
        for (size_t side = 0; side < 2; ++side) {
            float sum = 0;
            for (auto& c : combs_[side]) {
                // Reading before writing makes the delay exactly one buffer length.
                float y = c.buffer[c.index];
                c.store = y * (1 - damping_) + c.store * damping_;
                c.buffer[c.index] = in + c.store * feedback_;
                if (++c.index == c.buffer.size()) c.index = 0;
                sum += y;
            }
            for (auto& a : allPasses_[side]) {
                float b = a.buffer[a.index];
                a.buffer[a.index] = sum + b * 0.5f;
                if (++a.index == a.buffer.size()) a.index = 0;
                sum = b - sum;
            }
            out[side] = sum;
        }
        left[n] += out[0] * wet;
        right[n] += out[1] * wet;
    }
}

}  // namespace zantiro::songs

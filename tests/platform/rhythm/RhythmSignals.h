// Test signals for the rhythm analyser, generated sample-exactly.
#pragma once

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace zantiro::test {

// Samples are interleaved, and the length is rounded to whole frames before it is multiplied by
// the channels: 0.5 s of stereo at 44100 Hz is 22050 frames, or 44100 samples.
inline std::shared_ptr<AudioClip> silence(double seconds, int rate = 44100, int channels = 1) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.assign(static_cast<size_t>(std::llround(seconds * rate)) * channels, 0.0f);
    return clip;
}

// A 20 ms click: a decaying 1.5 kHz sine, added to every channel.
inline void addClick(AudioClip& clip, double atSeconds, float amplitude = 0.8f) {
    const long long start = std::llround(atSeconds * clip.sampleRate);
    const long long len = std::llround(0.02 * clip.sampleRate);
    // A click near the end is cut off at the last frame. The start has no such guard, so atSeconds
    // must not be negative.
    for (long long i = 0; i < len && start + i < clip.frames(); ++i) {
        const double t = static_cast<double>(i) / clip.sampleRate;
        // The sine starts at zero, and after 20 ms the decay has reached e^-4, about 2 %, so
        // neither end makes a second edge.
        const float v = amplitude * static_cast<float>(std::exp(-t / 0.005) * std::sin(2 * std::numbers::pi * 1500 * t));
        // Adding lets overlapping clicks sum.
        for (int c = 0; c < clip.channels; ++c) clip.samples[(start + i) * clip.channels + c] += v;
    }
}

inline std::shared_ptr<AudioClip> clicks(const std::vector<double>& times, double seconds, int rate = 44100,
                                         int channels = 1) {
    auto clip = silence(seconds, rate, channels);
    for (double t : times) addClick(*clip, t);
    return clip;
}

// Includes last when the steps reach it; step must be positive or the loop does not end.
inline std::vector<double> grid(double first, double last, double step) {
    std::vector<double> out;
    // Repeated addition drifts: three steps of 0.1 give slightly more than 0.3, and the margin
    // keeps that last point.
    for (double t = first; t <= last + 1e-9; t += step) out.push_back(t);
    return out;
}

// Gaussian white noise at `rms` (0.1: -20 dBFS) with 0.5 s linear fades.
inline std::shared_ptr<AudioClip> whiteNoise(double seconds, float rms = 0.1f, int rate = 44100) {
    auto clip = silence(seconds, rate);
    // A fixed seed repeats the same noise on each run.
    std::mt19937 rng(7);
    std::normal_distribution<float> gauss(0.0f, rms);
    const long long n = clip->frames(), fade = rate / 2;
    for (long long i = 0; i < n; ++i) {
        // At 44100 Hz the fade is 22050 frames, so frame 11025 has gain 0.5.
        const float gain = static_cast<float>(std::min({1.0, static_cast<double>(i) / fade,
                                                        static_cast<double>(n - 1 - i) / fade}));
        clip->samples[i] = gauss(rng) * gain;
    }
    return clip;
}

}  // namespace zantiro::test

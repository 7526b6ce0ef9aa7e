// The benchmarks' test song: stereo at 120 BPM, a kick on the beat, hats on the off-beat and a soft
// chord, encoded as an MP3 by the song tool, so decode and analysis times are of a real file.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "songs/encode/Mp3Encoder.h"

namespace zantiro::bench {

inline std::vector<uint8_t> beatSongMp3(double seconds, const songs::Mp3Tags& tags, const char* who) {
    const int rate = 44100;
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> left(frames), right(frames);
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double beat = std::fmod(t, 0.5), off = std::fmod(t + 0.25, 0.5);
        double v = 0.6 * std::sin(2 * M_PI * (60 - 40 * beat) * beat) * std::exp(-beat * 18);
        noise = noise * 1664525u + 1013904223u;
        v += 0.15 * ((noise >> 9) / 4194304.0 - 1.0) * std::exp(-off * 60);
        v += 0.08 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) + std::sin(2 * M_PI * 329.6 * t));
        left[i] = static_cast<float>(v);
        right[i] = static_cast<float>(v * 0.9);
    }
    std::string error;
    auto mp3 = songs::Mp3Encoder::encode(left.data(), right.data(), frames, rate, tags, error);
    if (mp3.empty()) std::fprintf(stderr, "%s: %s\n", who, error.c_str());
    return mp3;
}

}  // namespace zantiro::bench

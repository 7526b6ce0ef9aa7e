// Rhythm analyser figures: speed on one core with the audio already decoded (onsets and beats
// together), and the memory an analysis of a ten-minute song adds at its peak; each also for the
// beat network's inference alone, and the loudness stage's share.
//   bench_rhythm [--repeat N]
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/rhythm/BeatActivation.h"
#include "platform/rhythm/LoudnessEnvelope.h"
#include "platform/rhythm/RhythmAnalysis.h"

using namespace zantiro;

namespace {

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::stol(line.substr(n + 1));
    return -1;
}

// A synthetic band at 124 BPM: kick on the beats, snare on 2 and 4, hats on the eighths,
// a bass note per beat and a chord per bar, with a quiet breakdown every 32 bars.
AudioClip syntheticSong(double seconds, int rate = 44100) {
    AudioClip clip;
    clip.sampleRate = rate;
    clip.channels = 1;
    clip.samples.assign(static_cast<size_t>(seconds * rate), 0.0f);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double beat = 60.0 / 124;
    auto add = [&](double at, double len, auto&& voice) {
        const long long a = static_cast<long long>(at * rate), n = static_cast<long long>(len * rate);
        for (long long i = 0; i < n && a + i < static_cast<long long>(clip.samples.size()); ++i)
            clip.samples[a + i] += voice(static_cast<double>(i) / rate);
    };
    const double bassHz[] = {55.0, 55.0, 65.4, 49.0};
    for (int k = 0; k * beat < seconds; ++k) {
        const double t = k * beat;
        const int bar = k / 4;
        const bool breakdown = bar % 32 >= 28;
        if (!breakdown) {
            add(t, 0.3, [](double s) { return 0.5f * float(std::exp(-s / 0.08) * std::sin(2 * std::numbers::pi * (50 + 80 * std::exp(-s / 0.02)) * s)); });
            if (k % 2 == 1)
                add(t, 0.2, [&](double s) { return float(std::exp(-s / 0.05)) * (0.25f * noise(rng) + 0.15f * float(std::sin(2 * std::numbers::pi * 190 * s))); });
            add(t, beat * 0.9, [&, f = bassHz[bar % 4]](double s) {
                float v = 0;
                for (int h = 1; h <= 6; ++h) v += float(std::sin(2 * std::numbers::pi * f * h * s)) / h;
                return 0.12f * v * float(std::exp(-s / 0.4));
            });
        }
        for (int e = 0; e < 2; ++e)
            add(t + e * beat / 2, 0.05, [&](double s) { return 0.06f * noise(rng) * float(std::exp(-s / 0.01)); });
        if (k % 4 == 0) {
            const double root = 220.0 * std::pow(2.0, (bar % 4) * 2 / 12.0);
            add(t, 4 * beat, [=](double s) {
                float v = 0;
                for (double r : {1.0, 1.26, 1.5}) v += float(std::sin(2 * std::numbers::pi * root * r * s));
                return 0.05f * v * float(std::min(1.0, s / 0.03));
            });
        }
    }
    return clip;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));

    // Speed: a four-minute song, best of `repeat` runs (the least disturbed by other work).
    const AudioClip song = syntheticSong(240);
    double best = 1e30;
    size_t onsets = 0, beats = 0;
    for (int r = 0; r < repeat; ++r) {
        const double t0 = threadCpuSeconds();
        RhythmData data = RhythmAnalysis::run(song);
        best = std::min(best, threadCpuSeconds() - t0);
        onsets = data.onsetTrack()->size();
        beats = data.beatTrack()->size();
    }
    std::printf("4-minute synthetic song: %zu onsets, %zu beats, best of %d runs\n", onsets, beats, repeat);

    // The beat network's share: its inference alone, on the same song's input.
    std::vector<float> input;
    RhythmAnalysis::Control control;
    control.networkInput = &input;
    RhythmAnalysis::run(song, control);
    const long long inputFrames = static_cast<long long>(input.size()) / BeatActivation::inputBandCount();
    double network = 1e30;
    for (int r = 0; r < repeat; ++r) {
        std::vector<float> copy = input;
        const double t0 = threadCpuSeconds();
        const BeatActivation::Activation a = BeatActivation::run(std::move(copy), inputFrames);
        network = std::min(network, threadCpuSeconds() - t0);
        if (a.beat.empty()) return 1;
    }
    input = {};

    // The loudness stage's share, on the same song.
    double loudness = 1e30;
    for (int r = 0; r < repeat; ++r) {
        const double t0 = threadCpuSeconds();
        const MonoFrames frames(song, 2048, song.sampleRate / 100);
        const LoudnessTrack l = LoudnessEnvelope::compute(frames, song.lengthSeconds());
        loudness = std::min(loudness, threadCpuSeconds() - t0);
        if (l.empty()) return 1;
    }

    // Memory: peak resident size added by analysing ten minutes, the song already in memory.
    const AudioClip longSong = syntheticSong(600);
    malloc_trim(0);  // freed memory back to the system, so each peak counts what its analysis allocates
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the peak to the current size
    const long before = statusKiB("VmRSS:");
    RhythmData longData = RhythmAnalysis::run(longSong);
    const long peak = statusKiB("VmHWM:");
    std::printf("10-minute synthetic song: %zu onsets, %zu beats\n", longData.onsetTrack()->size(),
                longData.beatTrack()->size());
    // What the network's inference alone adds at its peak, its input already in memory.
    RhythmAnalysis::Control longControl;
    longControl.networkInput = &input;
    RhythmAnalysis::run(longSong, longControl);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long beforeNet = statusKiB("VmRSS:");
    const long long longFrames = static_cast<long long>(input.size()) / BeatActivation::inputBandCount();
    const BeatActivation::Activation longAct = BeatActivation::run(std::move(input), longFrames);
    const long peakNet = statusKiB("VmHWM:");

    std::printf("rhythm_4min_song_cpu: %.3f s\n", best);
    std::printf("rhythm_x_realtime: %.0f x\n", song.lengthSeconds() / best);
    std::printf("rhythm_network_4min_song_cpu: %.3f s\n", network);
    std::printf("rhythm_loudness_4min_song_cpu: %.4f s\n", loudness);
    if (before > 0 && peak > 0) std::printf("rhythm_peak_memory_10min: %.1f MiB\n", (peak - before) / 1024.0);
    if (beforeNet > 0 && peakNet > 0 && !longAct.beat.empty())
        std::printf("rhythm_network_peak_memory_10min: %.1f MiB\n", (peakNet - beforeNet) / 1024.0);
    return 0;
}

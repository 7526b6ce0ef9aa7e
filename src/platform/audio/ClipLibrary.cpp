#include "platform/audio/ClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <memory>

#include "platform/audio/AudioDecoder.h"
#include "platform/engine/Log.h"

namespace zantiro {

std::mutex ClipLibrary::mutex_;
std::map<std::string, ClipPtr> ClipLibrary::cache_;

namespace {

constexpr float kTwoPi = 6.2831853f;

// A short voice: frequency glide, exponential decay, a little second harmonic; `noise` mixes in
// that much white noise (a crash's crunch), from a fixed seed so the clip is always the same.
struct Voice {
    float startSeconds, lengthSeconds, fromHz, toHz, gain, decayPerSecond, noise = 0;
};

ClipPtr render(const std::string& name, int rate, float totalSeconds, std::initializer_list<Voice> voices) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = 1;
    clip->sampleRate = rate;
    clip->samples.assign(static_cast<size_t>(totalSeconds * rate), 0.0f);
    for (const Voice& v : voices) {
        const size_t start = static_cast<size_t>(v.startSeconds * rate);
        const size_t len = static_cast<size_t>(v.lengthSeconds * rate);
        float phase = 0;
        uint32_t seed = 0x9e3779b9u;
        for (size_t i = 0; i < len && start + i < clip->samples.size(); ++i) {
            const float t = static_cast<float>(i) / rate;
            const float hz = v.fromHz + (v.toHz - v.fromHz) * (t / v.lengthSeconds);
            phase += kTwoPi * hz / rate;
            const float attack = std::min(1.0f, t / 0.004f);
            const float release = std::min(1.0f, (v.lengthSeconds - t) / 0.01f);
            const float env = attack * release * std::exp(-v.decayPerSecond * t);
            seed = seed * 1664525u + 1013904223u;
            const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
            const float tone = std::sin(phase) + 0.25f * std::sin(2 * phase);
            clip->samples[start + i] += v.gain * env * ((1 - v.noise) * tone + v.noise * white);
        }
    }
    return clip;
}

}  // namespace

ClipPtr ClipLibrary::synthesize(const std::string& e, int rate) {
    if (e == "coin") return render(e, rate, 0.35f, {{0, 0.08f, 988, 988, 0.35f, 8}, {0.07f, 0.28f, 1319, 1319, 0.35f, 9}});
    if (e == "jump") return render(e, rate, 0.25f, {{0, 0.25f, 300, 700, 0.4f, 6}});
    if (e == "button") return render(e, rate, 0.07f, {{0, 0.07f, 1200, 900, 0.25f, 45}});
    // The calibration metronome: short and sharp, so its onset is unambiguous.
    if (e == "click") return render(e, rate, 0.03f, {{0, 0.03f, 2500, 2500, 0.5f, 150}});
    if (e == "tick") return render(e, rate, 0.06f, {{0, 0.06f, 1800, 1500, 0.3f, 60}});
    if (e == "gameOver")
        return render(e, rate, 1.2f, {{0, 0.4f, 392, 380, 0.35f, 3}, {0.35f, 0.4f, 330, 320, 0.35f, 3},
                                      {0.7f, 0.5f, 262, 240, 0.35f, 3}});
    // The finish: a rising C major arpeggio into a held chord.
    if (e == "gameComplete")
        return render(e, rate, 1.3f, {{0, 0.16f, 523, 523, 0.26f, 4}, {0.12f, 0.16f, 659, 659, 0.26f, 4},
                                      {0.24f, 0.16f, 784, 784, 0.26f, 4}, {0.36f, 0.9f, 1047, 1047, 0.24f, 2.5f},
                                      {0.36f, 0.9f, 659, 659, 0.16f, 2.5f}, {0.36f, 0.9f, 784, 784, 0.16f, 2.5f}});
    // A crash: a low thump falling away under a burst of noise.
    if (e == "crash")
        return render(e, rate, 0.6f, {{0, 0.5f, 140, 45, 0.5f, 6}, {0, 0.35f, 400, 200, 0.35f, 9, 0.9f}});
    // Taking a collectible of one's colour: a short bright two-note chime (a fifth), soft attack.
    if (e == "collect")
        return render(e, rate, 0.16f, {{0, 0.12f, 1175, 1175, 0.16f, 22}, {0.03f, 0.13f, 1760, 1760, 0.12f, 24}});
    // The revive countdown: a dry woodblock knock each second.
    if (e == "countdown") return render(e, rate, 0.09f, {{0, 0.09f, 880, 700, 0.35f, 45, 0.15f}});
    // A star filling on the results: a little rising sparkle.
    if (e == "star") return render(e, rate, 0.25f, {{0, 0.22f, 1320, 1980, 0.22f, 10}});
    if (e == "rewarded" || e == "unlock")
        return render(e, rate, 0.6f, {{0, 0.3f, 660, 880, 0.3f, 5}, {0.2f, 0.4f, 880, 1320, 0.3f, 5}});
    return nullptr;
}

ClipPtr ClipLibrary::load(const std::string& name, const std::filesystem::path& assetDir) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    ClipPtr clip;
    if (name.rfind("synth:", 0) == 0) {
        clip = synthesize(name.substr(6));
        if (!clip) Log::error("unknown built-in effect '" + name + "'");
    } else {
        DecodeResult r = AudioDecoder::decodeFile(assetDir / name);
        if (!r.ok()) Log::error(r.error);
        clip = r.clip;
    }
    cache_[name] = clip;
    return clip;
}

}  // namespace zantiro

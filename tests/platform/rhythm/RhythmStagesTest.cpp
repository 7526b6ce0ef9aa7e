// The analysis stages on hand-made inputs, one stage at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/rhythm/BeatActivation.h"
#include "platform/rhythm/BeatDecoder.h"
#include "platform/rhythm/LogBandSpectrum.h"
#include "platform/rhythm/LoudnessEnvelope.h"
#include "platform/rhythm/OnsetPeakPicker.h"
#include "platform/rhythm/SpectralFluxEnvelope.h"
#include "RhythmSignals.h"

namespace zantiro {
namespace {

constexpr double kFps = 100;

// An envelope with a sharp spike at every frame in `frames` on a low, slightly noisy floor.
std::vector<float> spikes(size_t n, const std::vector<long long>& frames, float height = 100) {
    std::vector<float> env(n, 0.0f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> floor(0.0f, 1.0f);
    for (float& v : env) v = floor(rng);
    for (long long f : frames) {
        env[f] = height;
        if (f + 1 < static_cast<long long>(n)) env[f + 1] = height * 0.4f;
    }
    return env;
}

std::vector<long long> every(long long first, long long step, long long n) {
    std::vector<long long> out;
    for (long long f = first; f < n; f += step) out.push_back(f);
    return out;
}

TEST(SpectralFluxEnvelope, CountsRisesNotFallsAndIgnoresADriftByOneBand) {
    const std::vector<float> centres = {100, 150, 300, 600, 2000, 5000};
    SpectralFluxEnvelope flux(centres, 1);
    const std::vector<float> quiet(6, 1.0f);
    std::vector<float> note = quiet;
    note[2] = 5.0f;  // a new partial
    std::vector<float> drifted = quiet;
    drifted[3] = 5.0f;  // the same partial a band higher
    EXPECT_EQ(flux.push(quiet.data()).total, 0.0f);  // first frame: nothing to compare with
    const SpectralFluxEnvelope::Frame rise = flux.push(note.data());
    EXPECT_FLOAT_EQ(rise.total, 4.0f);
    EXPECT_FLOAT_EQ(rise.registers[1], 4.0f);  // 300 Hz is low-mid
    EXPECT_EQ(flux.push(drifted.data()).total, 0.0f);
    EXPECT_EQ(flux.push(quiet.data()).total, 0.0f);  // the release is no onset
}

TEST(OnsetPeakPicker, FindsEachSpikeOnceAndIgnoresSteadyNoise) {
    std::vector<float> env = spikes(1000, {100, 102, 300, 500, 700});  // 100 and 102: one onset
    const std::vector<OnsetPeak> peaks = OnsetPeakPicker().pick(env, kFps);
    ASSERT_EQ(peaks.size(), 4u);
    EXPECT_NEAR(peaks[0].timeSeconds, 1.0, 0.01);
    EXPECT_NEAR(peaks[1].timeSeconds, 3.0, 0.01);

    // Flux of noise: high, steady, with random wiggles; no onset whatever its level.
    std::mt19937 rng(5);
    std::normal_distribution<float> wiggle(50.0f, 14.0f);
    std::vector<float> noise(1000);
    for (float& v : noise) v = std::max(0.0f, wiggle(rng));
    EXPECT_TRUE(OnsetPeakPicker().pick(noise, kFps).empty());
}

// A beat activation: `high` at every frame in `frames` (and half of it at the neighbours), `low`
// elsewhere.
std::vector<float> activation(size_t n, const std::vector<long long>& frames, float high = 0.9f, float low = 0.01f) {
    std::vector<float> a(n, low);
    for (long long f : frames) {
        a[f] = high;
        if (f > 0) a[f - 1] = std::max(a[f - 1], high / 2);
        if (f + 1 < static_cast<long long>(n)) a[f + 1] = std::max(a[f + 1], high / 2);
    }
    return a;
}

// The frames of every(first, step, n) whose index is `index` mod `each`.
std::vector<long long> everyNth(long long first, long long step, long long n, size_t each, size_t index = 0) {
    std::vector<long long> out;
    const std::vector<long long> all = every(first, step, n);
    for (size_t i = index; i < all.size(); i += each) out.push_back(all[i]);
    return out;
}

TEST(BeatDecoder, FindsTheBeatItsLevelAndPhaseFromTheEvidence) {
    struct Case {
        const char* name;
        std::vector<float> act, down;     // beat and downbeat activation (down empty: no bar evidence)
        std::vector<long long> expected;  // beat frames, ±2
        double evidenceBpm = 0;           // the tempo the network's tempo output favours, if any
    };
    std::vector<Case> cases;
    {
        // 120 BPM with nothing between frames 1000 and 1600: the beats carry on through the gap.
        std::vector<long long> all = every(20, 50, 3000), heard;
        for (long long f : all)
            if (f < 1000 || f > 1600) heard.push_back(f);
        cases.push_back({"gap", activation(3000, heard), {}, all});
    }
    {
        // 100 BPM, then 150 BPM.
        std::vector<long long> frames = every(10, 60, 2000);
        for (long long f = frames.back() + 40; f < 4000; f += 40) frames.push_back(f);
        cases.push_back({"tempo change", activation(4000, frames), {}, frames});
    }
    {
        // Strong beats every 50 frames, weak evidence on the off-beats: the beat, not its eighths.
        std::vector<float> act = activation(3000, every(30, 50, 3000));
        for (long long f = 55; f < 3000; f += 50) act[f] = 0.1f;
        cases.push_back({"weak off-beats", act, {}, every(30, 50, 3000)});
    }
    {
        // Pulses every 30 frames, every other one a little stronger: 200 or 100 BPM alike to the
        // beat activation; the tempo evidence says 100, so the stronger ones are the beats.
        std::vector<float> act = activation(3000, every(30, 30, 3000), 0.4f);
        for (long long f = 30; f < 3000; f += 60) act[f] = 0.5f;
        cases.push_back({"level from the tempo evidence", act, {}, every(30, 60, 3000), 100});
    }
    {
        // Even, faint pulses every 30 frames, no tempo evidence, bar lines every 240 frames: four
        // beats of 60 frames to the bar, not eight of 30.
        cases.push_back({"level from the bars", activation(3000, every(30, 30, 3000), 0.2f),
                         activation(3000, every(30, 240, 3000), 0.6f, 0.02f), every(30, 60, 3000)});
    }
    {
        // The off-beats a little stronger than the beats, but the bar lines fall on beats.
        std::vector<float> act = activation(4000, every(40, 50, 4000), 0.4f);
        for (long long f = 65; f < 4000; f += 50) act[f] = 0.5f;
        cases.push_back({"phase from the bars", act, activation(4000, every(40, 200, 4000), 0.6f, 0.02f),
                         every(40, 50, 4000)});
    }
    {
        // A compound beat: beats every 60 frames (100 BPM), each with two weaker pulses between,
        // and the tempo output at 3/2 of the beat (two pulses read as one beat): the beat.
        std::vector<float> act = activation(4000, every(20, 20, 4000), 0.15f);
        for (long long f = 20; f < 4000; f += 60) act[f] = 0.6f;
        cases.push_back({"compound beat", act, {}, every(20, 60, 4000), 150});
    }
    const std::vector<double> bins = BeatActivation::tempoBinsBpm();
    for (const Case& c : cases) {
        std::vector<float> evidence(bins.size(), 0.0f);
        for (size_t k = 0; k < bins.size(); ++k)
            if (std::abs(std::log2(bins[k] / c.evidenceBpm)) < 0.05) evidence[k] = 1.0f;
        const std::vector<long long> beats =
            BeatDecoder().decode(c.act, c.down, kFps, c.evidenceBpm > 0 ? bins : std::vector<double>{}, evidence).beats;
        ASSERT_FALSE(beats.empty()) << c.name;
        // Every expected beat found, and nothing else.
        size_t j = 0, matched = 0;
        for (long long e : c.expected) {
            while (j < beats.size() && beats[j] < e - 2) ++j;
            if (j < beats.size() && std::llabs(beats[j] - e) <= 2) ++matched;
        }
        EXPECT_GE(matched + 1, c.expected.size()) << c.name;
        EXPECT_LE(beats.size(), c.expected.size() + 1) << c.name;
    }
}

TEST(BeatDecoder, DownbeatsFollowTheBarEvidenceInThreesAndFours) {
    for (int metre : {3, 4}) {
        const std::vector<long long> beats = every(10, 50, 3000);
        std::vector<long long> bars = everyNth(10, 50, 3000, static_cast<size_t>(metre), 1);
        std::vector<float> down = activation(3000, bars, 0.6f, 0.05f);
        down[static_cast<size_t>(bars[3])] = 0.1f;  // one bar line barely heard: the metre carries it
        const BeatDecoder::Decoded d = BeatDecoder().decode(activation(3000, beats), down, kFps);
        ASSERT_EQ(d.downbeats.size(), d.beats.size());
        ASSERT_EQ(d.beats.size(), beats.size()) << "metre " << metre;
        for (size_t i = 0; i < beats.size(); ++i) {
            EXPECT_LE(std::llabs(d.beats[i] - beats[i]), 2) << "metre " << metre << ", beat " << i;
            EXPECT_EQ(d.downbeats[i], (i + metre - 1) % static_cast<size_t>(metre) == 0) << "metre " << metre << ", beat " << i;
        }
    }
}

TEST(BeatActivation, InputBandsCoverTheRangeAtAnySampleRate) {
    const std::vector<float> edges = BeatActivation::inputBandEdgesHz();
    ASSERT_EQ(static_cast<int>(edges.size()), BeatActivation::inputBandCount());
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
    EXPECT_GE(edges.back(), 17000.0f);
    for (int rate : {22050, 44100, 48000}) {
        int size = 256;
        while (size * 2 <= static_cast<int>(rate * 0.065)) size *= 2;
        LogBandSpectrum spectrum(size, rate);
        const BeatActivation network(spectrum.bandCentresHz());
        // A spectrum rising band by band: every input band is filled, and higher ones carry higher values.
        std::vector<float> bands(spectrum.bandCount());
        for (size_t b = 0; b < bands.size(); ++b) bands[b] = 1.0f + static_cast<float>(b);
        std::vector<float> in(BeatActivation::inputBandCount(), -1.0f);
        network.input(bands.data(), in.data());
        for (float v : in) EXPECT_GE(v, 1.0f) << rate << " Hz";
        EXPECT_TRUE(std::is_sorted(in.begin(), in.end())) << rate << " Hz";
    }
    EXPECT_TRUE(BeatActivation::run({}, 0).beat.empty());
}

// Sections of noise at the given levels (RMS), each `seconds` long, with a click every half
// second over all of them.
std::shared_ptr<AudioClip> sections(const std::vector<float>& rms, double seconds, float gain = 1) {
    auto clip = test::silence(seconds * static_cast<double>(rms.size()));
    std::mt19937 rng(5);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    const long long per = std::llround(seconds * clip->sampleRate);
    for (long long i = 0; i < clip->frames(); ++i) clip->samples[i] = gauss(rng) * rms[i / per] * gain;
    for (double t = 0.25; t < clip->lengthSeconds(); t += 0.5)
        if (rms[static_cast<size_t>(t / seconds)] > 0) test::addClick(*clip, t, 4 * rms[static_cast<size_t>(t / seconds)] * gain);
    return clip;
}

LoudnessTrack loudnessOf(const AudioClip& clip) {
    return LoudnessEnvelope::compute(MonoFrames(clip, 1024, 441), clip.lengthSeconds());
}

// Quiet, loud, silent, loud again: low, high, zero, high, with slopes of about a second between
// them and no pulse on the beat; the same at a twentieth of the volume.
TEST(LoudnessEnvelope, FollowsSectionsSmoothlyAndNotTheBeat) {
    const std::vector<float> rms{0.01f, 0.3f, 0.0f, 0.3f};
    const LoudnessTrack full = loudnessOf(*sections(rms, 8));
    const LoudnessTrack faint = loudnessOf(*sections(rms, 8, 0.05f));
    ASSERT_EQ(full.levels().size(), 321u);  // 32 s at 0.1 s, both ends
    EXPECT_DOUBLE_EQ(full.hopSeconds(), LoudnessEnvelope::kHopSeconds);
    auto span = [&](const LoudnessTrack& l, double from, double to) {
        float lo = 1, hi = 0;
        for (double t = from; t <= to; t += 0.1) lo = std::min(lo, l.at(t)), hi = std::max(hi, l.at(t));
        return std::pair{lo, hi};
    };
    struct Case {
        const char* what;
        double from, to;
        float min, max;
    } cases[] = {
        {"quiet", 1, 6.5, 0.0f, 0.1f},
        {"loud", 9.5, 14.5, 0.95f, 1.0f},
        {"silent", 17.5, 22.5, 0.0f, 0.0f},
        {"loud again", 25.5, 30.5, 0.95f, 1.0f},
    };
    for (const Case& c : cases) {
        for (const LoudnessTrack* l : {&full, &faint}) {
            auto [lo, hi] = span(*l, c.from, c.to);
            EXPECT_GE(lo, c.min) << c.what;
            EXPECT_LE(hi, c.max) << c.what;
        }
    }
    float steepest = 0;
    for (size_t i = 1; i < full.levels().size(); ++i)
        steepest = std::max(steepest, std::abs(full.levels()[i] - full.levels()[i - 1]));
    EXPECT_LE(steepest, 0.2f);
    for (size_t i = 0; i < full.levels().size(); ++i) EXPECT_NEAR(full.levels()[i], faint.levels()[i], 0.02) << i;
}

TEST(LoudnessEnvelope, NothingToMeasure) {
    EXPECT_TRUE(loudnessOf(*test::silence(0)).empty());
    const LoudnessTrack silent = loudnessOf(*test::silence(3));
    ASSERT_EQ(silent.levels().size(), 31u);
    for (float v : silent.levels()) EXPECT_EQ(v, 0.0f);
    // A song that keeps one level stays level, near the top.
    const LoudnessTrack flat = loudnessOf(*sections({0.1f, 0.1f, 0.1f}, 4));
    for (double t = 1; t <= 11; t += 0.1) EXPECT_GE(flat.at(t), 0.9f) << t;
}

}  // namespace
}  // namespace zantiro

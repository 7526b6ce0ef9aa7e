#include "platform/rhythm/RhythmAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/rhythm/BeatActivation.h"
#include "platform/rhythm/BeatDecoder.h"
#include "platform/rhythm/LoudnessEnvelope.h"
#include "platform/rhythm/LogBandSpectrum.h"
#include "platform/rhythm/MonoFrames.h"
#include "platform/rhythm/OnsetPeakPicker.h"
#include "platform/rhythm/SpectralFluxEnvelope.h"

namespace zantiro {

namespace {

constexpr int kFluxLagFrames = 2;
// The envelope peaks a little before a sound's start is centred in the frame.
constexpr double kEnvelopeLeadSeconds = 0.005;
// The largest power of two up to 65 ms (46 ms at 44.1 kHz): long enough for quarter-tone bands
// from 30 Hz up, short enough to keep attacks apart.
int frameSizeFor(int sampleRate) {
    int size = 256;
    while (size * 2 <= static_cast<int>(sampleRate * 0.065)) size *= 2;
    return size;
}

// A sound that swells out of near-silence (a fade-in) raises the log spectrum steeply in its
// first frames without being struck. Such a peak is dropped when, with no further onset, the
// level 100 ms on is 20 dB above the level before and 10 dB above the level at the peak.
bool isFadeIn(const MonoFrames& frames, double t, double nextOnsetSeconds) {
    if (nextOnsetSeconds - t <= 0.12) return false;
    const double later = frames.meanPower(t + 0.08, t + 0.12);
    return later > 100.0 * frames.meanPower(t - 0.05, t - 0.01) && later > 10.0 * frames.meanPower(t - 0.01, t + 0.01);
}

// Some instruments brighten a moment after they start: a rise in the treble alone, within
// 80 ms of a stronger onset that rose mostly lower down, is that onset's tail, not a new one.
bool isTrebleTail(const OnsetPeak& p, const OnsetPeak& previous, const std::vector<float>& treble,
                  const std::vector<float>& total) {
    auto trebleShare = [&](long long f) { return total[f] > 0 ? treble[f] / total[f] : 0.0f; };
    return p.timeSeconds - previous.timeSeconds <= 0.08 && p.height < previous.height &&
           trebleShare(p.frame) > 0.6f && trebleShare(previous.frame) < 0.5f;
}

std::vector<float> localMax(const std::vector<OnsetPeak>& peaks, const std::vector<float>& v,
                            double halfWindowSeconds) {
    std::vector<float> out(peaks.size(), -1e30f);
    size_t lo = 0, hi = 0;
    for (size_t i = 0; i < peaks.size(); ++i) {
        const double t = peaks[i].timeSeconds;
        while (peaks[lo].timeSeconds < t - halfWindowSeconds) ++lo;
        while (hi < peaks.size() && peaks[hi].timeSeconds <= t + halfWindowSeconds) ++hi;
        for (size_t j = lo; j < hi; ++j) out[i] = std::max(out[i], v[j]);
    }
    return out;
}

// Strength 0..1: how prominent the onset is among its neighbours (its rise in the envelope and
// its loudness, each against the strongest onset within 1.5 s) and where it falls in the beat
// (on a beat, halfway between two, elsewhere). The level types keep onsets above fixed
// strengths, so this decides how dense each level type's road is.
std::vector<Onset> withStrengths(const std::vector<OnsetPeak>& peaks, const MonoFrames& frames,
                                 const std::vector<double>& beatTimes) {
    constexpr double kWindowSeconds = 1.5;
    constexpr float kLevelRangeDb = 24.0f;  // this far below the loudest neighbour scores zero
    constexpr float kGhost = 0.1f;
    std::vector<float> novelty, levelDb;
    for (const OnsetPeak& p : peaks) {
        novelty.push_back(p.novelty);
        const double power = frames.meanPower(p.timeSeconds, p.timeSeconds + 0.05);
        levelDb.push_back(static_cast<float>(10.0 * std::log10(power + 1e-12)));
    }
    const std::vector<float> topNovelty = localMax(peaks, novelty, kWindowSeconds);
    const std::vector<float> topLevel = localMax(peaks, levelDb, kWindowSeconds);
    std::vector<Onset> onsets;
    size_t b = 0;
    for (size_t i = 0; i < peaks.size(); ++i) {
        const double t = peaks[i].timeSeconds;
        const float rise = topNovelty[i] > 0 ? std::clamp(novelty[i] / topNovelty[i], 0.0f, 1.0f) : 0.0f;
        const float level = std::clamp(1.0f + (levelDb[i] - topLevel[i]) / kLevelRangeDb, 0.0f, 1.0f);
        // Without a beat track (too few onsets) the metre says nothing.
        float metre = beatTimes.empty() ? 1.0f : 0.35f;
        while (b + 1 < beatTimes.size() && beatTimes[b + 1] <= t) ++b;
        if (b + 1 < beatTimes.size() && beatTimes[b] <= t) {
            const double phase = (t - beatTimes[b]) / (beatTimes[b + 1] - beatTimes[b]);
            if (phase < 0.1 || phase > 0.9) metre = 1.0f;
            else if (std::abs(phase - 0.5) < 0.1) metre = 0.6f;
        } else if (!beatTimes.empty() && std::abs(t - beatTimes[b]) < 0.05) {
            metre = 1.0f;
        }
        // Below kGhost the onset is a ghost note, which only the every-onset level type keeps.
        const float score = std::sqrt(rise * level) * metre;
        onsets.push_back({static_cast<float>(t), std::clamp((score - kGhost) / (1.0f - kGhost), 0.0f, 1.0f)});
    }
    return onsets;
}

// Beat frames → times: a beat takes the refined time of an onset within 40 ms, else the frame's
// time (the network marks the beat's own frame); the beat track spans the music, from the first
// onset to the last. `kept`, when given, receives the index of each beat kept.
std::vector<double> onOnsets(const std::vector<long long>& beatFrames, double fps, const std::vector<OnsetPeak>& peaks,
                             std::vector<size_t>* kept = nullptr) {
    std::vector<double> times;
    size_t near = 0;
    for (size_t i = 0; i < beatFrames.size(); ++i) {
        const double frameTime = static_cast<double>(beatFrames[i]) / fps;
        while (near + 1 < peaks.size() && peaks[near + 1].timeSeconds <= frameTime) ++near;
        double t = frameTime, best = 0.04;
        for (size_t k = near; k < std::min(peaks.size(), near + 2); ++k) {
            const double d = std::abs(peaks[k].timeSeconds - frameTime);
            if (d < best) best = d, t = peaks[k].timeSeconds;
        }
        if (t >= peaks.front().timeSeconds - 0.1 && t <= peaks.back().timeSeconds + 0.1) {
            times.push_back(t);
            if (kept) kept->push_back(i);
        }
    }
    return times;
}

// Each beat's tempo from the median of the intervals around it, so one uneven interval does
// not show as a tempo jump.
std::vector<Beat> withTempo(const std::vector<double>& times) {
    std::vector<Beat> beats;
    const long long n = static_cast<long long>(times.size());
    std::vector<double> window;
    for (long long i = 0; i < n; ++i) {
        window.clear();
        for (long long k = std::max(1LL, i - 3); k <= std::min(n - 1, i + 4); ++k) window.push_back(times[k] - times[k - 1]);
        std::sort(window.begin(), window.end());
        const double ibi = window.size() % 2 ? window[window.size() / 2]
                                             : 0.5 * (window[window.size() / 2 - 1] + window[window.size() / 2]);
        beats.push_back({static_cast<float>(times[i]), static_cast<float>(60.0 / ibi)});
    }
    return beats;
}

}  // namespace

std::optional<RhythmData> RhythmAnalysis::run(const AudioClip& clip, const Control& control) {
    auto report = [&](float f) {
        if (control.progress) control.progress(f);
    };
    auto cancelled = [&] { return control.cancel && control.cancel->load(std::memory_order_relaxed); };

    RhythmData data;
    if (clip.sampleRate <= 0 || clip.channels <= 0 || clip.frames() == 0) {
        data.addTrack(OnsetTrack());
        data.addTrack(BeatTrack());
        report(1.0f);
        return data;
    }

    // Frames → spectrum → onset envelope, chunk by chunk (the only stage that takes time).
    const int hop = std::max(1, static_cast<int>(std::lround(clip.sampleRate * kHopSeconds)));
    MonoFrames frames(clip, frameSizeFor(clip.sampleRate), hop);
    const double fps = frames.frameRateHz();
    LogBandSpectrum spectrum(frames.frameSize(), clip.sampleRate);
    SpectralFluxEnvelope flux(spectrum.bandCentresHz(), kFluxLagFrames);
    const long long count = frames.frameCount();
    std::vector<float> envelope(static_cast<size_t>(count));
    std::vector<float> treble(static_cast<size_t>(count));  // the top register, for telling an onset's bright tail
    const BeatActivation network(spectrum.bandCentresHz());
    const int inputs = BeatActivation::inputBandCount();
    std::vector<float> networkInput(static_cast<size_t>(count) * inputs);
    std::vector<float> frame(frames.frameSize());
    std::vector<float> bands(spectrum.bandCount());
    const long long chunk = std::max<long long>(1, std::llround(control.chunkSeconds * fps));
    for (long long start = 0; start < count; start += chunk) {
        if (cancelled()) return std::nullopt;
        const long long end = std::min(count, start + chunk);
        for (long long i = start; i < end; ++i) {
            frames.read(i, frame.data());
            spectrum.compute(frame.data(), bands.data());
            network.input(bands.data(), networkInput.data() + i * inputs);
            const SpectralFluxEnvelope::Frame f = flux.push(bands.data());
            envelope[i] = f.total;
            treble[i] = f.registers[SpectralFluxEnvelope::kRegisters - 1];
        }
        report(0.9f * static_cast<float>(end) / static_cast<float>(count));
    }
    if (cancelled()) return std::nullopt;
    if (control.networkInput) *control.networkInput = networkInput;

    // Envelope → onset peaks.
    std::vector<OnsetPeak> found = OnsetPeakPicker().pick(envelope, fps);
    std::vector<OnsetPeak> peaks;
    for (size_t i = 0; i < found.size(); ++i) {
        const double next = i + 1 < found.size() ? found[i + 1].timeSeconds : 1e300;
        if (isFadeIn(frames, found[i].timeSeconds, next)) continue;
        if (!peaks.empty() && isTrebleTail(found[i], peaks.back(), treble, envelope)) continue;
        peaks.push_back(found[i]);
    }
    for (OnsetPeak& p : peaks) p.timeSeconds += kEnvelopeLeadSeconds;
    report(0.93f);

    // Spectrum → beat activation → beats and bars, only for something with a rhythm to follow.
    std::vector<double> beatTimes, downbeatTimes;
    if (peaks.size() >= 4) {
        const BeatActivation::Activation act = BeatActivation::run(std::move(networkInput), count);
        if (cancelled()) return std::nullopt;
        const BeatDecoder::Decoded decoded =
            BeatDecoder(control.decoder).decode(act.beat, act.downbeat, fps, BeatActivation::tempoBinsBpm(), act.tempo);
        std::vector<size_t> kept;
        beatTimes = onOnsets(decoded.beats, fps, peaks, &kept);
        for (size_t j = 0; j < kept.size(); ++j)
            if (decoded.downbeats[kept[j]]) downbeatTimes.push_back(beatTimes[j]);
    }
    if (beatTimes.size() < 2) beatTimes.clear(), downbeatTimes.clear();
    report(0.98f);
    if (control.downbeats) *control.downbeats = downbeatTimes;

    data.addTrack(OnsetTrack(withStrengths(peaks, frames, beatTimes)));
    data.addTrack(BeatTrack(withTempo(beatTimes)));
    data.addTrack(LoudnessEnvelope::compute(frames, clip.lengthSeconds()));
    report(1.0f);
    return data;
}

}  // namespace zantiro

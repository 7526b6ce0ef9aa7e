/*
 * Renders a score to stereo: the kick notes first become a ducking curve, then each track's notes
 * are rendered one at a time into scratch buffers and mixed into the dry channels and two mono
 * sends. Reverb and echo are added from the sends, so their tails reach the high-pass and the
 * loudness measurement too. Mastering applies one gain, then the limiter, and the final levels are
 * measured after the fade. Notes must be sorted by start, since the loops stop at the first one
 * past the end.
 */
#include "songs/synth/SongRenderer.h"

#include <algorithm>
#include <cmath>

#include "songs/compose/Rng.h"
#include "songs/synth/Decay.h"
#include "songs/synth/Limiter.h"
#include "songs/synth/Reverb.h"
#include "songs/synth/SampleRate.h"
#include "songs/synth/SoundKit.h"
#include "songs/synth/StereoDelay.h"
#include "songs/synth/Voices.h"

namespace zantiro::songs {

static_assert(SongPlan::kSampleRate == kSampleRate, "plans and voices must agree on the rate");

namespace {

float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
// The floor keeps silence finite: 1e-12 is itself -240 dB.
float gainToDb(double g) { return g > 1e-12 ? static_cast<float>(20.0 * std::log10(g)) : -240.0f; }

// How far the last kick holds the ducked tracks down at each frame (0 none .. 1 fully).
std::vector<float> pumpCurve(const std::vector<NoteEvent>& kicks, size_t frames) {
    std::vector<float> pump(frames, 0.0f);
    const float recover = 0.11f;
    const size_t lead = 176;  // 4 ms of ramp before the kick, so the dip does not click
    for (const auto& k : kicks) {
        auto at = static_cast<size_t>(std::max(0.0, k.start * kSampleRate));
        if (at >= frames) break;
        size_t from = at > lead ? at - lead : 0;
        // The ramp rises towards the velocity: for a kick at frame 1000 it starts at 824, and
        // frame 912 has 88/176, half of it. Taking the maximum keeps overlapping kicks from adding
        // up past full ducking.
        for (size_t n = from; n < at; ++n) pump[n] = std::max(pump[n], static_cast<float>(n - from) / lead * k.velocity);
        Decay release(recover, k.velocity);
        for (size_t n = at; n < frames; ++n) {
            float v = release.next();
            if (v < 0.002f) break;
            pump[n] = std::max(pump[n], v);
        }
    }
    return pump;
}

}  // namespace

RenderedSong SongRenderer::render(const SongPlan& plan, const Score& score, double maxSeconds, bool master) {
    auto frames = static_cast<size_t>(plan.frames);
    if (maxSeconds > 0) frames = std::min(frames, static_cast<size_t>(std::llround(maxSeconds * kSampleRate)));
    const SoundKit kit = SoundKit::of(plan.recipe.style);

    RenderedSong song;
    song.left.assign(frames, 0.0f);
    song.right.assign(frames, 0.0f);
    std::vector<float> reverbSend(frames, 0.0f), delaySend(frames, 0.0f);
    std::vector<float> pump = pumpCurve(score[Track::Kick], frames);
    std::vector<float> scratchL, scratchR;

    for (int t = 0; t < kTrackCount; ++t) {
        const TrackSound& sound = kit.tracks[static_cast<size_t>(t)];
        const auto& notes = score.tracks[static_cast<size_t>(t)];
        if (sound.voice.voice == Voice::None || notes.empty()) continue;
        float gain = dbToGain(sound.gainDb);
        // Constant-power pan: -1..1 becomes 0..pi/2, and the factor of sqrt(2) makes a centred
        // track pass at 1.0 on both sides, a hard-panned one at 1.414 on one side.
        float angle = (std::clamp(sound.pan, -1.0f, 1.0f) + 1.0f) * 0.785398f;
        float panL = std::cos(angle) * 1.41421356f, panR = std::sin(angle) * 1.41421356f;
        // Each note gets its own noise stream, so a note sounds the same however the song is cut.
        Rng trackRng = Rng(plan.recipe.seed).fork(0x564F494345ull + static_cast<uint64_t>(t));
        for (size_t i = 0; i < notes.size(); ++i) {
            const NoteEvent& e = notes[i];
            auto start = static_cast<size_t>(std::llround(e.start * kSampleRate));
            if (start >= frames) break;
            Rng rng = trackRng.fork(i);
            int n = Voices::render(sound.voice, e, scratchL, scratchR, rng);
            // A note ringing past the end is cut to fit the song buffers.
            size_t count = std::min(static_cast<size_t>(n), frames - start);
            for (size_t k = 0; k < count; ++k) {
                size_t at = start + k;
                // A duck of 0.5 under a pump of 0.8 leaves a gain of 0.6.
                float duck = 1.0f - sound.duck * pump[at];
                float l = scratchL[k] * gain * duck;
                float r = scratchR[k] * gain * duck;
                song.left[at] += l * panL;
                song.right[at] += r * panR;
                // Taken before the pan, so a track's position does not change what it sends.
                float mid = 0.5f * (l + r);
                reverbSend[at] += mid * sound.reverb;
                delaySend[at] += mid * sound.delay;
            }
        }
    }

    Reverb(kit.roomSize, kit.damping).process(reverbSend.data(), song.left.data(), song.right.data(), frames, kit.reverbReturn);
    // The echo time is fixed from the first bar: 120 bpm and 0.75 beats give 0.375 s.
    double beatSeconds = 60.0 / plan.tempo.bpmAtBar(0);
    StereoDelay(kit.delayBeats * beatSeconds, kit.delayFeedback).process(delaySend.data(), song.left.data(), song.right.data(), frames, 0.8f);

    // Remove any DC and sub-sonic rumble, then bring the song to a common loudness.
    const float hp = std::exp(-6.2831853f * 20.0f / kSampleRateF);
    float xl = 0, yl = 0, xr = 0, yr = 0;
    double power = 0;
    float peak = 0;
    for (size_t n = 0; n < frames; ++n) {
        float l = song.left[n], r = song.right[n];
        // A constant input cancels in l - xl, so only the decaying yl is left of it.
        yl = hp * (yl + l - xl);
        xl = l;
        yr = hp * (yr + r - xr);
        xr = r;
        song.left[n] = yl;
        song.right[n] = yr;
        power += static_cast<double>(yl) * yl + static_cast<double>(yr) * yr;
        peak = std::max({peak, std::fabs(yl), std::fabs(yr)});
    }
    double rms = frames ? std::sqrt(power / (2.0 * static_cast<double>(frames))) : 0;
    float ceiling = dbToGain(kCeilingDb);
    if (master && rms > 0 && peak > 0) {
        // The smaller gain wins, so quiet but peaky songs stay below the target instead of leaning
        // on the limiter. With rms 0.1 and peak 1.0 the target asks for about 2.0, but 1.585 *
        // 0.794 / 1.0 allows only 1.26.
        double gain = std::min(dbToGain(kTargetRmsDb) / rms, static_cast<double>(dbToGain(kMaxReductionDb) * ceiling / peak));
        for (size_t n = 0; n < frames; ++n) {
            song.left[n] = static_cast<float>(song.left[n] * gain);
            song.right[n] = static_cast<float>(song.right[n] * gain);
        }
    }
    if (master) song.reductionDb = Limiter::process(song.left.data(), song.right.data(), frames, ceiling);

    // A short fade at the very end, so a cut render never stops on a click.
    size_t fade = std::min<size_t>(frames, kSampleRate / 20);
    // Counts back from the last frame, which gets gain 0.
    for (size_t k = 0; k < fade; ++k) {
        float g = static_cast<float>(k) / static_cast<float>(fade);
        song.left[frames - 1 - k] *= g;
        song.right[frames - 1 - k] *= g;
    }

    power = 0;
    peak = 0;
    for (size_t n = 0; n < frames; ++n) {
        power += static_cast<double>(song.left[n]) * song.left[n] + static_cast<double>(song.right[n]) * song.right[n];
        peak = std::max({peak, std::fabs(song.left[n]), std::fabs(song.right[n])});
    }
    song.peakDb = gainToDb(peak);
    song.rmsDb = frames ? gainToDb(std::sqrt(power / (2.0 * static_cast<double>(frames)))) : -240.0f;
    return song;
}

}  // namespace zantiro::songs

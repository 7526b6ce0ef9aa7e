// Drum and effect voices: a pitch-swept sine kick, noise snares and claps through filters,
// metallic hats from detuned square banks, toms, shakers and a filtered-noise riser.
#include <algorithm>
#include <array>
#include <cmath>

#include "songs/synth/Decay.h"
#include "songs/synth/FastMath.h"
#include "songs/synth/Svf.h"
#include "songs/synth/Voices.h"

namespace zantiro::songs {

namespace {

constexpr float kDt = 1.0f / kSampleRateF;

// Readies both buffers for a sound of the given length and returns that length in samples, at
// least 1. Buffers grow but never shrink, so they can be reused from note to note; whatever lies
// beyond the returned count is left from before and must not be read.
int prepare(std::vector<float>& left, std::vector<float>& right, float seconds) {
    int n = std::max(1, static_cast<int>(seconds * kSampleRateF));
    if (static_cast<int>(left.size()) < n) left.resize(static_cast<size_t>(n));
    if (static_cast<int>(right.size()) < n) right.resize(static_cast<size_t>(n));
    std::fill(left.begin(), left.begin() + n, 0.0f);
    std::fill(right.begin(), right.begin() + n, 0.0f);
    return n;
}

// Works backwards from the end: the last sample is multiplied by 0, the one before by 1/128 and so
// on, so that a sound cut off before it has died away ends without a click. Limiting the fade to n
// keeps the index from going below zero.
void fadeTail(float* x, int n, int fade = 128) {
    fade = std::min(fade, n);
    for (int i = 0; i < fade; ++i) x[n - 1 - i] *= static_cast<float>(i) / fade;
}

// The closing step of the one-channel voices, which write only the left buffer. The fade comes
// before the copy so that both sides get it. It relies on prepare having made the right buffer at
// least n long.
int mono(std::vector<float>& left, std::vector<float>& right, int n) {
    fadeTail(left.data(), n);
    std::copy(left.begin(), left.begin() + n, right.begin());
    return n;
}

// Equal temperament around note 69 at 440 Hz: note 81 gives 880 and note 57 gives 220.
float hz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }

// Six square waves at inharmonic ratios: the classic metallic source for hats and cymbals.
class MetalBank {
public:
    explicit MetalBank(float scale) {
        static const float base[] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
        // A step is the fraction of a cycle covered in one sample, so phases run from 0 to 1.
        for (size_t i = 0; i < 6; ++i) step_[i] = base[i] * scale * kDt;
    }
    float next() {
        float sum = 0;
        for (size_t i = 0; i < 6; ++i) {
            phase_[i] += step_[i];
            // One subtraction is enough because a step is far below 1: the highest pitch, with the
            // crash's scale of 1.7, is 1360 Hz.
            if (phase_[i] >= 1) phase_[i] -= 1;
            sum += phase_[i] < 0.5f ? 1.0f : -1.0f;
        }
        return sum / 6.0f;
    }

private:
    // Scattered starting phases keep the six squares from all flipping together at the start of a
    // hit.
    std::array<float, 6> phase_{0.1f, 0.37f, 0.73f, 0.21f, 0.55f, 0.9f};
    std::array<float, 6> step_{};
};

// Four-bit steps: the grain of old sound chips.
float crush(float x) { return std::round(x * 8.0f) / 8.0f; }

int kick(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float ampTau = 0.2f * s.decay;
    // Five time constants bring the level down to about 0.7%, and the fade removes the rest. A
    // decay of 1 gives 1.0 s; from 1.2 upwards the cap holds the length at 1.2 s, so longer decays
    // are cut while still louder.
    int n = prepare(left, right, std::min(1.2f, ampTau * 5.0f));
    // The pitch falls from 130 to 46 Hz at tone 0 and from 260 to 52 Hz at tone 1.
    float start = 130.0f + 130.0f * s.tone, end = 46.0f + 6.0f * s.tone;
    float pitchTau = 0.028f + 0.02f * (1 - s.tone);
    float phase = 0;
    Svf clickFilter(3500, 0.7f);
    float drive = 1.3f + 1.2f * s.tone;
    // Divides out what tanh does to a full-scale input, so turning up the tone adds distortion
    // without raising the peak of the body.
    float norm = 1.0f / FastMath::tanh(drive);
    Decay sweep(pitchTau), amp(ampTau), click(0.0025f, 0.35f * s.tone);
    for (int i = 0; i < n; ++i) {
        float t = i * kDt;
        float f = end + (start - end) * sweep.next();
        phase += f * kDt;
        if (phase >= 1) phase -= 1;
        float body = FastMath::sinTurn(phase) * std::min(1.0f, t / 0.0015f) * amp.next();
        // Noise is drawn only while the click lasts, so changing the limit of 900 also changes how
        // far this note advances the caller's rng.
        float x = i < 900 ? body + clickFilter.high(rng.bipolar()) * click.next() : body;  // the click is over in 20 ms
        left[static_cast<size_t>(i)] = FastMath::tanh(drive * x) * norm * e.velocity;
    }
    return mono(left, right, n);
}

int kickChip(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right) {
    float ampTau = 0.08f * s.decay;
    int n = prepare(left, right, ampTau * 6.0f);
    float phase = 0;
    Decay sweep(0.018f), amp(ampTau);
    for (int i = 0; i < n; ++i) {
        float f = 55.0f + 340.0f * sweep.next();
        phase += f * kDt;
        phase -= std::floor(phase);
        // A triangle wave: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1. The note therefore
        // starts at its peak with no ramp, which makes its own click.
        float tri = 4 * std::fabs(phase - 0.5f) - 1;
        // Rounding happens before the velocity is applied, so a quiet note has the same number of
        // steps as a loud one. Levels under 1/16 round to zero, which silences the tail after
        // about 2.8 time constants, well inside the six that were reserved.
        left[static_cast<size_t>(i)] = crush(tri * amp.next()) * e.velocity;
    }
    return mono(left, right, n);
}

int snare(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float noiseTau = 0.12f * s.decay;
    // The two tones ignore the decay setting, so the length has a floor of 0.25 s. With a decay of
    // 0.1 the noise alone would ask for 0.072 s and cut the first tone at about a fifth of its
    // level.
    int n = prepare(left, right, std::max(0.25f, noiseTau * 6.0f));
    float body = 175.0f + 50.0f * s.tone;
    float p1 = 0, p2 = 0;
    Svf high(1400, 0.7f), low(8500, 0.7f);
    Decay bend(0.008f, 0.6f), first(0.045f, 0.65f), second(0.025f, 0.25f), rattle(noiseTau, 0.55f + 0.35f * s.tone);
    for (int i = 0; i < n; ++i) {
        float t = i * kDt;
        // The bend starts the tone at 1.6 times its pitch, for example 280 Hz falling to 175 at
        // tone 0. These phases are never wrapped and go to sinAny, whereas the kick and tom wrap
        // theirs and use sinTurn.
        p1 += body * (1 + bend.next()) * kDt;
        p2 += body * 1.78f * kDt;
        float tone = FastMath::sinAny(p1) * first.next() + FastMath::sinAny(p2) * second.next();
        float noise = low.low(high.high(rng.bipolar())) * rattle.next();
        float attack = std::min(1.0f, t / 0.0008f);
        left[static_cast<size_t>(i)] = FastMath::tanh(1.4f * attack * (tone + noise)) * e.velocity;
    }
    return mono(left, right, n);
}

int snareChip(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float tau = 0.07f * s.decay;
    int n = prepare(left, right, tau * 6.0f);
    float held = 0;
    Decay amp(tau);
    for (int i = 0; i < n; ++i) {
        // Holding each random value for three samples lowers the effective rate of the noise and
        // makes it coarser.
        if (i % 3 == 0) held = rng.bipolar();
        left[static_cast<size_t>(i)] = crush(held * amp.next()) * e.velocity * 0.8f;
    }
    return mono(left, right, n);
}

int rim(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    // The length is fixed and the decay setting has no effect here. The slowest part, with a time
    // constant of 0.018 s, has passed more than six of them by the end.
    int n = prepare(left, right, 0.12f);
    float p1 = 0, p2 = 0;
    Svf band(2500 + 1500 * s.tone, 2.0f);
    Decay high(0.006f, 0.5f), low(0.018f, 0.6f), snap(0.01f, 0.8f);
    for (int i = 0; i < n; ++i) {
        p1 += 1700.0f * kDt;
        p2 += 420.0f * kDt;
        float x = FastMath::sinAny(p1) * high.next() + FastMath::sinAny(p2) * low.next() + band.band(rng.bipolar()) * snap.next();
        left[static_cast<size_t>(i)] = x * e.velocity;
    }
    return mono(left, right, n);
}

int clap(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float tailTau = 0.11f * s.decay;
    int n = prepare(left, right, 0.04f + tailTau * 6.0f);
    Svf band(1100 + 500 * s.tone, 1.3f), high(600, 0.7f);
    // Three quick slaps, then the room's tail.
    const int bursts[] = {0, static_cast<int>(0.011f * kSampleRateF), static_cast<int>(0.022f * kSampleRateF)};
    const int tailStart = static_cast<int>(0.031f * kSampleRateF);
    const float slapCoef = std::exp(-1.0f / (0.0045f * kSampleRateF));
    float slap = 0;
    Decay tail(tailTau, 0.8f);
    for (int i = 0; i < n; ++i) {
        // Each slap sets the envelope back to full instead of adding to it. With 11 ms between
        // slaps and a time constant of 4.5 ms, the level has dropped to about 9% before the next
        // one.
        if (i == bursts[0] || i == bursts[1] || i == bursts[2]) slap = 1.0f;
        float env = slap;
        slap *= slapCoef;
        // The tail is stepped only from its start at 31 ms, so it enters at its full 0.8. Taking
        // the larger value lets it cover the last slap, by then near 13%, without a jump from
        // adding the two.
        if (i >= tailStart) env = std::max(env, tail.next());
        float x = high.high(band.band(rng.bipolar())) * 2.5f;
        left[static_cast<size_t>(i)] = FastMath::tanh(x * env) * e.velocity;
    }
    return mono(left, right, n);
}

int hat(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng, bool open) {
    float tau = (open ? 0.22f : 0.022f) * s.decay;
    // Only an open hat is cut short by the note's duration; the huge value for a closed one means
    // its gate is never reached.
    float gate = open ? static_cast<float>(e.duration) : 1e9f;
    // An open hat ends at the earlier of its natural decay and 60 ms after the gate, which is five
    // time constants of the choke. With decay 1 and a duration of 0.25 s that is 0.31 s instead of
    // 1.33 s.
    int n = prepare(left, right, std::min(open ? gate + 0.06f : 1e9f, tau * 6.0f + 0.01f));
    MetalBank metal(1.0f + 0.6f * s.tone);
    Svf band(9000, 1.1f), high(7000, 0.8f);
    Decay amp(tau);
    const float chokeCoef = std::exp(-1.0f / (0.012f * kSampleRateF));
    float choke = 1.0f;
    for (int i = 0; i < n; ++i) {
        float t = i * kDt;
        if (t > gate) choke *= chokeCoef;  // choked by the next closed hat
        float env = std::min(1.0f, t / 0.0007f) * amp.next() * choke;
        float source = metal.next() * 0.7f + rng.bipolar() * 0.45f;
        left[static_cast<size_t>(i)] = high.high(band.band(source)) * 2.2f * env * e.velocity;
    }
    return mono(left, right, n);
}

int hatChip(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float tau = 0.018f * s.decay;
    int n = prepare(left, right, tau * 6.0f);
    Svf high(6000, 0.7f);
    Decay amp(tau);
    for (int i = 0; i < n; ++i) left[static_cast<size_t>(i)] = crush(high.high(rng.bipolar()) * amp.next()) * e.velocity * 0.7f;
    return mono(left, right, n);
}

int crash(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float tau = 0.75f * s.decay;
    int n = prepare(left, right, tau * 5.0f);
    MetalBank metal(1.7f);
    // Filters keep state from sample to sample, so each side needs its own pair.
    Svf highL(4500, 0.7f), highR(4500, 0.7f), lowL(13000, 0.7f), lowR(13000, 0.7f);
    Decay body(tau, 0.7f), strike(0.08f, 0.3f);
    for (int i = 0; i < n; ++i) {
        float t = i * kDt;
        float env = std::min(1.0f, t / 0.002f) * (body.next() + strike.next());
        float m = metal.next() * 0.5f;
        // Both sides share the metal tone but draw separate noise, which gives the width. That is
        // also why the ending fades each side on its own: mono would copy the left over the right.
        left[static_cast<size_t>(i)] = lowL.low(highL.high(m + rng.bipolar())) * env * e.velocity;
        right[static_cast<size_t>(i)] = lowR.low(highR.high(m + rng.bipolar())) * env * e.velocity;
    }
    fadeTail(left.data(), n);
    fadeTail(right.data(), n);
    return n;
}

int tom(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float tau = 0.2f * s.decay;
    int n = prepare(left, right, tau * 5.0f);
    // Of the voices here only the tom follows the note's pitch. Note 45 settles at 110 Hz and,
    // with the bend of 0.5, starts at 165.
    float f = hz(e.pitch);
    float phase = 0;
    Svf band(f * 4, 1.0f);
    Decay bend(0.04f, 0.5f), amp(tau), stick(0.012f, 0.4f);
    for (int i = 0; i < n; ++i) {
        float t = i * kDt;
        phase += f * (1 + bend.next()) * kDt;
        if (phase >= 1) phase -= 1;
        float x = FastMath::sinTurn(phase) * amp.next() + band.band(rng.bipolar()) * stick.next();
        left[static_cast<size_t>(i)] = FastMath::tanh(1.3f * x * std::min(1.0f, t / 0.001f)) * e.velocity;
    }
    return mono(left, right, n);
}

int shaker(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float tau = 0.04f * s.decay;
    int n = prepare(left, right, 0.01f + tau * 6.0f);
    Svf band(6500 + 1500 * s.tone, 1.4f);
    Decay amp(tau);
    for (int i = 0; i < n; ++i) {
        float t = i * kDt;
        // The decay is not stepped during the 8 ms rise, so it begins at full level where the ramp
        // ends. Calling next() on every sample would make the level drop at that point.
        float env = t < 0.008f ? t / 0.008f : amp.next();
        left[static_cast<size_t>(i)] = band.band(rng.bipolar()) * 1.8f * env * e.velocity;
    }
    return mono(left, right, n);
}

// Fills the whole duration of the note with noise that climbs in pitch and loudness, so the peak
// falls where the note ends. The rise is quadratic: halfway through, the level is a quarter.
int riser(const VoicePreset& s, const NoteEvent& e, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    float length = static_cast<float>(e.duration);
    int n = prepare(left, right, length);
    Svf bandL, bandR;
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(i) / n;
        // Retuning every 32 samples saves a pow and two filter updates on the others. Sample 0 is
        // included, so the filters are set before their first use.
        if (i % 32 == 0) {
            // Equal times cover equal musical intervals. At tone 0 the centre goes from 300 Hz
            // through about 1640 at the midpoint to nearly 9000, and at tone 1 to nearly 12000.
            float fc = 300.0f * std::pow(30.0f + 10.0f * s.tone, x);
            bandL.set(fc, 2.5f);
            bandR.set(fc * 1.07f, 2.5f);
        }
        float env = x * x * e.velocity;
        left[static_cast<size_t>(i)] = bandL.band(rng.bipolar()) * env * 2.0f;
        right[static_cast<size_t>(i)] = bandR.band(rng.bipolar()) * env * 2.0f;
    }
    // The sound is loudest at its end, so it gets a longer fade than the default 128 samples.
    fadeTail(left.data(), n, 441);
    fadeTail(right.data(), n, 441);
    return n;
}

}  // namespace

// Picks the function for the preset's voice and returns how many samples of both buffers it
// filled. A voice that is not a drum gives 0 and leaves the buffers as they were, so callers must
// go by the count and not by the buffer size.
int Voices::drum(const VoicePreset& preset, const NoteEvent& note, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    switch (preset.voice) {
        case Voice::Kick: return kick(preset, note, left, right, rng);
        case Voice::KickChip: return kickChip(preset, note, left, right);
        case Voice::Snare: return snare(preset, note, left, right, rng);
        case Voice::SnareChip: return snareChip(preset, note, left, right, rng);
        case Voice::Rim: return rim(preset, note, left, right, rng);
        case Voice::Clap: return clap(preset, note, left, right, rng);
        case Voice::HatClosed: return hat(preset, note, left, right, rng, false);
        case Voice::HatOpen: return hat(preset, note, left, right, rng, true);
        case Voice::HatChip: return hatChip(preset, note, left, right, rng);
        case Voice::Crash: return crash(preset, note, left, right, rng);
        case Voice::Tom: return tom(preset, note, left, right, rng);
        case Voice::Shaker: return shaker(preset, note, left, right, rng);
        case Voice::Riser: return riser(preset, note, left, right, rng);
        default: return 0;
    }
}

}  // namespace zantiro::songs

// Pitched voices: subtractive basses, leads and pads (band-limited saws and pulses into a
// resonant filter), FM basses, keys and bells, an additive organ and plucked strings.
#include <algorithm>
#include <cmath>

#include "songs/synth/Adsr.h"
#include "songs/synth/Decay.h"
#include "songs/synth/FastMath.h"
#include "songs/synth/Oscillator.h"
#include "songs/synth/Svf.h"
#include "songs/synth/Voices.h"

namespace zantiro::songs {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kDt = 1.0f / kSampleRateF;

// Key 69 is 440 Hz and twelve keys double it, so 81 gives 880 Hz; fractional pitches work too.
float hz(float midi) { return 440.0f * std::exp2((midi - 69.0f) / 12.0f); }
// Frequency ratio of a detune: 1200 cents are an octave, so cents(7) is about 1.004.
float cents(float c) { return std::exp2(c / 1200.0f); }

// Sizes the buffers for the held time plus the release, and clears them.
int prepare(std::vector<float>& left, std::vector<float>& right, const NoteEvent& e, float release) {
    // The release passed here has to match the one given to the voice's Adsr. With a smaller
    // value, run reaches its capacity while the envelope is still falling and the note ends in a
    // click.
    int n = static_cast<int>(static_cast<float>(e.duration) * kSampleRateF) + Adsr::releaseFrames(release);
    // Buffers grow but do not shrink, so frames past n may still hold an earlier, longer note.
    // Callers must go by the returned count and not by the vector size.
    if (static_cast<int>(left.size()) < n) left.resize(static_cast<size_t>(n));
    if (static_cast<int>(right.size()) < n) right.resize(static_cast<size_t>(n));
    std::fill(left.begin(), left.begin() + n, 0.0f);
    std::fill(right.begin(), right.begin() + n, 0.0f);
    return n;
}

// At least one frame, so that even a note of zero length gets an envelope step before run releases
// it at i == gate.
int gateFrames(const NoteEvent& e) { return std::max(1, static_cast<int>(static_cast<float>(e.duration) * kSampleRateF)); }

// Runs `sample(i, t, env)` until the envelope has released; returns the frames written.
template <class F>
int run(Adsr& env, const NoteEvent& e, int capacity, F&& sample) {
    int gate = gateFrames(e);
    int i = 0;
    for (; i < capacity; ++i) {
        // The release comes before the envelope step of the same frame, so frame `gate` is already
        // the first one of the release.
        if (i == gate) env.release();
        float a = env.next();
        // Leaving before the sample is written makes i the exact number of frames filled. If the
        // envelope outlasts the buffer, the loop ends at capacity instead.
        if (env.done()) break;
        sample(i, i * kDt, a);
    }
    return i;
}

int copyMono(std::vector<float>& left, std::vector<float>& right, int n) {
    // Needs both buffers to hold n frames already, which prepare, or the resizing in keysPluck,
    // has seen to.
    std::copy(left.begin(), left.begin() + n, right.begin());
    return n;
}

// Pitch factor of a vibrato that fades in after `delay`; cheap enough to call every few samples.
float vibrato(float t, float delay, float rate, float depthSemitones) {
    // The depth grows from nothing over 0.3 s once the delay has passed, so notes shorter than the
    // delay stay straight.
    float ramp = std::clamp((t - delay) / 0.3f, 0.0f, 1.0f);
    // 0.05776 is ln 2 / 12, the slope of the pitch curve at zero. A depth of 0.18 semitones
    // therefore moves the frequency by about 1% each way.
    return 1.0f + 0.05776f * depthSemitones * ramp * FastMath::sinAny(rate * t);  // 2^(x/12) near x = 0
}

int bassSub(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.06f);
    Adsr env(0.004f, 0.3f * s.decay, 0.85f, 0.06f);
    Oscillator a, b;
    float f = hz(e.pitch);
    a.setHz(f);
    b.setHz(2 * f);
    float drive = 1.0f + 1.5f * s.tone;
    n = run(env, e, n, [&](int i, float, float amp) {
        // The envelope sits inside the tanh, so the note is driven hardest at its loudest and gets
        // purer as it fades. Dividing by tanh(drive) brings an input of 1 back to 1 whatever the
        // drive. Velocity is applied outside and changes loudness alone.
        L[static_cast<size_t>(i)] = FastMath::tanh(drive * (a.sine() + 0.25f * b.sine()) * amp) / FastMath::tanh(drive) * e.velocity;
    });
    return copyMono(L, R, n);
}

int bassSaw(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.05f);
    Adsr env(0.002f, 0.25f * s.decay, 0.75f, 0.05f);
    Oscillator saw, sub(0.25f);
    float f = hz(e.pitch);
    saw.setHz(f);
    sub.setHz(f * 0.5f);
    Svf filter;
    // Sweep range in Hz: with tone 0.5 and brightness 1 it is 1600 * 1.2 = 1920.
    float open = (300.0f + 2600.0f * s.tone) * (0.4f + 0.8f * e.brightness);
    Decay sweep(0.12f * s.decay);
    n = run(env, e, n, [&](int i, float, float amp) {
        float shut = sweep.next();
        // The sweep is stepped on every sample but the filter is retuned on every sixteenth,
        // because set computes a tangent. As the sweep dies away the cutoff settles at 160 + 0.12
        // * open, about 390 Hz for an open of 1920.
        if (i % 16 == 0) filter.set(160.0f + open * (shut + 0.12f), 1.3f);
        float x = filter.low(saw.saw() + 0.5f * sub.pulse(0.5f));
        L[static_cast<size_t>(i)] = FastMath::tanh(1.6f * x) * amp * e.velocity * 0.9f;
    });
    return copyMono(L, R, n);
}

int bassReese(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.08f);
    Adsr env(0.008f, 0.3f * s.decay, 0.9f, 0.08f);
    float f = hz(e.pitch);
    Oscillator a, b(0.5f), sub;
    // The two saws lie 22 cents apart and beat against each other. At 55 Hz that is about 0.7
    // beats a second, and twice as fast an octave higher.
    a.setHz(f * cents(-11));
    b.setHz(f * cents(11));
    sub.setHz(f);
    Svf filter;
    n = run(env, e, n, [&](int i, float t, float amp) {
        // The cutoff sways by 30% each way, once in 2.5 s. The sway runs on note time, so it
        // starts from the same point on each note.
        if (i % 16 == 0) filter.set((320.0f + 600.0f * e.brightness * (0.5f + s.tone)) * (1 + 0.3f * FastMath::sinAny(0.4f * t)), 1.1f);
        // The sine at the played pitch is added after the filter, which keeps the low end steady
        // while the cutoff and the saws move.
        float x = filter.low(0.5f * (a.saw() + b.saw())) + 0.55f * sub.sine();
        L[static_cast<size_t>(i)] = FastMath::tanh(1.4f * x) * amp * e.velocity * 0.9f;
    });
    return copyMono(L, R, n);
}

int bassFm(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.05f);
    Adsr env(0.002f, 0.35f * s.decay, 0.45f, 0.05f);
    float f = hz(e.pitch);
    Oscillator modulator, sub;
    modulator.setHz(f);
    sub.setHz(f);
    float carrier = 0;
    Decay pluck(0.07f, (1.0f + 2.8f * s.tone) * e.brightness);
    n = run(env, e, n, [&](int i, float, float amp) {
        // Modulation depth in radians. It falls back towards 0.6 after the attack, so the
        // sustained part keeps some overtones.
        float index = 0.6f + pluck.next();
        carrier += f * kDt;
        // Keeps the phase within one turn; a phase that kept growing would lose float precision on
        // long notes.
        carrier -= std::floor(carrier);
        // The index is in radians and the phase in turns, hence the division by kTwoPi. Modulator
        // and carrier share one frequency, so the sidebands fall on whole multiples of the note.
        float x = FastMath::sinAny(carrier + index * modulator.sine() / kTwoPi) * 0.7f + 0.45f * sub.sine();
        L[static_cast<size_t>(i)] = x * amp * e.velocity;
    });
    return copyMono(L, R, n);
}

int bassTriangle(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.012f);
    Adsr env(0.001f, 0.2f * s.decay, 0.9f, 0.012f);
    Oscillator o;
    o.setHz(hz(e.pitch));
    // Rounding to eighths turns the triangle into a staircase: 0.30 becomes 2.4, then 2, then
    // 0.25. The envelope is applied afterwards, so the steps shrink with the level and the shape
    // stays the same down to silence.
    n = run(env, e, n, [&](int i, float, float amp) { L[static_cast<size_t>(i)] = std::round(o.triangle() * 8.0f) / 8.0f * amp * e.velocity; });
    return copyMono(L, R, n);
}

int bass808(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.08f);
    // Full sustain: this envelope only shapes the edges of the note, while `body` provides the
    // long fade.
    Adsr env(0.002f, 0.1f, 1.0f, 0.08f);
    float f = hz(e.pitch);
    float phase = 0;
    float tau = 0.9f * s.decay;
    float drive = 1.5f + 1.5f * s.tone;
    Decay bend(0.03f, 0.25f), body(tau);
    n = run(env, e, n, [&](int i, float, float amp) {
        // `bend` raises the pitch by a fraction that dies away within a few hundredths of a
        // second, which gives the note its thump.
        phase += f * (1 + bend.next()) * kDt;
        // One subtraction is enough as long as the bent pitch stays below the sample rate, since
        // the phase then grows by less than a turn per frame.
        if (phase >= 1) phase -= 1;
        float x = FastMath::sinTurn(phase) * body.next();
        // The body decay is inside the tanh, so the start saturates and the tail thins out to a
        // plain sine. The gate envelope stays outside and cannot alter the tone.
        L[static_cast<size_t>(i)] = FastMath::tanh(drive * x) / FastMath::tanh(drive) * amp * e.velocity;
    });
    return copyMono(L, R, n);
}

int padSuper(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R, Rng& rng) {
    float release = 0.9f * s.decay;
    int n = prepare(L, R, e, release);
    Adsr env(0.3f * s.decay, 0.8f, 0.8f, release);
    float f = hz(e.pitch);
    // The right side mirrors the left, which spreads the chord without pulling its overall pitch
    // up or down.
    static const float detuneL[] = {-14, -5, 3, 11};
    static const float detuneR[] = {-11, -3, 5, 14};
    Oscillator left[4], right[4];
    for (int k = 0; k < 4; ++k) {
        // Random starts keep the eight saws from lining up in one sharp peak at the onset. These
        // draws, and the one for `lfo`, come from the caller's generator, so changing their number
        // or order alters whatever is drawn from it next.
        left[k] = Oscillator(static_cast<float>(rng.uniform()));
        right[k] = Oscillator(static_cast<float>(rng.uniform()));
        left[k].setHz(f * cents(detuneL[k]));
        right[k].setHz(f * cents(detuneR[k]));
    }
    Svf filterL, filterR;
    // The power curve keeps softer notes darker. Brightness 0.5 becomes about 0.35, which at tone
    // 0.5 opens the filter to roughly 1785 Hz instead of 2400.
    float open = 300.0f + 4200.0f * std::pow(e.brightness, 1.5f) * (0.6f + 0.8f * s.tone);
    float lfo = static_cast<float>(rng.uniform());
    n = run(env, e, n, [&](int i, float t, float amp) {
        if (i % 32 == 0) {
            // A slow sway of 12%, with a random starting point per note so that the notes of a
            // chord do not open and close together.
            float fc = open * (1 + 0.12f * FastMath::sinAny(0.15f * t + lfo));
            filterL.set(fc, 0.8f);
            // The right filter sits 5% higher, so the two sides differ in colour as well as in
            // tuning.
            filterR.set(fc * 1.05f, 0.8f);
        }
        float l = 0, r = 0;
        for (int k = 0; k < 4; ++k) {
            l += left[k].saw();
            r += right[k].saw();
        }
        float g = amp * e.velocity * 0.3f;
        L[static_cast<size_t>(i)] = filterL.low(l) * g;
        R[static_cast<size_t>(i)] = filterR.low(r) * g;
    });
    return n;
}

int padWarm(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R, Rng& rng) {
    float release = 1.2f * s.decay;
    int n = prepare(L, R, e, release);
    Adsr env(0.45f * s.decay, 1.0f, 0.85f, release);
    float f = hz(e.pitch);
    Oscillator a(static_cast<float>(rng.uniform())), b(static_cast<float>(rng.uniform())), c(static_cast<float>(rng.uniform()));
    a.setHz(f * cents(-7));
    b.setHz(f * cents(7));
    c.setHz(f);
    // Nothing sweeps these filters, so they are set once per note; the 60 Hz between them adds a
    // little width.
    Svf filterL(700 + 2200 * e.brightness, 0.7f), filterR(760 + 2200 * e.brightness, 0.7f);
    n = run(env, e, n, [&](int i, float, float amp) {
        // Read once and used for both sides. Reading c separately for left and right would step it
        // twice per frame and sound it an octave too high.
        float sq = c.pulse(0.5f) * 0.25f;
        float g = amp * e.velocity * 0.5f;
        L[static_cast<size_t>(i)] = filterL.low(a.triangle() + sq) * g;
        R[static_cast<size_t>(i)] = filterR.low(b.triangle() + sq) * g;
    });
    return n;
}

int keysEp(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.3f);
    // With no sustain a held note dies out by itself; the 0.3 s release matters when the key is
    // let go before that.
    Adsr env(0.0015f, 3.0f * s.decay, 0.0f, 0.3f);
    float f = hz(e.pitch);
    Oscillator modulator, tine;
    modulator.setHz(f);
    tine.setHz(f * 7.0f);
    float carrier = 0;
    // Harder and brighter notes start with deeper modulation. The partial at seven times the pitch
    // is muted once it would reach 9000 Hz, that is for notes from about 1286 Hz up.
    Decay strike(0.45f, 0.8f + 2.0f * s.tone * e.velocity * (0.4f + e.brightness)), bark(0.03f, f * 7 < 9000 ? 0.12f : 0.0f);
    float tremolo = 0;
    n = run(env, e, n, [&](int i, float t, float amp) {
        float index = strike.next() + 0.12f;
        carrier += f * kDt;
        carrier -= std::floor(carrier);
        float x = FastMath::sinAny(carrier + index * modulator.sine() / kTwoPi) + tine.sine() * bark.next();
        if (i % 16 == 0) tremolo = 0.22f * FastMath::sinAny(4.2f * t);
        float y = x * amp * e.velocity * 0.55f;
        // The tremolo has opposite signs on the two sides, so the sound swings between them at 4.2
        // Hz while the sum of left and right stays at 2y.
        L[static_cast<size_t>(i)] = y * (1 + tremolo);
        R[static_cast<size_t>(i)] = y * (1 - tremolo);
    });
    return n;
}

int keysOrgan(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R, Rng& rng) {
    int n = prepare(L, R, e, 0.05f);
    Adsr env(0.004f, 0.2f, 0.9f, 0.05f);
    float f = hz(e.pitch);
    // Must stay in ascending order: the loop below stops at the first harmonic that is too high
    // and skips the ones after it.
    static const float harmonics[] = {1, 2, 3, 4, 6, 8};
    static const float levels[] = {1.0f, 0.7f, 0.35f, 0.4f, 0.2f, 0.12f};
    Oscillator left[6], right[6];
    for (int k = 0; k < 6; ++k) {
        left[k].setHz(f * harmonics[k]);
        // About 2.6 cents sharp, which makes the sides drift slowly against each other.
        right[k].setHz(f * harmonics[k] * 1.0015f);
    }
    float brightness = 0.4f + 0.6f * s.tone;
    n = run(env, e, n, [&](int i, float t, float amp) {
        float l = 0, r = 0;
        for (int k = 0; k < 6; ++k) {
            // For a note at 1760 Hz the sixth harmonic would be 10560 Hz, so the first four
            // entries sound and the last two do not.
            if (f * harmonics[k] > 10000) break;
            // Tone scales the upper three entries and leaves the first three alone, so the body of
            // the sound keeps its level.
            float level = levels[k] * (k >= 3 ? brightness : 1.0f);
            l += left[k].sine() * level;
            r += right[k].sine() * level;
        }
        // A key click of noise fading out over 4 ms. One draw serves both sides, which puts the
        // click in the centre.
        float click = t < 0.004f ? rng.bipolar() * 0.15f * (1 - t / 0.004f) : 0.0f;
        float g = amp * e.velocity * 0.3f;
        L[static_cast<size_t>(i)] = (l + click) * g;
        R[static_cast<size_t>(i)] = (r + click) * g;
    });
    return n;
}

// Karplus-Strong: a noise burst circulating in a tuned, damped delay line.
int keysPluck(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R, Rng& rng) {
    // Seconds the string takes to fall by 60 dB, before the extra loss in the high end. Decay 1
    // and tone 0.5 give 2.0 * 0.95 = 1.9 s.
    float ring = (0.5f + 1.5f * s.decay) * (1.2f - 0.5f * s.tone);
    // Stops 0.15 s after the key is let go, or after one and a half ring times if that comes
    // first.
    int n = std::min(static_cast<int>((static_cast<float>(e.duration) + 0.15f) * kSampleRateF), static_cast<int>(ring * 1.5f * kSampleRateF));
    // The minimum leaves room for the 128-frame fade at the end.
    n = std::max(n, 256);
    // No clearing is needed here, unlike in prepare, because the loop and copyMono between them
    // write all n frames of both sides.
    if (static_cast<int>(L.size()) < n) L.resize(static_cast<size_t>(n));
    if (static_cast<int>(R.size()) < n) R.resize(static_cast<size_t>(n));
    float f = hz(e.pitch);
    float blend = 0.55f + 0.4f * s.tone * (0.5f + 0.5f * e.brightness);  // 0.5 dark .. 1 bright
    float period = kSampleRateF / f;
    // The two-point average in the loop delays the signal by about 1 - blend of a frame, so the
    // line is shortened by as much to stay in tune. At 44100 frames a second, a 441 Hz note has a
    // period of 100; with blend 0.75 the delay is 99.75.
    float delay = period - (1 - blend);
    // The size must be a power of two for the & 4095 wrap. The period has to fit as well, which at
    // 44100 frames a second means pitches above about 10.8 Hz.
    std::vector<float> line(4096, 0.0f);
    // Two frames more than the whole part of the delay, so the first read lands between index 1
    // and 2, inside the part filled with noise.
    int length = static_cast<int>(delay) + 2;
    float colour = 0;
    for (int k = 0; k < length; ++k) {
        // A one-pole low-pass on the burst: a higher tone follows the noise more closely and gives
        // a harder pick. The number of draws depends on the pitch.
        colour += (0.3f + 0.6f * s.tone) * (rng.bipolar() - colour);
        line[static_cast<size_t>(k)] = colour;
    }
    // Gain per trip round the loop. There are f trips a second, so after `ring` seconds the
    // product is 10^-3, or -60 dB. For 220 Hz and a ring of 1.9 s the gain is about 0.984.
    float loss = std::pow(10.0f, -3.0f / (ring * f));
    // The same formula with 0.08 s, used after the key is let go so that the string is choked
    // quickly.
    float damped = std::pow(10.0f, -3.0f / (0.08f * f));
    int gate = gateFrames(e);
    int write = length;
    float previous = 0;
    Svf high(120, 0.7f);
    for (int i = 0; i < n; ++i) {
        float read = static_cast<float>(write) - delay;
        int r0 = static_cast<int>(std::floor(read));
        float frac = read - static_cast<float>(r0);
        // The delay is rarely a whole number of frames; interpolating between two neighbours keeps
        // high notes from snapping to the nearest playable period.
        float y = line[static_cast<size_t>(r0 & 4095)] * (1 - frac) + line[static_cast<size_t>((r0 + 1) & 4095)] * frac;
        float g = i < gate ? loss : damped;
        // Mixing in the previous output takes away more of the high end on each trip, so the note
        // darkens as it rings. `previous` may be replaced only after this line.
        line[static_cast<size_t>(write & 4095)] = g * (blend * y + (1 - blend) * previous);
        previous = y;
        ++write;
        // Runs from 1 down to 1/128 over the last frames, since the string may still be sounding
        // when the buffer ends.
        float fade = i > n - 128 ? static_cast<float>(n - i) / 128.0f : 1.0f;
        // The burst can have an offset, which the loop would hold for almost as long as the note;
        // the high-pass at 120 Hz keeps it out of the output but not out of the loop.
        L[static_cast<size_t>(i)] = high.high(y) * e.velocity * fade;
    }
    return copyMono(L, R, n);
}

int keysPower(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.1f);
    Adsr env(0.003f, 0.5f * s.decay, 0.8f, 0.1f);
    float f = hz(e.pitch);
    // Left and right play separate pairs, each 11 cents apart, so the beating differs between the
    // sides.
    Oscillator a, b(0.3f), c(0.6f), d(0.1f);
    a.setHz(f * cents(-6));
    b.setHz(f * cents(5));
    c.setHz(f * cents(-4));
    d.setHz(f * cents(7));
    Svf filterL(1800 + 2200 * e.brightness, 0.7f), filterR(1900 + 2200 * e.brightness, 0.7f);
    float drive = 2.5f + 3.0f * s.tone;
    n = run(env, e, n, [&](int i, float, float amp) {
        float g = amp * e.velocity * 0.45f;
        // Both saws go through one tanh, so they distort each other as in an overdriven amplifier,
        // and the filter then softens the result. Level comes last: a fading note keeps its full
        // grit.
        L[static_cast<size_t>(i)] = filterL.low(FastMath::tanh(drive * 0.5f * (a.saw() + b.saw()))) * g;
        R[static_cast<size_t>(i)] = filterR.low(FastMath::tanh(drive * 0.5f * (c.saw() + d.saw()))) * g;
    });
    return n;
}

int keysChip(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.02f);
    Adsr env(0.001f, 0.15f * s.decay, 0.5f, 0.02f);
    Oscillator o;
    o.setHz(hz(e.pitch));
    float duty = 0.125f + 0.125f * s.tone;
    // The envelope is inside the rounding, so the volume falls in steps of an eighth: a pulse of 1
    // at level 0.4 gives 3.2, then 3/8. Below a sixteenth it rounds to silence.
    n = run(env, e, n, [&](int i, float, float amp) { L[static_cast<size_t>(i)] = std::round(o.pulse(duty) * amp * 8.0f) / 8.0f * e.velocity * 0.5f; });
    return copyMono(L, R, n);
}

int arpPluck(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.06f);
    Adsr env(0.001f, 0.3f * s.decay, 0.0f, 0.06f);
    float f = hz(e.pitch);
    Oscillator saw, square(0.5f);
    saw.setHz(f);
    square.setHz(f * cents(7));
    Svf filter;
    float open = 5000.0f * e.brightness * (0.5f + s.tone);
    // The sweep is held in Hz and added to a floor of 250, where the cutoff ends up once the pluck
    // is over.
    Decay sweep(0.09f, open);
    n = run(env, e, n, [&](int i, float, float amp) {
        float cutoff = 250.0f + sweep.next();
        if (i % 16 == 0) filter.set(cutoff, 1.6f);
        L[static_cast<size_t>(i)] = filter.low(saw.saw() + 0.5f * square.pulse(0.5f)) * amp * e.velocity * 0.6f;
    });
    return copyMono(L, R, n);
}

int leadSaw(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.15f);
    Adsr env(0.006f, 0.3f * s.decay, 0.8f, 0.15f);
    float f = hz(e.pitch);
    Oscillator a, b(0.4f), sub(0.2f);
    Svf filter;
    float open = 500.0f + 4200.0f * e.brightness * (0.5f + s.tone);
    Decay settle(0.2f, 0.4f);
    n = run(env, e, n, [&](int i, float t, float amp) {
        float shine = settle.next();
        // This also runs for frame 0, and has to: the oscillators get their pitch and the filter
        // its cutoff here and nowhere else.
        if (i % 16 == 0) {
            float v = vibrato(t, 0.25f, 5.5f, 0.18f);
            a.setHz(f * v * cents(-6));
            b.setHz(f * v * cents(6));
            sub.setHz(f * v * 0.5f);
            // Starts bright and settles at 0.6 * open + 200, which is 3020 Hz for an open of 4700.
            filter.set(open * (0.6f + shine) + 200.0f, 1.0f);
        }
        float x = filter.low(0.5f * (a.saw() + b.saw()) + 0.3f * sub.pulse(0.5f));
        L[static_cast<size_t>(i)] = x * amp * e.velocity * 0.8f;
    });
    return copyMono(L, R, n);
}

int leadSquare(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.03f);
    Adsr env(0.002f, 0.1f * s.decay, 0.75f, 0.03f);
    float f = hz(e.pitch);
    Oscillator o;
    Svf filter(7000, 0.7f);
    // From a hollow square at tone 0 to a thinner quarter pulse at tone 1.
    float duty = 0.5f - 0.25f * s.tone;
    n = run(env, e, n, [&](int i, float t, float amp) {
        if (i % 16 == 0) o.setHz(f * vibrato(t, 0.15f, 6.0f, 0.2f));
        L[static_cast<size_t>(i)] = filter.low(o.pulse(duty)) * amp * e.velocity * 0.5f;
    });
    return copyMono(L, R, n);
}

int leadBell(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R) {
    int n = prepare(L, R, e, 0.35f);
    Adsr env(0.002f, 1.6f * s.decay, 0.25f, 0.35f);
    float f = hz(e.pitch);
    Oscillator modulator, fundamental;
    // A modulator at twice the carrier puts the sidebands on odd harmonics, which gives the
    // hollow, bell-like ring.
    modulator.setHz(f * 2.0f);
    fundamental.setHz(f);
    float carrier = 0;
    Decay strike(0.4f, (1.0f + 2.0f * s.tone) * e.brightness);
    n = run(env, e, n, [&](int i, float, float amp) {
        float index = 0.5f + strike.next();
        carrier += f * kDt;
        carrier -= std::floor(carrier);
        float x = FastMath::sinAny(carrier + index * modulator.sine() / kTwoPi) * 0.7f + 0.3f * fundamental.sine();
        L[static_cast<size_t>(i)] = x * amp * e.velocity * 0.8f;
    });
    return copyMono(L, R, n);
}

int leadSoft(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R, Rng& rng) {
    int n = prepare(L, R, e, 0.2f);
    Adsr env(0.04f, 0.25f * s.decay, 0.85f, 0.2f);
    float f = hz(e.pitch);
    Oscillator tri, second;
    // `breath` is a narrow band an octave above the note that turns white noise into air. It is
    // tuned once and does not follow the vibrato.
    Svf breath(f * 2, 3.0f), filter(2500 + 2500 * s.tone, 0.7f);
    n = run(env, e, n, [&](int i, float t, float amp) {
        if (i % 16 == 0) {
            float v = vibrato(t, 0.3f, 5.0f, 0.12f);
            tri.setHz(f * v);
            second.setHz(2 * f * v);
        }
        float x = tri.triangle() + 0.25f * second.sine() + breath.band(rng.bipolar()) * 0.25f;
        L[static_cast<size_t>(i)] = filter.low(x) * amp * e.velocity * 0.8f;
    });
    return copyMono(L, R, n);
}

int leadSuper(const VoicePreset& s, const NoteEvent& e, std::vector<float>& L, std::vector<float>& R, Rng& rng) {
    int n = prepare(L, R, e, 0.25f);
    Adsr env(0.01f, 0.3f * s.decay, 0.85f, 0.25f);
    float f = hz(e.pitch);
    static const float detuneL[] = {-12, 0, 9};
    static const float detuneR[] = {-9, 0, 12};
    Oscillator left[3], right[3];
    for (int k = 0; k < 3; ++k) {
        // Phases only; the pitches are set in the first pass of the loop below, together with the
        // vibrato.
        left[k] = Oscillator(static_cast<float>(rng.uniform()));
        right[k] = Oscillator(static_cast<float>(rng.uniform()));
    }
    Svf filterL, filterR;
    float open = 1200.0f + 5000.0f * e.brightness * (0.5f + s.tone);
    n = run(env, e, n, [&](int i, float t, float amp) {
        if (i % 16 == 0) {
            float v = vibrato(t, 0.3f, 5.2f, 0.1f);
            for (int k = 0; k < 3; ++k) {
                left[k].setHz(f * v * cents(detuneL[k]));
                right[k].setHz(f * v * cents(detuneR[k]));
            }
            filterL.set(open, 0.9f);
            filterR.set(open * 1.04f, 0.9f);
        }
        float l = 0, r = 0;
        for (int k = 0; k < 3; ++k) {
            l += left[k].saw();
            r += right[k].saw();
        }
        float g = amp * e.velocity * 0.35f;
        L[static_cast<size_t>(i)] = filterL.low(l) * g;
        R[static_cast<size_t>(i)] = filterR.low(r) * g;
    });
    return n;
}

}  // namespace

// A new pitched voice needs a case here, otherwise the default returns zero frames and the note is
// silent. Renderers that take no rng leave the caller's random sequence as it was.
int Voices::tone(const VoicePreset& preset, const NoteEvent& note, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    switch (preset.voice) {
        case Voice::BassSub: return bassSub(preset, note, left, right);
        case Voice::BassSaw: return bassSaw(preset, note, left, right);
        case Voice::BassReese: return bassReese(preset, note, left, right);
        case Voice::BassFm: return bassFm(preset, note, left, right);
        case Voice::BassTriangle: return bassTriangle(preset, note, left, right);
        case Voice::Bass808: return bass808(preset, note, left, right);
        case Voice::PadSuper: return padSuper(preset, note, left, right, rng);
        case Voice::PadWarm: return padWarm(preset, note, left, right, rng);
        case Voice::KeysEp: return keysEp(preset, note, left, right);
        case Voice::KeysOrgan: return keysOrgan(preset, note, left, right, rng);
        case Voice::KeysPluck: return keysPluck(preset, note, left, right, rng);
        case Voice::KeysPower: return keysPower(preset, note, left, right);
        case Voice::KeysChip: return keysChip(preset, note, left, right);
        case Voice::ArpPluck: return arpPluck(preset, note, left, right);
        case Voice::LeadSaw: return leadSaw(preset, note, left, right);
        case Voice::LeadSquare: return leadSquare(preset, note, left, right);
        case Voice::LeadBell: return leadBell(preset, note, left, right);
        case Voice::LeadSoft: return leadSoft(preset, note, left, right, rng);
        case Voice::LeadSuper: return leadSuper(preset, note, left, right, rng);
        default: return 0;
    }
}

}  // namespace zantiro::songs

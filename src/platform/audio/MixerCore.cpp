/*
 * Keeps the play state of the channels and mixes them into stereo floats, counting device frames
 * in clockFrames_. A voice holds a fractional position in its clip's frames and moves by its step
 * for each device frame. Time moves in one of three ways: render makes sound, advanceAsRendered
 * takes the same steps silently, and advance jumps in one go. Clips that ended or were replaced
 * stay parked until reap hands them to its caller. Nothing here locks, so calls from different
 * threads must be kept apart, as Mixer does with the output's lock.
 */
#include "platform/audio/MixerCore.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

namespace {
constexpr float kKnee = 0.8f;
// channelName returns a reference, so the name for an unknown channel has to outlive the call.
const std::string kNoName;
}  // namespace

// At least 1, because steps are worked out by dividing by this rate.
MixerCore::MixerCore(int deviceRate) : deviceRate_(std::max(deviceRate, 1)) {}

// Positions count clip frames and stay valid at the new rate; only the steps change. A 22050 Hz
// clip steps 0.5 at 44100 Hz.
void MixerCore::setDeviceRate(int rate) {
    deviceRate_ = std::max(rate, 1);
    auto restep = [this](Voice& v) {
        if (v.clip) v.step = static_cast<double>(v.clip->sampleRate) / deviceRate_;
    };
    for (Channel& c : channels_) {
        restep(c.main);
        for (Voice& v : c.shots) restep(v);
    }
}

ChannelId MixerCore::openChannel(const std::string& name) {
    Channel c;
    c.name = name;
    // The pool gets its full size here, so starting a one-shot later needs no resize.
    c.shots.resize(kMaxOneShots);
    channels_.push_back(std::move(c));
    return static_cast<ChannelId>(channels_.size()) - 1;
}

const std::string& MixerCore::channelName(ChannelId ch) const {
    const Channel* c = find(ch);
    return c ? c->name : kNoName;
}

MixerCore::Channel* MixerCore::find(ChannelId ch) {
    return ch >= 0 && ch < static_cast<ChannelId>(channels_.size()) ? &channels_[static_cast<size_t>(ch)] : nullptr;
}

const MixerCore::Channel* MixerCore::find(ChannelId ch) const {
    return ch >= 0 && ch < static_cast<ChannelId>(channels_.size()) ? &channels_[static_cast<size_t>(ch)] : nullptr;
}

void MixerCore::start(Voice& v, ClipPtr clip, bool loop, float gain) const {
    // An empty clip leaves the voice inactive, which keeps a length of 0 away from the fmod calls
    // that wrap loops.
    v.active = clip && clip->frames() > 0 && clip->sampleRate > 0;
    v.step = v.active ? static_cast<double>(clip->sampleRate) / deviceRate_ : 1.0;
    v.clip = std::move(clip);
    v.pos = 0;
    v.loop = loop;
    v.gain = gain;
}

void MixerCore::play(ChannelId ch, ClipPtr clip, bool loop) {
    Channel* c = find(ch);
    if (!c) return;
    // There is room for one replaced clip: a second play before reap would let go of the first one
    // right here.
    c->retired = std::move(c->main.clip);
    start(c->main, std::move(clip), loop, 1.0f);
    // started means a clip was given, active that it still has frames to play; isPlaying needs
    // both.
    c->started = c->main.clip != nullptr;
    c->paused = false;
}

void MixerCore::pause(ChannelId ch) {
    // The moving loops skip a paused channel whole, so its one-shots freeze along with the main
    // clip.
    if (Channel* c = find(ch)) c->paused = true;
}

void MixerCore::resume(ChannelId ch) {
    if (Channel* c = find(ch)) c->paused = false;
}

void MixerCore::stop(ChannelId ch) {
    Channel* c = find(ch);
    if (!c) return;
    c->main.active = false;
    c->main.pos = 0;
    c->retired = std::move(c->main.clip);
    c->started = false;
    c->paused = false;
    for (int i = 0; i < c->activeShots; ++i) c->shots[static_cast<size_t>(i)].active = false;
    // usedShots stays as it was, so that reap still finds the clips of the voices cut off here.
    c->activeShots = 0;
}

bool MixerCore::isPlaying(ChannelId ch) const {
    const Channel* c = find(ch);
    return c && c->started && !c->paused && c->main.active;
}

bool MixerCore::isPaused(ChannelId ch) const {
    const Channel* c = find(ch);
    return c && c->paused;
}

double MixerCore::positionClipFrames(ChannelId ch) const {
    const Channel* c = find(ch);
    // A clip that ran out is still started, so this keeps giving its full length until a stop or a
    // new play.
    return c && c->started ? c->main.pos : 0.0;
}

double MixerCore::positionSeconds(ChannelId ch) const {
    const Channel* c = find(ch);
    if (!c || !c->started || !c->main.clip || c->main.clip->sampleRate <= 0) return 0.0;
    return c->main.pos / c->main.clip->sampleRate;
}

void MixerCore::seekSeconds(ChannelId ch, double seconds) {
    Channel* c = find(ch);
    if (!c || !c->started || !c->main.clip || !std::isfinite(seconds)) return;
    const double frames = static_cast<double>(c->main.clip->frames());
    c->main.pos = std::clamp(seconds * c->main.clip->sampleRate, 0.0, frames);
    // Seeking to the end or past it finishes the clip; seeking back from there makes it active
    // again.
    c->main.active = c->main.pos < frames;
}

bool MixerCore::playOneShot(ChannelId ch, ClipPtr clip, float volumeScale) {
    Channel* c = find(ch);
    if (!c || !clip || clip->frames() == 0) return false;
    // Slots below activeShots sound, those from there up to usedShots have ended but may hold
    // clips, and the rest are free.
    if (c->usedShots >= kMaxOneShots) return false;  // reap() has not run since the pool filled
    // The slot at activeShots may hold an ended voice; move it to the free end first.
    std::swap(c->shots[static_cast<size_t>(c->activeShots)], c->shots[static_cast<size_t>(c->usedShots)]);
    // With 2 active and 3 used, the ended voice has moved from slot 2 to 3 and the new one takes
    // slot 2. Writing over it instead would drop its clip here rather than in reap.
    start(c->shots[static_cast<size_t>(c->activeShots)], std::move(clip), false,
          std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f);
    ++c->activeShots;
    ++c->usedShots;
    return true;
}

int MixerCore::activeOneShots(ChannelId ch) const {
    const Channel* c = find(ch);
    return c ? c->activeShots : 0;
}

void MixerCore::setMuted(ChannelId ch, bool muted) {
    if (Channel* c = find(ch)) c->muted = muted;
}

bool MixerCore::isMuted(ChannelId ch) const {
    const Channel* c = find(ch);
    return c && c->muted;
}

void MixerCore::setVolume(ChannelId ch, float volume) {
    if (Channel* c = find(ch)) c->volume = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f;
}

// Moves in one multiplication and returns false once a voice that does not loop has ended. A loop
// keeps the remainder: in 100 frames, 95 plus 10 lands on 5.
bool MixerCore::advanceVoice(Voice& v, long long frames) {
    const double n = static_cast<double>(v.clip->frames());
    v.pos += static_cast<double>(frames) * v.step;
    if (v.pos < n) return true;
    if (v.loop) {
        v.pos = std::fmod(v.pos, n);
        return true;
    }
    v.pos = n;
    return false;
}

bool MixerCore::mixVoice(Voice& v, float* out, int frames, float gain) {
    const AudioClip& clip = *v.clip;
    const long long n = clip.frames();
    const int stride = clip.channels;
    const int right = stride > 1 ? 1 : 0;  // mono feeds both sides; beyond stereo, the first two
    const float* s = clip.sampleData();
    // A clip still decoding plays silence past what is decoded (the decoder runs far ahead).
    const long long ready = clip.readyFrames();
    for (int i = 0; i < frames; ++i) {
        const long long i0 = static_cast<long long>(v.pos);
        // The fraction blends two neighbouring frames: at 10.25, three quarters of frame 10 and
        // one quarter of frame 11.
        const float f = static_cast<float>(v.pos - static_cast<double>(i0));
        long long i1 = i0 + 1;
        // The last frame has no next one: a loop blends into frame 0, other clips hold the last
        // frame.
        if (i1 >= n) i1 = v.loop ? 0 : i0;
        if (i0 < ready && i1 < ready) {
            const float* a = s + i0 * stride;
            const float* b = s + i1 * stride;
            out[2 * i] += (a[0] + (b[0] - a[0]) * f) * gain;
            out[2 * i + 1] += (a[right] + (b[right] - a[right]) * f) * gain;
        }
        v.pos += v.step;
        if (v.pos >= static_cast<double>(n)) {
            if (!v.loop) {
                v.pos = static_cast<double>(n);
                return false;
            }
            v.pos = std::fmod(v.pos, static_cast<double>(n));
        }
    }
    return true;
}

void MixerCore::advance(long long frames) {
    if (frames <= 0) return;
    clockFrames_ += frames;
    for (Channel& c : channels_) {
        if (c.paused) continue;
        if (c.main.active && !advanceVoice(c.main, frames)) c.main.active = false;
        for (int i = 0; i < c.activeShots; ++i) {
            Voice& v = c.shots[static_cast<size_t>(i)];
            if (advanceVoice(v, frames)) continue;
            v.active = false;
            // The ended voice trades places with the last active one, and the index steps back so
            // that the voice swapped in gets its turn too.
            std::swap(v, c.shots[static_cast<size_t>(--c.activeShots)]);
            --i;
        }
    }
}

// Adds the step once per frame, as mixVoice does, to round the same way. With a step such as
// 44100/48000, a single multiplication could differ in the last bits.
bool MixerCore::stepVoice(Voice& v, long long frames) {
    const double n = static_cast<double>(v.clip->frames());
    for (long long i = 0; i < frames; ++i) {
        v.pos += v.step;
        if (v.pos >= n) {
            if (!v.loop) {
                v.pos = n;
                return false;
            }
            v.pos = std::fmod(v.pos, n);
        }
    }
    return true;
}

void MixerCore::advanceAsRendered(long long frames) {
    if (frames <= 0) return;
    clockFrames_ += frames;
    for (Channel& c : channels_) {
        if (c.paused) continue;
        if (c.main.active && !stepVoice(c.main, frames)) c.main.active = false;
        for (int i = 0; i < c.activeShots; ++i) {
            Voice& v = c.shots[static_cast<size_t>(i)];
            if (stepVoice(v, frames)) continue;
            v.active = false;
            std::swap(v, c.shots[static_cast<size_t>(--c.activeShots)]);
            --i;
        }
    }
}

// Takes clip frames directly, so a position read from positionClipFrames is put back without the
// rounding of a trip through seconds.
void MixerCore::setPositionClipFrames(ChannelId ch, double frames) {
    Channel* c = find(ch);
    if (!c || !c->started || !c->main.clip || !std::isfinite(frames)) return;
    const double n = static_cast<double>(c->main.clip->frames());
    c->main.pos = std::clamp(frames, 0.0, n);
    c->main.active = c->main.pos < n;
}

void MixerCore::render(float* out, int frames) {
    // Voices add to the buffer, so it has to start out silent.
    std::fill(out, out + 2 * static_cast<long long>(std::max(frames, 0)), 0.0f);
    if (frames <= 0) return;
    clockFrames_ += frames;
    for (Channel& c : channels_) {
        if (c.paused) continue;
        const float gain = c.muted ? 0.0f : c.volume;
        // Silent voices only move on, frame by frame as audible ones: a muted channel keeps the
        // same time, to the last bit.
        auto run = [&](Voice& v, float voiceGain) {
            const float g = gain * voiceGain;
            return g > 0.0f ? mixVoice(v, out, frames, g) : stepVoice(v, frames);
        };
        if (c.main.active && !run(c.main, c.main.gain)) c.main.active = false;
        for (int i = 0; i < c.activeShots; ++i) {
            Voice& v = c.shots[static_cast<size_t>(i)];
            if (run(v, v.gain)) continue;
            v.active = false;
            std::swap(v, c.shots[static_cast<size_t>(--c.activeShots)]);
            --i;
        }
    }
    // Limiting comes after all channels are summed, since voices that are quiet alone can be too
    // loud together.
    for (long long i = 0; i < 2LL * frames; ++i) out[i] = softLimit(out[i]);
}

// Moves the clips into the caller's list, which lets the caller free them after its lock is
// released.
void MixerCore::reap(std::vector<ClipPtr>& released) {
    for (Channel& c : channels_) {
        if (c.retired) released.push_back(std::move(c.retired));
        c.retired.reset();
        for (int i = c.activeShots; i < c.usedShots; ++i) {
            Voice& v = c.shots[static_cast<size_t>(i)];
            if (v.clip) released.push_back(std::move(v.clip));
            v.clip.reset();
        }
        // This gives the ended slots back; until then they count against kMaxOneShots.
        c.usedShots = c.activeShots;
    }
}

float MixerCore::softLimit(float x) {
    const float a = std::abs(x);
    if (a <= kKnee) return x;
    // NaN fails the comparison above and arrives here; like infinity, it becomes silence.
    if (!std::isfinite(a)) return 0.0f;
    // Bends smoothly from the knee towards 1: an input of 1.0 gives 0.8 + 0.2 * tanh(1), about
    // 0.952.
    const float limited = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return x < 0 ? -limited : limited;
}

}  // namespace zantiro

#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace zantiro {

// Holds the output's lock for one call (the device's callback lock; nothing when headless).
class Mixer::Lock {
public:
    explicit Lock(const Mixer& m) : out_(*m.output_) { out_.lock(); }
    ~Lock() { out_.unlock(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    AudioOutput& out_;
};

Mixer::Mixer(std::unique_ptr<AudioOutput> output) : core_(output->sampleRate()), output_(std::move(output)) {
    output_->start([this](float* out, int frames) { core_.render(out, frames); });
}

Mixer::~Mixer() { output_->stop(); }

ChannelId Mixer::openChannel(const std::string& name) {
    Lock lock(*this);
    return core_.openChannel(name);
}

void Mixer::onClock() {
    if (!clock_) return;
    const long long now = core_.clockFrames();
    const long long due = clock_->at(now);
    if (clock_->isFollowing() && due > now) core_.advanceAsRendered(due - now);
}

void Mixer::setRecordedClock(RecordedClock* clock) {
    Lock lock(*this);
    clock_ = clock;
    if (clock_) clock_->begin(core_.clockFrames());
}

void Mixer::play(ChannelId ch, ClipPtr clip, bool loop) {
    {
        Lock lock(*this);
        onClock();
        core_.play(ch, std::move(clip), loop);
    }
    Heard& h = heard(ch);
    h = Heard{};
    h.restarted = true;
    reap();
}

void Mixer::pause(ChannelId ch) {
    Lock lock(*this);
    onClock();
    core_.pause(ch);
}

void Mixer::resume(ChannelId ch) {
    Lock lock(*this);
    onClock();
    core_.resume(ch);
}

void Mixer::stop(ChannelId ch) {
    {
        Lock lock(*this);
        onClock();
        core_.stop(ch);
    }
    reap();
}

bool Mixer::isPlaying(ChannelId ch) const {
    Lock lock(*this);
    return core_.isPlaying(ch);
}

bool Mixer::heardPlaying(ChannelId ch) {
    Lock lock(*this);
    onClock();
    return core_.isPlaying(ch);
}

bool Mixer::isPaused(ChannelId ch) const {
    Lock lock(*this);
    return core_.isPaused(ch);
}

long long Mixer::positionFrames(ChannelId ch) const {
    Lock lock(*this);
    return static_cast<long long>(core_.positionClipFrames(ch));
}

double Mixer::positionSeconds(ChannelId ch) const {
    Lock lock(*this);
    return core_.positionSeconds(ch);
}

void Mixer::seekSeconds(ChannelId ch, double seconds) {
    Lock lock(*this);
    onClock();
    core_.seekSeconds(ch, seconds);
}

double Mixer::positionClipFrames(ChannelId ch) const {
    Lock lock(*this);
    return core_.positionClipFrames(ch);
}

void Mixer::setPositionClipFrames(ChannelId ch, double frames) {
    Lock lock(*this);
    core_.setPositionClipFrames(ch, frames);
}

void Mixer::playOneShot(ChannelId ch, ClipPtr clip, float volumeScale) {
    reap();  // makes room in the voice pool
    Lock lock(*this);
    core_.playOneShot(ch, std::move(clip), volumeScale);
}

int Mixer::activeOneShots(ChannelId ch) const {
    Lock lock(*this);
    return core_.activeOneShots(ch);
}

void Mixer::setMuted(ChannelId ch, bool muted) {
    Lock lock(*this);
    core_.setMuted(ch, muted);
}

bool Mixer::isMuted(ChannelId ch) const {
    Lock lock(*this);
    return core_.isMuted(ch);
}

void Mixer::setVolume(ChannelId ch, float volume) {
    Lock lock(*this);
    core_.setVolume(ch, volume);
}

void Mixer::advance(double realSeconds) {
    // Following a recorded clock, only it moves the music.
    const long long frames = output_->clockFrames(realSeconds);
    if (frames > 0 && !(clock_ && clock_->isFollowing())) {
        Lock lock(*this);
        core_.advance(frames);
    }
    if (clock_) {
        // Once a frame at least, so the recorded clock keeps the device's pace while the music rests.
        Lock lock(*this);
        onClock();
    }
    reap();
}

double Mixer::outputLatencySeconds() const {
    return clock_ && clock_->isFollowing() ? clock_->output().latencySeconds : output_->latencySeconds();
}

double Mixer::carryOverSeconds() const {
    return clock_ && clock_->isFollowing() ? clock_->output().carryOverSeconds : output_->carryOverSeconds();
}

int Mixer::deviceSampleRate() const { return output_->sampleRate(); }

void Mixer::reap() {
    std::vector<ClipPtr> released;
    {
        Lock lock(*this);
        core_.reap(released);
    }
    // The clips are freed here, outside the lock the audio thread waits on.
}

Mixer::Heard& Mixer::heard(ChannelId ch) {
    const size_t i = ch < 0 ? 0 : static_cast<size_t>(ch);
    if (i >= heard_.size()) heard_.resize(i + 1);
    return heard_[i];
}

void Mixer::observe(ChannelId ch, Heard& h) {
    const long long frame = Time::frameCount();
    if (frame == h.frame && !h.restarted) return;
    h.frame = frame;
    h.restarted = false;
    double pos = 0;
    bool playing = false;
    {
        // One look at the device's clock: its thread moves nothing between the two reads.
        Lock lock(*this);
        onClock();
        pos = core_.positionSeconds(ch);
        playing = core_.isPlaying(ch);
    }
    const double now = Time::time();
    if (pos != h.raw || playing != h.playing) h.rawChangedAt = now;
    if (!playing) {
        // A pause takes effect where the frame that asked for it ends, whose samples were heard:
        // as much later than the last look as the music moved on since.
        if (h.playing) h.pausedAt = h.observedAt + std::max(0.0, pos - h.raw);
    } else if (pos < h.raw) {
        h.startedFrom = 0;  // played again from the start
    } else if (!h.playing) {
        h.startedFrom = h.raw;  // resumed where it was paused: this frame's samples follow that point
    }
    h.raw = pos;
    h.playing = playing;
    h.observedAt = now;
}

double Mixer::heardSeconds(ChannelId ch, double gameTime) {
    if (ch < 0) return 0;
    Heard& h = heard(ch);
    observe(ch, h);
    if (!h.playing) return std::max(h.startedFrom, h.raw - std::max(0.0, h.pausedAt - gameTime));
    const double now = Time::time();
    double pos = h.raw;
    if (const double carry = carryOverSeconds(); carry > 0)
        pos += std::min(carry, std::max(0.0, now - h.rawChangedAt));
    pos -= outputLatencySeconds() + heardOffset_;  // rendered is not yet heard
    return std::max(h.startedFrom, pos - std::max(0.0, now - gameTime));
}

}  // namespace zantiro

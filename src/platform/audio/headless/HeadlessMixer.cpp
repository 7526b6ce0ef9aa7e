/*
 * Drives the mixing core from elapsed time passed in by the caller, with no device and no sound
 * produced. Calls go straight to the core without a lock, and time moves only in advance(), which
 * turns seconds into whole device frames. Ended or replaced clips are released along the way.
 */
#include "platform/audio/headless/HeadlessMixer.h"

#include <cmath>
#include <vector>

namespace zantiro {

HeadlessMixer::HeadlessMixer(int sampleRate) : core_(sampleRate) {}

ChannelId HeadlessMixer::openChannel(const std::string& name) { return core_.openChannel(name); }

void HeadlessMixer::play(ChannelId ch, ClipPtr clip, bool loop) {
    core_.play(ch, std::move(clip), loop);
    reap();
}

void HeadlessMixer::pause(ChannelId ch) { core_.pause(ch); }
void HeadlessMixer::resume(ChannelId ch) { core_.resume(ch); }

void HeadlessMixer::stop(ChannelId ch) {
    core_.stop(ch);
    reap();
}

bool HeadlessMixer::isPlaying(ChannelId ch) const { return core_.isPlaying(ch); }
bool HeadlessMixer::isPaused(ChannelId ch) const { return core_.isPaused(ch); }

long long HeadlessMixer::positionFrames(ChannelId ch) const {
    // Drops the fraction: a position of 99.7 frames reads as 99.
    return static_cast<long long>(core_.positionClipFrames(ch));
}

double HeadlessMixer::positionSeconds(ChannelId ch) const { return core_.positionSeconds(ch); }
void HeadlessMixer::seekSeconds(ChannelId ch, double seconds) { core_.seekSeconds(ch, seconds); }

void HeadlessMixer::playOneShot(ChannelId ch, ClipPtr clip, float volumeScale) {
    // Collecting ended voices first frees their places in the pool; if it is still full, the sound
    // is dropped silently.
    reap();
    core_.playOneShot(ch, std::move(clip), volumeScale);
}

int HeadlessMixer::activeOneShots(ChannelId ch) const { return core_.activeOneShots(ch); }
void HeadlessMixer::setMuted(ChannelId ch, bool muted) { core_.setMuted(ch, muted); }
bool HeadlessMixer::isMuted(ChannelId ch) const { return core_.isMuted(ch); }
void HeadlessMixer::setVolume(ChannelId ch, float volume) { core_.setVolume(ch, volume); }

void HeadlessMixer::advance(double realSeconds) {
    // Written as a negated comparison so that NaN is turned away too.
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    // The clock follows the summed real time; the small allowance keeps frame times such as
    // 1/144 s, which sum to whole seconds only up to rounding, from losing a frame.
    elapsedSeconds_ += realSeconds;
    long long target = static_cast<long long>(std::floor(elapsedSeconds_ * core_.deviceRate() + 1e-6));
    // A step shorter than one frame is not lost, since its time is already in the sum.
    if (target <= clockFrames_) return;
    // At 48000 Hz, three steps of 1/144 s reach 333, 666 and 1000, so the core moves 333, 333 and
    // 334.
    core_.advance(target - clockFrames_);
    clockFrames_ = target;
    reap();
}

void HeadlessMixer::reap() {
    std::vector<ClipPtr> released;
    core_.reap(released);
}

}  // namespace zantiro

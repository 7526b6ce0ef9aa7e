// The mixer: audio outputs (channels) with one main clip each (music: loop, pause, resume, stop,
// a playback position from the sample clock) and overlapping one-shots at a volume scale.
// Backends: sdl/ (the sound card) and headless/ (a sample clock advanced by the frame loop).
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace zantiro {

using ChannelId = int;

class Mixer {
public:
    virtual ~Mixer() = default;

    // An output, such as the music player or the effect player. Named for logs.
    virtual ChannelId openChannel(const std::string& name) = 0;

    // The channel's main clip (music). play replaces what was playing and starts at 0.
    virtual void play(ChannelId ch, ClipPtr clip, bool loop) = 0;
    virtual void pause(ChannelId ch) = 0;
    virtual void resume(ChannelId ch) = 0;
    virtual void stop(ChannelId ch) = 0;
    virtual bool isPlaying(ChannelId ch) const = 0;  // started, not paused, not finished
    virtual bool isPaused(ChannelId ch) const = 0;
    // Playback position of the main clip in frames of the clip's rate, from the mixer's sample
    // clock (what has been rendered to the output, minus nothing: see outputLatencySeconds).
    virtual long long positionFrames(ChannelId ch) const = 0;
    virtual double positionSeconds(ChannelId ch) const = 0;
    virtual void seekSeconds(ChannelId ch, double seconds) = 0;

    // One-shot on a channel, overlapping other one-shots and the main clip.
    virtual void playOneShot(ChannelId ch, ClipPtr clip, float volumeScale) = 0;
    virtual int activeOneShots(ChannelId ch) const = 0;

    virtual void setMuted(ChannelId ch, bool muted) = 0;
    virtual bool isMuted(ChannelId ch) const = 0;
    virtual void setVolume(ChannelId ch, float volume) = 0;

    // Headless backends move their sample clock by this much real time; device backends ignore it.
    virtual void advance(double realSeconds) = 0;
    virtual double outputLatencySeconds() const = 0;
    virtual int deviceSampleRate() const = 0;
    virtual bool isHeadless() const = 0;
};

}  // namespace zantiro

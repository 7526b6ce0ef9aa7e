// The mixer: audio outputs (channels) with one main clip each (music: loop, pause, resume, stop,
// a playback position from the sample clock) and overlapping one-shots at a volume scale. One
// mixer over one AudioOutput backend: sdl/ (the sound card) or headless/ (a sample clock
// advanced by the frame loop); everything but moving sound and time is done here, once.
//
// It also answers which sample of the music the player hears at a game time: what the game asks
// to keep the run on the music, with nothing to know about the output underneath.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/MixerCore.h"
#include "platform/audio/RecordedClock.h"

namespace zantiro {

class Mixer {
public:
    explicit Mixer(std::unique_ptr<AudioOutput> output);
    virtual ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // An output, such as the music player or the effect player. Named for logs.
    ChannelId openChannel(const std::string& name);

    // The channel's main clip (music). play replaces what was playing and starts at 0.
    void play(ChannelId ch, ClipPtr clip, bool loop);
    void pause(ChannelId ch);
    void resume(ChannelId ch);
    void stop(ChannelId ch);
    bool isPlaying(ChannelId ch) const;  // started, not paused, not finished
    // isPlaying as the run hears it: on a recorded clock (see setRecordedClock) like heardSeconds.
    bool heardPlaying(ChannelId ch);
    bool isPaused(ChannelId ch) const;
    // Playback position of the main clip in frames of the clip's rate, from the mixer's sample
    // clock: what has been rendered to the output (see heardSeconds for what is heard).
    long long positionFrames(ChannelId ch) const;
    double positionSeconds(ChannelId ch) const;
    void seekSeconds(ChannelId ch, double seconds);
    // The main clip's exact position in its frames, and putting it there (a run's start, kept and restored).
    double positionClipFrames(ChannelId ch) const;
    void setPositionClipFrames(ChannelId ch, double frames);

    // One-shot on a channel, overlapping other one-shots and the main clip.
    void playOneShot(ChannelId ch, ClipPtr clip, float volumeScale);
    int activeOneShots(ChannelId ch) const;

    void setMuted(ChannelId ch, bool muted);
    bool isMuted(ChannelId ch) const;
    void setVolume(ChannelId ch, float volume);

    // Once per frame, first (the engine's clock hook): a clocked output moves the sample clock
    // by the frame's real time; clips of voices that ended are freed here, off the audio thread.
    void advance(double realSeconds);
    double outputLatencySeconds() const;
    double carryOverSeconds() const;
    int deviceSampleRate() const;

    // While set (not owned), each frame's advance, every heard read and every play, pause,
    // resume and stop runs at a count of device frames the clock notes, or, following a
    // recording, at the count it gives:
    // then only the clock moves this mixer, as the run's device moved it, and the output's
    // latency and carry-over are the recorded ones. Null: the output's own clock again.
    void setRecordedClock(RecordedClock* clock);
    RecordedClock* recordedClock() const { return clock_; }

    // The position (s) in the channel's main clip that the player hears at game time t (seconds,
    // as Engine::time() and fixedTime(); t within the current frame). The rendered position is
    // read once per frame (and again after a play): between a device's buffer updates it is
    // carried on by the game clock; the output latency and the stored offset are taken back; a
    // physics time before the frame's time is that much earlier; never before the point the
    // music last started or resumed from (a resumed song sounds with the next frame's samples).
    // Paused, it is where the last frame that played ended (everything rendered gets heard).
    double heardSeconds(ChannelId ch, double gameTime);
    // The delay the player measured between the output and the ear (positive: heard later).
    void setHeardOffsetSeconds(double seconds) { heardOffset_ = seconds; }
    double heardOffsetSeconds() const { return heardOffset_; }

protected:
    AudioOutput& output() { return *output_; }
    const AudioOutput& output() const { return *output_; }

private:
    class Lock;
    // What the heard position is worked out from: the channel as it was seen this frame.
    struct Heard {
        long long frame = -1;
        bool restarted = false;  // played anew since it was last seen
        double raw = 0, rawChangedAt = 0;
        double startedFrom = 0;              // where the music last started or resumed
        double observedAt = 0, pausedAt = 0;  // game times of the last look and of the last pause
        bool playing = false;
    };
    Heard& heard(ChannelId ch);
    void observe(ChannelId ch, Heard& h);
    void reap();
    void onClock();  // under the lock: note the clock, or move it to the recorded count

    MixerCore core_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<Heard> heard_;
    double heardOffset_ = 0;
    RecordedClock* clock_ = nullptr;
};

}  // namespace zantiro

// Channel state and mixing shared by the mixer backends: each channel has a main clip and a fixed
// pool of one-shot voices. Positions are in frames of each clip's own rate, stepped at the device
// rate, so a clip plays at its own speed whatever the device runs at.
//
// Not thread-safe: the device backend holds its audio lock around every call. render() never
// allocates or frees: voices that end keep their clip until reap() runs on the main thread.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace zantiro {

using ChannelId = int;

class MixerCore {
public:
    static constexpr int kMaxOneShots = 32;  // per channel; more at once are dropped

    explicit MixerCore(int deviceRate);

    int deviceRate() const { return deviceRate_; }
    void setDeviceRate(int rate);

    ChannelId openChannel(const std::string& name);
    const std::string& channelName(ChannelId ch) const;

    // Pause and stop act on the whole channel: its main clip and its one-shots.
    void play(ChannelId ch, ClipPtr clip, bool loop);
    void pause(ChannelId ch);
    void resume(ChannelId ch);
    void stop(ChannelId ch);
    bool isPlaying(ChannelId ch) const;
    bool isPaused(ChannelId ch) const;
    double positionClipFrames(ChannelId ch) const;
    double positionSeconds(ChannelId ch) const;
    void seekSeconds(ChannelId ch, double seconds);
    // False when the channel's voice pool is full.
    bool playOneShot(ChannelId ch, ClipPtr clip, float volumeScale);
    int activeOneShots(ChannelId ch) const;
    void setMuted(ChannelId ch, bool muted);
    bool isMuted(ChannelId ch) const;
    void setVolume(ChannelId ch, float volume);

    // Moves time on by `frames` device frames without producing sound (headless).
    void advance(long long frames);
    // The same, one device frame at a time as render() moves voices: the positions come out
    // bit for bit as a device's would, however its buffers fell (a replayed run's clock).
    void advanceAsRendered(long long frames);
    // Device frames moved so far by advance, advanceAsRendered and render.
    long long clockFrames() const { return clockFrames_; }
    // Puts the main clip at an exact position in its frames (what a recorded run started from).
    void setPositionClipFrames(ChannelId ch, double frames);
    // Mixes `frames` interleaved stereo frames into `out` (overwriting it) and moves time on.
    void render(float* out, int frames);
    // Hands over the clips of voices that have ended, so they are freed outside the audio lock.
    void reap(std::vector<ClipPtr>& released);

    // Keeps any sum within -1..1: unity below the knee, a smooth approach to full scale above.
    static float softLimit(float x);

private:
    struct Voice {
        ClipPtr clip;
        double pos = 0;   // in clip frames
        double step = 1;  // clip frames per device frame
        float gain = 1;
        bool loop = false;
        bool active = false;
    };
    struct Channel {
        std::string name;
        Voice main;
        ClipPtr retired;  // main clip replaced or stopped, until reap()
        std::vector<Voice> shots;  // [0, activeShots) playing, [activeShots, usedShots) ended
        int activeShots = 0;
        int usedShots = 0;
        bool started = false;  // main clip given and not stopped
        bool paused = false;
        bool muted = false;
        float volume = 1;
    };

    Channel* find(ChannelId ch);
    const Channel* find(ChannelId ch) const;
    void start(Voice& v, ClipPtr clip, bool loop, float gain) const;
    static bool advanceVoice(Voice& v, long long frames);  // false when it has ended
    static bool mixVoice(Voice& v, float* out, int frames, float gain);
    static bool stepVoice(Voice& v, long long frames);  // as mixVoice moves it, silently

    int deviceRate_;
    long long clockFrames_ = 0;
    std::vector<Channel> channels_;
};

}  // namespace zantiro

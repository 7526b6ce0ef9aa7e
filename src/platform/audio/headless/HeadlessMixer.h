// The mixer with no sound card: a sample clock that only the frame loop moves (advance), so
// tests and headless runs see music positions and one-shot lifetimes that follow game time
// exactly. Nothing is rendered.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/audio/MixerCore.h"

namespace zantiro {

class HeadlessMixer final : public Mixer {
public:
    explicit HeadlessMixer(int sampleRate = 48000);

    ChannelId openChannel(const std::string& name) override;
    void play(ChannelId ch, ClipPtr clip, bool loop) override;
    void pause(ChannelId ch) override;
    void resume(ChannelId ch) override;
    void stop(ChannelId ch) override;
    bool isPlaying(ChannelId ch) const override;
    bool isPaused(ChannelId ch) const override;
    long long positionFrames(ChannelId ch) const override;
    double positionSeconds(ChannelId ch) const override;
    void seekSeconds(ChannelId ch, double seconds) override;
    void playOneShot(ChannelId ch, ClipPtr clip, float volumeScale) override;
    int activeOneShots(ChannelId ch) const override;
    void setMuted(ChannelId ch, bool muted) override;
    bool isMuted(ChannelId ch) const override;
    void setVolume(ChannelId ch, float volume) override;
    void advance(double realSeconds) override;
    double outputLatencySeconds() const override { return 0.0; }
    int deviceSampleRate() const override { return core_.deviceRate(); }
    bool isHeadless() const override { return true; }

    // Device frames the clock has moved since construction.
    long long clockFrames() const { return clockFrames_; }

private:
    void reap();

    MixerCore core_;
    long long clockFrames_ = 0;
    double elapsedSeconds_ = 0;
};

}  // namespace zantiro

// The mixer on the sound card: an SDL2 audio device (float stereo, 48 kHz or the device's rate)
// whose callback runs our own mix. Positions come from what the callback has rendered.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/MixerCore.h"

namespace zantiro {

class SdlMixer final : public Mixer {
public:
    SdlMixer();
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Opens the default output device. False, with error() saying why, when none opens; the
    // app then warns and uses the headless mixer.
    bool open(int preferredRate = 48000, int bufferFrames = 1024);
    bool isOpen() const { return device_ != 0; }
    const std::string& error() const { return error_; }
    // Device frames the callback has rendered since open.
    long long renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }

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
    void advance(double realSeconds) override;  // only frees clips of voices that have ended
    double outputLatencySeconds() const override;
    int deviceSampleRate() const override { return core_.deviceRate(); }
    bool isHeadless() const override { return false; }

private:
    class Lock;
    static void callback(void* self, uint8_t* stream, int len);
    void close();
    void reapOutsideLock();

    MixerCore core_;
    uint32_t device_ = 0;
    int bufferFrames_ = 0;
    bool ownsSubsystem_ = false;
    std::atomic<long long> rendered_{0};
    std::string error_;
};

}  // namespace zantiro

// The output on the sound card: an SDL2 audio device (float stereo, 48 kHz or the device's rate)
// whose callback runs the mixer's render. The position moves with what the callback renders.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioOutput.h"

namespace zantiro {

class SdlAudioOutput final : public AudioOutput {
public:
    // Opens the default output device; null, with `error` saying why, when none opens (the app
    // then warns and uses the headless output).
    static std::unique_ptr<SdlAudioOutput> open(std::string* error, int preferredRate = 48000,
                                                int bufferFrames = 1024);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    int sampleRate() const override { return rate_; }
    void start(Render render) override;
    void stop() override;
    void lock() override;
    void unlock() override;
    long long clockFrames(double) override { return 0; }
    double latencySeconds() const override;
    double carryOverSeconds() const override { return kCarryOverSeconds; }

    // Device frames the callback has rendered since open.
    long long renderedFrames() const { return rendered_.load(std::memory_order_relaxed); }

private:
    // Between two buffer updates the position is carried on by the game clock, no further than
    // this (a late callback must not let the run drive past what is playing).
    static constexpr double kCarryOverSeconds = 0.1;

    SdlAudioOutput() = default;
    static void callback(void* self, uint8_t* stream, int len);

    uint32_t device_ = 0;
    int rate_ = 48000;
    int bufferFrames_ = 0;
    bool ownsSubsystem_ = false;
    Render render_;
    std::atomic<long long> rendered_{0};
};

}  // namespace zantiro

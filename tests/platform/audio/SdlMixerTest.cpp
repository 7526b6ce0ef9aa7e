/*
 * Runs the mixer on a real SDL output, whose callback renders on its own while the test thread
 * watches. The fixture opens a device, hands it to a Mixer and skips the test if none opens. Since
 * timing is the driver's, the tests poll the mixer's position or voice count through waitFor()
 * instead of counting frames. The last test works without the fixture and asks for a driver that
 * does not exist.
 */
#include "platform/audio/sdl/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/Mixer.h"

namespace zantiro {
namespace {

ClipPtr clip(double seconds, int rate, int channels) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->channels = channels;
    c->samples.assign(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels), 0.25f);
    return c;
}

// The dummy and disk drivers run the callback in real time, so waiting needs a generous limit.
bool waitFor(const std::function<bool()>& cond) {
    // Gives up after 5000 sleeps of at least 1 ms, so a condition that never holds costs five
    // seconds or more.
    for (int i = 0; i < 5000; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class SdlMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // a chosen driver (disk, a real card) is kept
        std::string error;
        auto out = SdlAudioOutput::open(&error);
        if (!out) GTEST_SKIP() << "no audio device opens here: " << error;
        // Taken before the move: the mixer owns the output from then on, and this pointer is good
        // only while the mixer lives.
        card = out.get();
        mixer = std::make_unique<Mixer>(std::move(out));
    }
    SdlAudioOutput* card = nullptr;
    std::unique_ptr<Mixer> mixer;
};

TEST_F(SdlMixerTest, PlaysFromTheRenderedSampleClock) {
    EXPECT_GT(mixer->deviceSampleRate(), 0);
    EXPECT_GT(mixer->outputLatencySeconds(), 0.0);
    ChannelId music = mixer->openChannel("music");
    mixer->play(music, clip(0.3, 22050, 1), false);  // a rate the device does not run at
    ASSERT_TRUE(waitFor([&] { return mixer->positionSeconds(music) > 0.05; }));
    EXPECT_TRUE(mixer->isPlaying(music));

    mixer->pause(music);
    double paused = mixer->positionSeconds(music);
    long long rendered = card->renderedFrames();
    // Waits until the device has rendered another 1/20 s. An unchanged position then proves the
    // pause, not merely that no callback ran.
    ASSERT_TRUE(waitFor([&] { return card->renderedFrames() > rendered + mixer->deviceSampleRate() / 20; }));
    EXPECT_EQ(mixer->positionSeconds(music), paused);

    mixer->resume(music);
    ASSERT_TRUE(waitFor([&] { return !mixer->isPlaying(music); }));
    // A clip that ran to its end reports its full length as its position, here 0.3 s.
    EXPECT_NEAR(mixer->positionSeconds(music), 0.3, 1e-3);
}

TEST_F(SdlMixerTest, OneShotsEndOnTheDevice) {
    ChannelId sfx = mixer->openChannel("sfx");
    mixer->playOneShot(sfx, clip(0.05, 44100, 2), 1.0f);
    mixer->playOneShot(sfx, clip(0.05, 48000, 1), 0.5f);
    EXPECT_GE(mixer->activeOneShots(sfx), 1);
    ASSERT_TRUE(waitFor([&] { return mixer->activeOneShots(sfx) == 0; }));
    mixer->advance(0.0);  // frees what ended
}

TEST(SdlMixerOpen, FailsCleanlyWithoutADevice) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the string getenv returned; afterwards the old pointer
    // only tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string error;
    EXPECT_EQ(SdlAudioOutput::open(&error), nullptr);
    EXPECT_FALSE(error.empty());
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace zantiro

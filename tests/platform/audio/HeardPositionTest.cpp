// Which sample of the music the player hears at a game time: the rendered position carried on
// between a device's buffer updates, less the output latency and the stored offset, earlier for
// a physics time behind the frame, never before where the music last started or resumed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/audio/headless/HeadlessOutput.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"

namespace zantiro {
namespace {

// A sound card as the mixer sees it, without a thread: the position moves in whole buffers,
// and only while the card is not stalled.
class BufferedOutput final : public AudioOutput {
public:
    static constexpr int kRate = 48000, kBuffer = 4800;  // 0.1 s buffers
    static constexpr double kLatency = 0.03;
    bool stalled = false;

    int sampleRate() const override { return kRate; }
    void start(Render) override {}
    void stop() override {}
    void lock() override {}
    void unlock() override {}
    long long clockFrames(double realSeconds) override {
        due_ += realSeconds * kRate;
        if (stalled || due_ < kBuffer) return 0;
        const long long buffers = static_cast<long long>(due_ / kBuffer);
        due_ -= static_cast<double>(buffers * kBuffer);
        return buffers * kBuffer;
    }
    double latencySeconds() const override { return kLatency; }
    double carryOverSeconds() const override { return 0.1; }

private:
    double due_ = 0;
};

ClipPtr song(double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = 48000;
    c->channels = 1;
    c->samples.assign(static_cast<size_t>(seconds * 48000), 0.0f);
    return c;
}

class HeardPosition : public ::testing::Test {
protected:
    void use(std::unique_ptr<AudioOutput> out) {
        mixer = std::make_unique<Mixer>(std::move(out));
        music = mixer->openChannel("music");
    }
    // The frame loop's order: the mixer's clock first, then the frame.
    void frame(float dt) {
        mixer->advance(dt);
        engine.Frame(dt);
    }
    double now() const { return engine.time(); }
    double heard() { return mixer->heardSeconds(music, now()); }

    ComponentRegistry registry;
    Engine engine{registry, "."};
    std::unique_ptr<Mixer> mixer;
    ChannelId music = -1;
};

TEST_F(HeardPosition, HeadlessIsTheSampleClockLessTheStoredOffset) {
    use(std::make_unique<HeadlessOutput>(48000));
    mixer->play(music, song(10), false);
    for (int i = 0; i < 40; ++i) frame(0.016f);
    EXPECT_DOUBLE_EQ(heard(), mixer->positionSeconds(music));
    // A physics step that started 12 ms before the frame's time heard 12 ms less.
    EXPECT_NEAR(mixer->heardSeconds(music, now() - 0.012), mixer->positionSeconds(music) - 0.012, 1e-9);
    mixer->setHeardOffsetSeconds(0.05);
    frame(0.016f);
    EXPECT_NEAR(heard(), mixer->positionSeconds(music) - 0.05, 1e-9);
}

TEST_F(HeardPosition, ADeviceIsCarriedOnBetweenBuffersAndTakenBackByItsLatency) {
    auto out = std::make_unique<BufferedOutput>();
    BufferedOutput* card = out.get();
    use(std::move(out));
    mixer->play(music, song(10), false);
    for (int i = 0; i < 50; ++i) {  // 1 s: ten buffers, looked at every frame as a run does
        frame(0.02f);
        heard();
    }
    // Each frame the heard position moves by the frame's game time, though the rendered one only
    // moves every fifth frame.
    double before = heard();
    for (int i = 0; i < 10; ++i) {
        frame(0.02f);
        const double h = heard();
        EXPECT_NEAR(h - before, 0.02, 1e-5) << "frame " << i;
        before = h;
    }
    // Against the song's true time (1.2 s played) it lags by the latency, within one frame.
    EXPECT_NEAR(heard(), 1.2 - BufferedOutput::kLatency, 0.021);
    // A stalled card is carried on 0.1 s at most.
    card->stalled = true;
    const double rendered = mixer->positionSeconds(music);
    for (int i = 0; i < 20; ++i) frame(0.02f);
    EXPECT_EQ(mixer->positionSeconds(music), rendered);
    EXPECT_NEAR(heard(), rendered + 0.1 - BufferedOutput::kLatency, 1e-9);
}

TEST_F(HeardPosition, AResumedSongIsNotHeardBeforeItsPausePointAndAPausedOneStands) {
    use(std::make_unique<HeadlessOutput>(48000));
    mixer->play(music, song(10), false);
    for (int i = 0; i < 25; ++i) frame(0.02f);  // 0.5 s
    mixer->pause(music);
    frame(0.02f);
    const double pausedAt = mixer->positionSeconds(music);
    for (int i = 0; i < 10; ++i) frame(0.02f);
    EXPECT_DOUBLE_EQ(heard(), pausedAt);
    mixer->resume(music);
    frame(0.02f);
    // The frame after the resume: a physics time before the resume hears the pause point.
    EXPECT_DOUBLE_EQ(mixer->heardSeconds(music, now() - 0.025), pausedAt);
    EXPECT_NEAR(heard(), pausedAt + 0.02, 1e-9);
}

TEST_F(HeardPosition, PlayingAnewReadsTheClockAgainInTheSameFrame) {
    use(std::make_unique<HeadlessOutput>(48000));
    mixer->play(music, song(10), false);
    for (int i = 0; i < 50; ++i) frame(0.02f);
    EXPECT_NEAR(heard(), 1.0, 1e-4);  // 50 frames of 0.02f
    mixer->play(music, song(10), false);  // an endless lap: the song again from its start
    EXPECT_DOUBLE_EQ(heard(), 0.0);
    EXPECT_EQ(mixer->heardSeconds(-1, now()), 0.0);
}

}  // namespace
}  // namespace zantiro

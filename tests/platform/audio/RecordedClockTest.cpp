// A run on a sound card, whose thread moves the music at moments of its own, heard again on a
// silent mixer that follows the recorded clock: every answer the run had of the music is the
// same to the last bit.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/RecordedClock.h"
#include "platform/audio/headless/HeadlessOutput.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"

namespace zantiro {
namespace {

// A sound card without a thread: the test renders a buffer whenever it likes, between any two
// calls of the game, as the card's thread would.
class CardOutput final : public AudioOutput {
public:
    explicit CardOutput(int rate) : rate_(rate) {}
    int sampleRate() const override { return rate_; }
    void start(Render render) override { render_ = std::move(render); }
    void stop() override { render_ = nullptr; }
    void lock() override {}
    void unlock() override {}
    long long clockFrames(double) override { return 0; }
    double latencySeconds() const override { return 0.0213; }
    double carryOverSeconds() const override { return 0.1; }
    void renderFrames(int frames) {
        buffer_.resize(static_cast<size_t>(frames) * 2);
        if (render_) render_(buffer_.data(), frames);
    }

private:
    int rate_;
    Render render_;
    std::vector<float> buffer_;
};

ClipPtr clipOf(double seconds, int rate) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->channels = 1;
    c->samples.assign(static_cast<size_t>(seconds * rate), 0.25f);
    return c;
}

struct Case {
    const char* name;
    int clipRate;
    bool muted, loop;
    double clipSeconds;
};

// The game's side of a run: frames of uneven length, each with a few physics steps that read the
// heard position and whether the music plays, a lift (pause) and a touch (resume) on the way.
// `card` renders buffers of odd sizes between calls; null: the mixer follows a recorded clock.
std::vector<double> play(Mixer& mixer, CardOutput* card, const Case& c) {
    ComponentRegistry registry;
    Engine engine{registry, "."};
    std::mt19937 rng(7);
    auto maybeRender = [&] {
        if (card && rng() % 3 == 0) card->renderFrames(static_cast<int>(256 + rng() % 1500));
    };
    const ChannelId music = mixer.openChannel("music");
    mixer.setMuted(music, c.muted);
    std::vector<double> heard;
    mixer.play(music, clipOf(c.clipSeconds, c.clipRate), c.loop);
    for (int f = 0; f < 400; ++f) {
        const float dt = 0.012f + 0.001f * static_cast<float>(f % 9);
        maybeRender();
        mixer.advance(dt);
        engine.Frame(dt);
        for (int step = 0; step < 2; ++step) {
            maybeRender();
            heard.push_back(mixer.heardSeconds(music, engine.time() - 0.005 * step));
            maybeRender();
            heard.push_back(mixer.heardPlaying(music) ? 1 : 0);
        }
        // The card moves on just before the lift and the touch too.
        if (card && (f == 120 || f == 160)) card->renderFrames(777);
        if (f == 120) mixer.pause(music);
        if (f == 160) mixer.resume(music);
        maybeRender();
    }
    return heard;
}

class RecordedClockFollows : public ::testing::TestWithParam<Case> {};

TEST_P(RecordedClockFollows, EveryAnswerOfTheRunAgain) {
    const Case& c = GetParam();
    auto cardOwned = std::make_unique<CardOutput>(48000);
    CardOutput* card = cardOwned.get();
    Mixer live(std::move(cardOwned));
    RecordedClock tape = RecordedClock::recording({48000, live.outputLatencySeconds(), live.carryOverSeconds()});
    live.setRecordedClock(&tape);
    const std::vector<double> heard = play(live, card, c);
    live.setRecordedClock(nullptr);

    std::string why;
    auto followed = RecordedClock::following(nlohmann::json::parse(tape.toJson().dump()), &why);
    ASSERT_TRUE(followed) << why;
    Mixer again(std::make_unique<HeadlessOutput>(48000));
    again.setRecordedClock(&*followed);
    const std::vector<double> replayed = play(again, nullptr, c);
    ASSERT_EQ(replayed.size(), heard.size());
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(replayed[i], heard[i]) << "answer " << i;
    EXPECT_TRUE(followed->spent());
    EXPECT_EQ(followed->framesMoved(), tape.framesMoved());

    // The headless clock of its own, without the recording, hears something else.
    Mixer own(std::make_unique<HeadlessOutput>(48000));
    EXPECT_NE(play(own, nullptr, c), heard);
}

INSTANTIATE_TEST_SUITE_P(Songs, RecordedClockFollows,
                         ::testing::Values(Case{"sameRate", 48000, false, false, 10},
                                           Case{"resampled", 44100, false, false, 10},
                                           Case{"mutedResampled", 44100, true, false, 10},
                                           Case{"endsMidRun", 44100, false, false, 2.5},
                                           Case{"loops", 22050, false, true, 1.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordedClock, AMalformedRecordingIsRefusedWithItsReason) {
    const nlohmann::json good{{"rate", 48000}, {"latency", 0.02}, {"carry", 0.1}, {"moves", {1024, -3, 2048}}};
    std::string why;
    ASSERT_TRUE(RecordedClock::following(good, &why)) << why;
    const struct {
        const char* field;
        nlohmann::json value;
        const char* reason;
    } cases[] = {
        {"rate", 1000, "rate"},
        {"latency", 2.0, "latency"},
        {"carry", -0.1, "carry"},
        {"moves", "1024", "not a list"},
        {"moves", {1024, 0}, "out of range"},
        {"moves", {1LL << 30}, "out of range"},
        {"moves", {1.5}, "whole number"},
        {"rate", nullptr, "malformed"},
    };
    for (const auto& c : cases) {
        nlohmann::json bad = good;
        bad[c.field] = c.value;
        why.clear();
        EXPECT_FALSE(RecordedClock::following(bad, &why)) << c.field;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.field << ": " << why;
    }
}

}  // namespace
}  // namespace zantiro

/*
 * Plays small hand-made clips through a MixerCore and compares the rendered floats with values
 * worked out by hand, with no output device or thread involved. Each test makes its own core at a
 * chosen rate, opens one channel, starts clips on it and calls render() itself. Rendering moves
 * the voices on, so a second render() continues where the first stopped and the order and sizes of
 * the calls matter. Output is interleaved stereo, two floats to a frame.
 */
#include "platform/audio/MixerCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zantiro {
namespace {

// Samples are interleaved: six floats with two channels make three frames.
ClipPtr clipOf(std::vector<float> samples, int channels, int rate) {
    auto c = std::make_shared<AudioClip>();
    c->channels = channels;
    c->sampleRate = rate;
    c->samples = std::move(samples);
    return c;
}

ClipPtr constant(float value, long long frames, int rate) { return clipOf(std::vector<float>(static_cast<size_t>(frames), value), 1, rate); }

TEST(MixerCore, ResamplesLinearlyAndSpreadsMono) {
    MixerCore core(48000);
    ChannelId ch = core.openChannel("music");
    core.play(ch, clipOf({0.0f, 0.1f, 0.2f, 0.3f, 0.4f}, 1, 24000), false);
    // Filled with a value no clip holds, so a tail that render() failed to overwrite with silence
    // would show.
    std::vector<float> out(2 * 12, -9.0f);
    core.render(out.data(), 12);
    // At half the output rate each output frame moves half a source frame. Output 5 stands at 2.5,
    // between 0.2 and 0.3, giving 0.25; output 9 stands at 4.5 with no later sample to blend with
    // and holds 0.4; output 10 reaches 5.0, the end, and is silent.
    const float want[] = {0.0f, 0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.4f, 0.0f, 0.0f};
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(out[2 * i], want[i], 1e-6) << i;
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
    }
    EXPECT_FALSE(core.isPlaying(ch));
}

TEST(MixerCore, SameRateStereoPassesThroughUnchanged) {
    MixerCore core(44100);
    ChannelId ch = core.openChannel("music");
    std::vector<float> src = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f};
    core.play(ch, clipOf(src, 2, 44100), true);
    std::vector<float> out(12);
    // Six frames from a looping clip of three: two laps, hence the modulo below.
    core.render(out.data(), 6);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_FLOAT_EQ(out[i], src[i % src.size()]) << i;
}

TEST(MixerCore, ManyOverlappingEffectsNeverPassFullScale) {
    MixerCore core(48000);
    ChannelId ch = core.openChannel("sfx");
    // 64 frames last through both renders of 32, so the effects still sound when the main clip
    // joins them.
    for (int i = 0; i < MixerCore::kMaxOneShots; ++i) core.playOneShot(ch, constant(i % 2 ? 0.9f : 0.7f, 64, 48000), 1.0f);
    std::vector<float> out(2 * 32);
    core.render(out.data(), 32);
    for (float s : out) {
        EXPECT_LE(s, 1.0f);
        EXPECT_GT(s, 0.99f);  // a sum of positives stays positive: no wrap-around
    }
    core.play(ch, constant(-5.0f, 64, 48000), false);
    core.render(out.data(), 32);  // a large negative main clip under the effects: limited too
    for (float s : out) EXPECT_LE(std::abs(s), 1.0f);
    EXPECT_EQ(MixerCore::softLimit(0.5f), 0.5f);
    EXPECT_EQ(MixerCore::softLimit(-0.8f), -0.8f);
    EXPECT_LT(MixerCore::softLimit(0.9f), 0.9f);
}

TEST(MixerCore, VolumeScaleChannelVolumeAndMute) {
    MixerCore core(48000);
    ChannelId ch = core.openChannel("sfx");
    core.playOneShot(ch, constant(0.4f, 100, 48000), 0.5f);
    std::vector<float> out(2 * 70);
    core.render(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    core.setVolume(ch, 0.5f);
    core.render(out.data(), 10);
    EXPECT_FLOAT_EQ(out[1], 0.1f);
    // Muting silences the voice but does not stop its clock: 10 + 10 + 70 frames have passed after
    // the next render.
    core.setMuted(ch, true);
    core.render(out.data(), 70);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(core.activeOneShots(ch), 1);  // 90 of 100 frames played
    core.render(out.data(), 10);
    EXPECT_EQ(core.activeOneShots(ch), 0);
}

TEST(MixerCore, EndedVoicesKeepTheirClipUntilReaped) {
    // The audio callback must not free memory; reap() runs on the main thread.
    MixerCore core(48000);
    ChannelId ch = core.openChannel("sfx");
    ClipPtr shot = constant(0.1f, 8, 48000);
    std::weak_ptr<const AudioClip> weak = shot;
    // Moving the pointer in leaves the test no owning reference, so `weak` shows whether the core
    // still holds the clip.
    core.playOneShot(ch, std::move(shot), 1.0f);
    std::vector<float> out(2 * 16);
    core.render(out.data(), 16);
    EXPECT_EQ(core.activeOneShots(ch), 0);
    EXPECT_FALSE(weak.expired());
    std::vector<ClipPtr> released;
    core.reap(released);
    ASSERT_EQ(released.size(), 1u);
    released.clear();
    EXPECT_TRUE(weak.expired());
}

// A clip still decoding plays what is decoded and silence past it, keeping its place: once the
// decoder has caught up, the same position plays the decoded samples.
TEST(MixerCore, AStreamingClipIsSilentPastWhatIsDecoded) {
    MixerCore core(100);
    ChannelId ch = core.openChannel("music");
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 1;
    clip->sampleRate = 100;
    auto stream = std::make_shared<ClipStream>();
    stream->frames = 8;
    stream->samples.reset(new float[8]{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f});
    // All eight samples are already in memory, but only those below this count may be heard.
    stream->readyFrames = 3;
    clip->stream = stream;
    core.play(ch, clip, false);
    std::vector<float> out(2 * 4);
    core.render(out.data(), 4);
    const float first[] = {0.1f, 0.2f, 0.0f, 0.0f};  // frame 2 interpolates towards frame 3: not yet
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[2 * i], first[i]) << i;
    EXPECT_TRUE(core.isPlaying(ch)) << "the clip's length is the declared one";
    stream->readyFrames = 8;
    // The silent frames used up their time: rendering resumes at frame 4, so 0.5 to 0.8 follow and
    // 0.3 and 0.4 are never heard.
    core.render(out.data(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[2 * i], 0.5f + 0.1f * static_cast<float>(i)) << i;
}

}  // namespace
}  // namespace zantiro

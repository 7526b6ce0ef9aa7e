/*
 * Drives HeadlessMixer by hand: time passes only when a test calls advance(), so positions can be
 * checked without waiting. Main clips are played on the music channel and overlapping one-shots on
 * the sfx channel. The tests follow positions through pause, seek, stop, end and loop, and check
 * that muting does not hold up time and that a stopped clip is let go.
 */
#include "platform/audio/headless/HeadlessMixer.h"

#include <gtest/gtest.h>

namespace zantiro {
namespace {

// Silence is enough, because the tests look at positions and states and not at the sound.
ClipPtr silentClip(double seconds, int rate, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = rate;
    c->channels = channels;
    c->samples.assign(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels), 0.0f);
    return c;
}

// A 48 kHz clock playing a 1-second clip at 24 kHz, so clip frames and device frames differ.
class HeadlessMixerTest : public ::testing::Test {
protected:
    // The mixer must stay the first member, since the channels below are opened on it during
    // initialisation.
    HeadlessMixer mixer{48000};
    ChannelId music = mixer.openChannel("music");
    ChannelId sfx = mixer.openChannel("sfx");
    ClipPtr song = silentClip(1.0, 24000);
};

TEST_F(HeadlessMixerTest, PositionMovesOnlyWhilePlaying) {
    mixer.advance(0.5);
    EXPECT_EQ(mixer.positionFrames(music), 0);
    mixer.play(music, song, false);
    EXPECT_TRUE(mixer.isPlaying(music));
    mixer.advance(0.25);
    // Positions count clip frames: 0.25 s is 6000 frames at the clip's 24 kHz, though the 48 kHz
    // clock has moved by 12000.
    EXPECT_EQ(mixer.positionFrames(music), 6000);
    EXPECT_DOUBLE_EQ(mixer.positionSeconds(music), 0.25);

    mixer.pause(music);
    EXPECT_TRUE(mixer.isPaused(music));
    EXPECT_FALSE(mixer.isPlaying(music));
    mixer.advance(0.5);
    EXPECT_DOUBLE_EQ(mixer.positionSeconds(music), 0.25);

    mixer.resume(music);
    EXPECT_TRUE(mixer.isPlaying(music));
    mixer.advance(0.25);
    EXPECT_DOUBLE_EQ(mixer.positionSeconds(music), 0.5);

    mixer.seekSeconds(music, 0.1);
    EXPECT_EQ(mixer.positionFrames(music), 2400);

    // Stopping differs from pausing: it goes back to frame 0, and the channel counts as neither
    // playing nor paused.
    mixer.stop(music);
    EXPECT_FALSE(mixer.isPlaying(music));
    EXPECT_FALSE(mixer.isPaused(music));
    EXPECT_EQ(mixer.positionFrames(music), 0);
    mixer.advance(0.25);
    EXPECT_EQ(mixer.positionFrames(music), 0);
}

TEST_F(HeadlessMixerTest, FrameTimesThatAreNotWholeFramesDoNotDrift) {
    mixer.play(music, silentClip(10.0, 44100), false);
    for (int i = 0; i < 144; ++i) mixer.advance(1.0 / 144);  // 333.33 device frames each
    // The fraction has to be carried from call to call. Rounding each step down to 333 frames
    // would give 144 * 333 = 47952, which is 48 frames short.
    EXPECT_EQ(mixer.clockFrames(), 48000);
    EXPECT_NEAR(mixer.positionSeconds(music), 1.0, 1e-6);
}

TEST_F(HeadlessMixerTest, ClipEndsOrWrapsAtItsEnd) {
    mixer.play(music, song, false);
    mixer.advance(1.2);
    EXPECT_FALSE(mixer.isPlaying(music));
    EXPECT_FALSE(mixer.isPaused(music));
    // A clip that runs out stays at its end, frame 24000, whereas stop() returns to 0.
    EXPECT_EQ(mixer.positionFrames(music), 24000);

    mixer.play(music, song, true);
    EXPECT_EQ(mixer.positionFrames(music), 0);
    // Two whole passes of the 1-second clip and a quarter of the third, so the position wraps to
    // 0.25 s.
    mixer.advance(2.25);
    EXPECT_TRUE(mixer.isPlaying(music));
    EXPECT_NEAR(mixer.positionSeconds(music), 0.25, 1e-9);
}

TEST_F(HeadlessMixerTest, OneShotsOverlapAndEnd) {
    ClipPtr coin = silentClip(0.1, 44100);
    mixer.playOneShot(sfx, coin, 1.0f);
    mixer.playOneShot(sfx, coin, 0.5f);
    mixer.advance(0.05);
    mixer.playOneShot(sfx, coin, 0.33f);
    EXPECT_EQ(mixer.activeOneShots(sfx), 3);
    EXPECT_FALSE(mixer.isPlaying(sfx));  // one-shots are not the channel's main clip
    // The first two have now run 0.11 s, past their 0.1 s, while the third has run only 0.06 s.
    // The next 0.05 s ends that one too.
    mixer.advance(0.06);
    EXPECT_EQ(mixer.activeOneShots(sfx), 1);
    mixer.advance(0.05);
    EXPECT_EQ(mixer.activeOneShots(sfx), 0);
    EXPECT_EQ(mixer.activeOneShots(music), 0);

    // Muted, they still run their course.
    mixer.setMuted(sfx, true);
    EXPECT_TRUE(mixer.isMuted(sfx));
    EXPECT_FALSE(mixer.isMuted(music));
    mixer.playOneShot(sfx, coin, 1.0f);
    mixer.advance(0.05);
    EXPECT_EQ(mixer.activeOneShots(sfx), 1);
    mixer.advance(0.06);
    EXPECT_EQ(mixer.activeOneShots(sfx), 0);

    // Many more than the pool holds: the extra ones are dropped, the pool frees up again.
    for (int i = 0; i < MixerCore::kMaxOneShots + 5; ++i) mixer.playOneShot(sfx, coin, 1.0f);
    EXPECT_EQ(mixer.activeOneShots(sfx), MixerCore::kMaxOneShots);
    mixer.advance(0.2);
    mixer.playOneShot(sfx, coin, 1.0f);
    // The 0.2 s step ended everything in the pool, so only the new one-shot is counted.
    EXPECT_EQ(mixer.activeOneShots(sfx), 1);
}

TEST_F(HeadlessMixerTest, MutedMusicKeepsTime) {
    mixer.setMuted(music, true);
    mixer.play(music, song, false);
    mixer.advance(0.5);
    EXPECT_DOUBLE_EQ(mixer.positionSeconds(music), 0.5);
    EXPECT_TRUE(mixer.isPlaying(music));
}

TEST_F(HeadlessMixerTest, StoppedClipIsReleased) {
    std::weak_ptr<const AudioClip> weak = song;
    mixer.play(music, song, false);
    // Drops the test's own reference, so from here only the mixer keeps the clip alive.
    song.reset();
    EXPECT_FALSE(weak.expired());
    mixer.stop(music);
    // Checked with no advance() in between: stop() itself has to let go of the clip.
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace zantiro

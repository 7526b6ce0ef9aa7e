// The level list's song previews against a song server on 127.0.0.1, tapped as a person would:
// progress on the control, one preview at a time, the tap guard, a network cut, nothing cached,
// and a run that starts while a preview downloads.
#include <chrono>
#include <functional>
#include <thread>

#include "UiScene.h"
#include "app/Tapper.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "platform/ui/Image.h"
#include "support/FaultServer.h"
#include "support/MonoWav.h"
#include "ui/DailyRewards.h"
#include "ui/LevelSong.h"

namespace zantiro {
namespace {

using test::UiTest;

// A silent mono 16-bit WAV of `seconds`.
std::string silentWav(double seconds, int rate = 8000) {
    // Silence is enough because the tests recognise a clip by its length, not its sound. The size
    // still matters to the slowed and cut downloads: 5 s at 8000 two-byte samples per second is
    // about 80,000 bytes.
    return test::monoWav(seconds, rate, [](uint32_t) { return 0; });
}

// Indexes here count from zero while file names count from one, so k = 0 gives "song1.wav".
std::string songFile(int k) { return "song" + std::to_string(k + 1) + ".wav"; }

class LevelSongTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        world.calendar(1700000000LL);
        for (int n = 1; n <= 18; ++n) world.prefs().SetInt("Level" + std::to_string(n), 3);
        world.http();
        world.settings().set("songServer", server.url(""));
        Log::captureEvents(true);
        Log::clearCaptured();
        load();
        // Appended in index order, so entry k of Songname is the file that path(k) serves and the
        // row that control(k) taps.
        for (int k = 0; k < 18; ++k) run().Songname.push_back(songFile(k));
        SoundManager::Instance()->Easybackground = std::make_shared<Sound>();  // the scene's empty slot
        tap("Canvas/NewRewardUI/Card/Close");
        tap("PLAY");
    }
    // Log capture is switched through static calls, so it would outlast this fixture if it were
    // not turned off here.
    void TearDown() override {
        Log::captureEvents(false);
        UiTest::TearDown();
    }
    static std::string path(int k) { return std::string(PlayerController::kSongPath) + songFile(k); }
    // Rows in the scene are named from one: control(0) ends in "Content/1/Preview".
    std::string control(int k) { return "Canvas/LevelList/Scroll/Content/" + std::to_string(k + 1) + "/Preview"; }
    // The lookup includes inactive objects because a test still reads IsPlaying after a run has
    // started. The result is dereferenced unchecked, so a renamed scene path crashes the test
    // instead of failing an expectation.
    LevelSong& previews() { return *world.engine().FindIncludingInactive("Canvas/LevelList")->GetComponent<LevelSong>(); }
    // Both icons are checked, so a control showing the two at once does not count as the pause
    // look.
    bool pauseLook(int k) { return visible(control(k) + "/PauseIcon") && !visible(control(k) + "/PlayIcon"); }
    bool progressShown(int k) { return visible(control(k) + "/SongProgress"); }
    // The deadline is on the real clock because downloads take real time, while frames() moves the
    // engine on. The condition is tested before the first frame, so one that already holds runs
    // none. The short sleep leaves the transfer some real time between frames.
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    AudioSource& music() { return *SoundManager::Instance()->bgmSource; }
    // The clip is told apart by its length, within 10 ms, which is why tests that must distinguish
    // two songs give them different lengths. The null check has to come before the length is read.
    bool previewPlaying(double seconds) {
        return music().isPlaying() && music().clip && std::abs(music().clip->lengthSeconds() - seconds) < 0.01;
    }
    // Being a member, it exists before SetUp asks for its address, and each test gets its own, so
    // request counts start at zero.
    FaultServer server;
};

TEST_F(LevelSongTest, APreviewShowsItsProgressThenPlaysOnceAndASecondTapStopsIt) {
    Fault slow;
    slow.bytesPerSecond = 40000;  // about 2 s for the 80 kB
    server.serve(path(1), silentWav(5), slow);
    tap(control(1));
    EXPECT_TRUE(pauseLook(1));
    EXPECT_TRUE(progressShown(1));
    // Seeing a value between the two ends proves that the text moves during the download. At full
    // speed the transfer could finish between two frames and this wait would run out.
    ASSERT_TRUE(runUntil([&] {
        const std::string t = text(control(1) + "/SongProgress");
        return t != "0%" && t != "100%";
    }));
    ASSERT_TRUE(runUntil([&] { return !progressShown(1); }));
    EXPECT_TRUE(previewPlaying(5));
    EXPECT_FALSE(music().loop);
    EXPECT_TRUE(pauseLook(1));
    Image* look = world.engine().Find(control(1))->GetComponent<Image>();
    EXPECT_EQ(look->color, LevelSong::kPreviewColour);

    seconds(0.25f);  // past the tap guard
    tap(control(1));
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FALSE(pauseLook(1));
    // Nothing is kept: playing it again fetches it again.
    seconds(0.25f);
    tap(control(1));
    ASSERT_TRUE(runUntil([&] { return previewPlaying(5); }));
    // The first and third taps each fetched the file; the second only stopped playback.
    EXPECT_EQ(server.requestCount(path(1)), 2);
}

TEST_F(LevelSongTest, TheRingFillsWithWhatWasHeardAndTheControlComesBackWhenTheSongEnds) {
    server.serve(path(5), silentWav(2));
    // The ring is hidden until the song plays, so it has to be looked up among inactive objects
    // too.
    Image* ring = world.engine().FindIncludingInactive(control(5) + "/Played/Fill")->GetComponent<Image>();
    tap(control(5));
    EXPECT_FALSE(visible(control(5) + "/Played")) << "no ring while it downloads";
    ASSERT_TRUE(runUntil([&] { return previewPlaying(2); }));
    frames(1);
    EXPECT_TRUE(visible(control(5) + "/Played"));
    seconds(1);
    // One second of a two-second song is half the ring. The tolerance of 0.05 stands for 0.1 s of
    // playback, which covers the frames run since the start.
    EXPECT_NEAR(ring->fillAmount, 0.5f, 0.05f);
    EXPECT_TRUE(pauseLook(5));
    // With the second above this makes 2.2 s, just past the end of the 2 s song.
    seconds(1.2f);
    EXPECT_FALSE(music().isPlaying());
    EXPECT_FALSE(pauseLook(5)) << "back to the play look";
    EXPECT_FALSE(visible(control(5) + "/Played"));
    EXPECT_FALSE(previews().IsPlaying[5]);
    // The next tap plays it again rather than "stopping" a song that has ended.
    tap(control(5));
    EXPECT_TRUE(pauseLook(5));
    ASSERT_TRUE(runUntil([&] { return previewPlaying(2); }));
    // Stopped by a tap on another preview: its ring goes with it.
    server.serve(path(6), silentWav(1));
    frames(1);
    seconds(0.25f);
    tap(control(6));
    EXPECT_FALSE(visible(control(5) + "/Played"));
}

TEST_F(LevelSongTest, ASecondTapWithinTheGuardIsIgnored) {
    server.serve(path(0), silentWav(1));
    tap(control(0));
    tap(control(0));  // two frames later: well within 0.2 s
    // Had the second tap counted, it would have stopped the preview and cleared this flag.
    EXPECT_TRUE(previews().IsPlaying[0]);
    EXPECT_TRUE(pauseLook(0));
    seconds(LevelSong::kTapGuardSeconds);
    tap(control(0));
    EXPECT_FALSE(previews().IsPlaying[0]);
}

TEST_F(LevelSongTest, AnotherPreviewAbandonsTheDownloadInProgress) {
    Fault stall;
    // 1000 of about 80,000 bytes is a little over 1 percent, enough for the text to leave "0%"
    // while the download can never complete by itself.
    stall.stallAfter = 1000;
    server.serve(path(4), silentWav(5), stall);
    server.serve(path(1), silentWav(2));
    tap(control(4));
    ASSERT_TRUE(runUntil([&] { return text(control(4) + "/SongProgress") != "0%"; }));
    seconds(0.25f);
    tap(control(1));
    EXPECT_FALSE(previews().IsPlaying[4]);
    EXPECT_FALSE(pauseLook(4));
    EXPECT_FALSE(progressShown(4));
    EXPECT_TRUE(pauseLook(1));
    // The length of 2 s shows that this is the second song and not the abandoned one, which lasts
    // 5 s.
    ASSERT_TRUE(runUntil([&] { return previewPlaying(2); }));
}

TEST_F(LevelSongTest, ANetworkCutKeepsThePauseLookAndPlaysNothingUntilTheNextTap) {
    Fault cut;
    cut.resetAfter = 2000;
    server.serve(path(2), silentWav(5), cut);
    tap(control(2));
    // The progress text goes away on a failed download as well as a finished one, so its absence
    // alone does not mean that a song is playing.
    ASSERT_TRUE(runUntil([&] { return !progressShown(2); }));
    EXPECT_FALSE(music().isPlaying());
    EXPECT_TRUE(pauseLook(2));
    // IsPlaying marks the chosen preview, not audible sound. It stays set after the cut, so the
    // next tap counts as a stop and only restores the play look.
    EXPECT_TRUE(previews().IsPlaying[2]);
    seconds(0.25f);
    tap(control(2));
    EXPECT_FALSE(pauseLook(2));
    EXPECT_FALSE(previews().IsPlaying[2]);
}

TEST_F(LevelSongTest, ARunStartedDuringADownloadIsNotDisturbedByIt) {
    Fault slow;
    slow.delaySeconds = 0.5;
    server.serve(path(0), silentWav(3), slow);
    tap(control(0));
    tap("First Light");  // level 1's PLAY, while its preview downloads
    tap("Canvas/GameOptions/Window/Slot2");
    ASSERT_EQ(state(), GameState::Playing);
    EXPECT_FALSE(previews().IsPlaying[0]);
    // The real sleep outlasts the server's 0.5 s delay, and the frames after it give a late result
    // the chance to be picked up. With a shorter wait the last check would pass without testing
    // anything.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    seconds(0.5f);
    // Checked by length and not by isPlaying alone, since the run may have music of its own on the
    // same source.
    EXPECT_FALSE(previewPlaying(3));
}

TEST_F(LevelSongTest, AWhiteControlKeepsItsColour) {
    SceneObject* white = world.engine().Find(control(3));
    // Tag and colour are both set before the first tap, so starting the preview and the later
    // reset both meet a white control.
    white->setTag("White");
    Image* look = white->GetComponent<Image>();
    look->color = Color::white();
    server.serve(path(3), silentWav(1));
    tap(control(3));
    seconds(0.25f);
    tap(control(0));  // the reset goes over every control
    EXPECT_EQ(look->color, Color::white());
}

// Rounding would turn 0.376 into 38% and 0.999 into 100%. Truncating keeps an almost finished
// download from reading as complete.
TEST(LevelSongText, ProgressIsTruncatedToWholePercent) {
    EXPECT_EQ(LevelSong::progressText(0.376f), "37%");
    EXPECT_EQ(LevelSong::progressText(0.999f), "99%");
    EXPECT_EQ(LevelSong::progressText(0), "0%");
    EXPECT_EQ(LevelSong::progressText(1), "100%");
}

}  // namespace
}  // namespace zantiro

// Sound-timing calibration: taps against the click loop the player hears, the median stored,
// a spread too wide refused with nothing stored.
#include <random>

#include "UiScene.h"
#include "localisation/MultiLanguageText.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "ui/CalibrationPanel.h"

namespace zantiro {
namespace {

using test::UiTest;

TEST(CalibrationMath, ATapIsTakenAgainstTheNearestClick) {
    const double beat = CalibrationPanel::kBeatSeconds;
    struct Case {
        double heard, offset;
    };
    for (const Case c : {Case{0.06, 0.06}, Case{beat - 0.04, -0.04}, Case{5 * beat + 0.1, 0.1},
                         Case{3 * beat - 0.25, -0.25}}) {
        EXPECT_NEAR(CalibrationPanel::tapOffsetSeconds(c.heard), c.offset, 1e-9) << c.heard;
    }
}

TEST(CalibrationMath, MedianOfSteadyTapsAndRefusalOfScatteredOnes) {
    // Taps 60 ms late, spread evenly over +-21 ms, with two stray ones the median ignores.
    std::vector<double> steady;
    for (int i = 0; i < 14; ++i) steady.push_back(0.060 + 0.0015 * (2 * ((i * 5) % 14) - 13));
    steady.push_back(0.250);
    steady.push_back(-0.200);
    CalibrationPanel::Result r = CalibrationPanel::evaluate(steady);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.offsetMs, 60);

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> anywhere(-0.3, 0.3);
    std::vector<double> scattered;
    for (int i = 0; i < 16; ++i) scattered.push_back(anywhere(rng));
    r = CalibrationPanel::evaluate(scattered);
    EXPECT_FALSE(r.accepted);
    EXPECT_GT(r.spreadMs, CalibrationPanel::kMaxSpreadMs);

    steady.pop_back();
    EXPECT_FALSE(CalibrationPanel::evaluate(steady).accepted);  // 15 taps are not enough
}

class CalibrationTest : public UiTest {
protected:
    static constexpr float kStep = 0.001f;  // 1 ms frames, so a tap lands where it is meant to

    CalibrationPanel& panel() { return *ui().CalibrationUI->GetComponent<CalibrationPanel>(); }
    void open() {
        load();
        ui().ShowSetting();
        world.engine().FindIncludingInactive("Canvas/SettingScreen/Card/RowTiming/BtnCalibrate")
            ->GetComponent<Button>()->Click();
        world.step(2, kStep);
        ASSERT_TRUE(panel().metronome->isPlaying());
    }
    // Waits until the click loop (one beat long) has started again and reached `phase`
    // seconds, and taps.
    void tapAtPhase(double phase) {
        AudioSource& m = *panel().metronome;
        double last = m.time();
        for (bool wrapped = false;;) {
            world.step(1, kStep);
            const double t = m.time();
            wrapped = wrapped || t < last;
            last = t;
            if (wrapped && t >= phase - kStep / 2) break;
        }
        panel().tapButton->Click();
    }
};

TEST_F(CalibrationTest, SteadyTapsSixtyMillisecondsLateAreStored) {
    open();
    for (int i = 0; i < CalibrationPanel::kTapsNeeded; ++i) {
        EXPECT_FALSE(world.prefs().HasKey("AudioOffsetMs"));
        const double jitter = 0.002 * ((i * 7) % 16 - 7.5);  // -15..+15 ms, in no order
        tapAtPhase(0.060 + jitter);
    }
    ASSERT_TRUE(world.prefs().HasKey("AudioOffsetMs"));
    EXPECT_NEAR(world.prefs().GetInt("AudioOffsetMs"), 60, 5);
    EXPECT_NE(text("Canvas/CalibrationUI/Card/ResultText").find("STORED"), std::string::npos);
    frames(1);
    ui().ShowSetting();
    std::string shown = std::to_string(world.prefs().GetInt("AudioOffsetMs"));
    shown.insert(shown.begin(), '+');
    EXPECT_EQ(text("Canvas/SettingScreen/Card/RowTiming/AudioOffsetText"), shown + " ms");
}

TEST_F(CalibrationTest, ASpreadTooWideStoresNothingAndSaysWhy) {
    world.prefs().SetInt("AudioOffsetMs", -20);
    open();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> anywhere(-0.28, 0.28);
    for (int i = 0; i < CalibrationPanel::kTapsNeeded; ++i) tapAtPhase(anywhere(rng) + 0.3);
    EXPECT_EQ(world.prefs().GetInt("AudioOffsetMs"), -20);
    // In words a player reads, not milliseconds of spread
    EXPECT_EQ(text("Canvas/CalibrationUI/Card/ResultText"), MultiLanguageText::Text("tapsuneven"));
    EXPECT_EQ(text("Canvas/CalibrationUI/Card/ResultText").find(" ms"), std::string::npos);
    EXPECT_EQ(panel().offsets().size(), 0u);  // the player starts over
}

// Sound and music switched off in the settings: the clicks are what the player asked to hear,
// so they play (on their own channel) and the taps are measured; the switches stay as they were.
TEST_F(CalibrationTest, WithSoundAndMusicOffTheClicksStillPlayAndTheSwitchesStayOff) {
    load();
    ui().ShowSetting();
    ASSERT_TRUE(tap("Canvas/SettingScreen/Card/RowSound/soundOnBtn"));
    ASSERT_TRUE(tap("Canvas/SettingScreen/Card/RowMusic/musicOnBtn"));
    SoundManager& sound = *SoundManager::Instance();
    ASSERT_TRUE(sound.IsSoundOff() && sound.IsMusicOff());
    ASSERT_TRUE(tap("Canvas/SettingScreen/Card/RowTiming/BtnCalibrate"));
    world.step(2, kStep);
    AudioSource& click = *panel().metronome;
    EXPECT_TRUE(click.isPlaying());
    EXPECT_FALSE(click.mute());
    for (int i = 0; i < CalibrationPanel::kTapsNeeded; ++i) tapAtPhase(0.040 + 0.001 * (i % 5));
    EXPECT_NEAR(world.prefs().GetInt("AudioOffsetMs", 0), 42, 5);

    ASSERT_TRUE(tap("Canvas/CalibrationUI/Card/Close"));
    EXPECT_FALSE(click.isPlaying());
    EXPECT_TRUE(sound.IsSoundOff() && sound.IsMusicOff());
    EXPECT_TRUE(sound.sfxSource->mute());
    EXPECT_TRUE(sound.bgmSource->mute());
    EXPECT_TRUE(visible("Canvas/SettingScreen/Card/RowSound/soundOffBtn"));
}

TEST_F(CalibrationTest, ClosingStopsTheClick) {
    open();
    ui().HideCalibration();
    EXPECT_FALSE(panel().metronome->isPlaying());
}

}  // namespace
}  // namespace zantiro

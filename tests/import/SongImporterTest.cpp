// The song importer: the progress text, the hand-over to level 999 in type 1, what a failed
// import says and keeps, choices while an import runs, the previous clip freed first.
#include <fstream>

#include "ImportFixture.h"
#include "core/GameManager.h"
#include "core/ScoreManager.h"
#include "core/SoundManager.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/services/PermissionService.h"
#include "platform/ui/Button.h"
#include "platform/engine/Log.h"
#include "ui/UIManager.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;
using test::ImportTest;

// Counts events captured since the last clearCaptured(), adding each comparison as 0 or 1. Entries
// without an "event" field compare as an empty name.
int eventCount(const std::string& name) {
    int n = 0;
    for (const auto& e : Log::captured()) n += e.value("event", "") == name;
    return n;
}

class SongImporterTest : public ImportTest {};

TEST_F(SongImporterTest, ProgressIsTheIntegerPartOfThePercentage) {
    // The percentage is cut, not rounded: 0.4567 is 45.67 and shows 45%, and 0.999 is 99.9 and
    // shows 99%. So 100% does not appear before the work is complete.
    const std::pair<float, const char*> cases[] = {{0, "0%"}, {0.4567f, "45%"}, {0.999f, "99%"}, {1, "100%"}};
    for (const auto& [progress, text] : cases) EXPECT_EQ(SongImporter::progressText(progress), text);
}

TEST_F(SongImporterTest, AChosenSongStartsLevel999InTypeOne) {
    test::writeWav(dir / "music" / "tune.wav", 3.0);
    open(dirPath("music"));
    frames(2);
    ASSERT_EQ(browser().files.size(), 1u);
    browser().OnFileSelected(0);
    // Not importing(): a short file can be decoded before the selection returns.
    EXPECT_EQ(eventCount("import_start"), 1);
    waitImport();
    EXPECT_FALSE(browserShown());
    EXPECT_EQ(ScoreManager::Instance()->TypeOfLevel, 1);
    EXPECT_EQ(UIManager::Instance()->StoreLevel, 999);
    EXPECT_EQ(world.prefs().GetInt("LevelNumber"), 999);
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::Playing);
    ClipPtr clip = SoundManager::Instance()->Easybackground->clip;
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->lengthSeconds(), 3.0, 1e-3);
    EXPECT_EQ(eventCount("import_done"), 1);
}

// A file dropped on the window while PLAY MY SONG is still locked is not forgotten: the panel
// says why a video is asked for, and once it has played the browser opens and imports the file.
// NOT NOW puts it aside.
TEST_F(SongImporterTest, AFileDroppedWhileLockedWaitsThroughTheUnlockAndIsImported) {
    test::writeWav(dir / "music" / "dropped.wav", 3.0);
    const std::string file = (dir / "music" / "dropped.wav").string();
    world.permissions().grant(PermissionService::kReadStorage);
    loadHome();
    UIManager& ui = *UIManager::Instance();
    auto press = [&](const char* path) {
        world.engine().FindIncludingInactive(path)->GetComponent<Button>()->Click();
        frames(2);
    };
    ASSERT_TRUE(SongImporter::DropFile(file));
    EXPECT_TRUE(ui.UnlockMySong->activeInHierarchy());
    EXPECT_FALSE(browserShown());
    press("Canvas/UnlockMySong/Card/BtnNotNow");
    EXPECT_TRUE(ui.pendingImport().empty());

    ASSERT_TRUE(SongImporter::DropFile(file));
    press("Canvas/UnlockMySong/Card/BtnWatch");
    EXPECT_FALSE(importer().importing());
    for (int i = 0; i < 240 && !importer().importing() && eventCount("import_done") == 0; ++i) frames(1);  // the video
    waitImport();
    EXPECT_EQ(eventCount("import_done"), 1);
    EXPECT_EQ(world.prefs().GetInt("LevelNumber"), 999);
    EXPECT_EQ(world.prefs().GetString(UIManager::kLastPlayedKey, ""), "dropped");  // its title: the file name without tags
}

TEST_F(SongImporterTest, ABadFileLeavesTheBrowserOpenWithTheReasonInWords) {
    const fs::path music = dir / "music";
    test::writeMp3(music / "whole.mp3", 2.0);
    std::string bytes;
    {
        std::ifstream in(music / "whole.mp3", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first half of the file keeps the tag that declares the full length, so the decoder can
    // tell that about one of the two seconds is missing.
    std::ofstream(music / "cut.mp3", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(music / "empty.mp3").close();
    // The extension gets this file into the listing; its contents are what the decoder has to
    // reject.
    std::ofstream(music / "letter.mp3") << "Dear friend, this is not a song at all.\n";
    test::writeWav(music / "gone.wav", 1.0);
    struct Case {
        const char* file;
        const char* words;  // part of the message
    };
    const Case cases[] = {
        {"cut.mp3", "cut short"},
        {"empty.mp3", "empty"},
        {"letter.mp3", "not a song"},
        {"gone.wav", "no longer there"},
    };
    open(music.string());
    frames(8);
    fs::remove(music / "gone.wav");  // vanished between the listing and the choice
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so the count of one import_error below belongs to this file
        // alone.
        Log::clearCaptured();
        // Looked up by full path, so the test does not depend on the order of the listing.
        const auto it = std::find(browser().files.begin(), browser().files.end(), (music / c.file).string());
        ASSERT_NE(it, browser().files.end());
        browser().OnFileSelected(static_cast<int>(it - browser().files.begin()));
        waitImport();
        EXPECT_TRUE(browserShown());
        EXPECT_NE(message().find(c.words), std::string::npos) << message();
        EXPECT_NE(message().find(c.file), std::string::npos) << message();
        EXPECT_EQ(eventCount("import_error"), 1);
        // A failed import must not start a run, and busy must be released, or the next case's
        // choice could not be taken.
        EXPECT_EQ(GameManager::Instance()->gameState(), GameState::Prepare);
        EXPECT_FALSE(browser().busy);
    }
    // Still usable: a good file after the bad ones plays.
    const auto it = std::find(browser().files.begin(), browser().files.end(), (music / "whole.mp3").string());
    browser().OnFileSelected(static_cast<int>(it - browser().files.begin()));
    waitImport();
    EXPECT_FALSE(browserShown());
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::Playing);
}

TEST_F(SongImporterTest, ChoicesWhileImportingAreIgnoredAndThePreviousClipGoesFirst) {
    // Long enough that the decode is still running when the next choices come.
    test::writeWav(dir / "music" / "a.wav", 60.0, 44100);
    test::writeWav(dir / "music" / "b.wav", 2.0);
    open(dirPath("music"));
    frames(3);
    auto previous = std::make_shared<AudioClip>();
    // The test keeps only a weak reference and moves the strong one into the sound source. A
    // strong reference kept here would hold the clip alive and make the expired() check below
    // fail.
    std::weak_ptr<const AudioClip> watch = previous;
    SoundManager::Instance()->Easybackground->clip = std::move(previous);
    // With two files listed, the other one is always at index 1 - first, whichever order they come
    // in.
    const int first = browser().files[0].ends_with("a.wav") ? 0 : 1;
    browser().OnFileSelected(first);
    // Checked with no frame in between, so the old clip has to be released inside the
    // OnFileSelected call itself. Two long songs are then not in memory together.
    EXPECT_TRUE(watch.expired()) << "freed before the next decode";
    ASSERT_TRUE(importer().importing());
    browser().OnFileSelected(1 - first);
    // The second choice is made through the browser and also directly on the importer. A single
    // import_start shows that neither route began another import.
    importer().OnFileSelected(browser().files[static_cast<size_t>(1 - first)]);
    EXPECT_EQ(eventCount("import_start"), 1);
    waitImport();
    EXPECT_EQ(eventCount("import_done"), 1);
    ASSERT_NE(SoundManager::Instance()->Easybackground->clip, nullptr);
    EXPECT_EQ(SoundManager::Instance()->Easybackground->clip->name, "a.wav");
}

TEST_F(SongImporterTest, ClosingThePanelAbandonsTheImport) {
    test::writeWav(dir / "music" / "long.wav", 20.0, 44100);
    open(dirPath("music"));
    frames(2);
    browser().OnFileSelected(0);
    UIManager::Instance()->HideBrowser();
    frames(1);
    // The importer reports idle after one frame, even if the worker has not finished decoding.
    EXPECT_FALSE(importer().importing());
    EXPECT_FALSE(browser().busy);
    // Waiting for the worker and then running frames gives a late result its chance to arrive. It
    // must be dropped: no import_done, and the game stays in Prepare.
    importer().importer.waitIdle();
    frames(2);
    EXPECT_EQ(GameManager::Instance()->gameState(), GameState::Prepare);
    EXPECT_EQ(eventCount("import_done"), 0);
}

}  // namespace
}  // namespace zantiro

namespace zantiro {
namespace {

class RecentSongsTest : public test::ImportTest {};

TEST_F(RecentSongsTest, TheLastTenSongsThatStillExistNewestFirstAndTheyPlayAgain) {
    const std::filesystem::path music = dir / "music";
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back((music / ("s" + std::to_string(i) + ".wav")).string());
        test::writeWav(paths.back(), 0.2);
    }
    open(music.string());
    for (const std::string& p : paths) Browser::rememberRecent(p);
    Browser::rememberRecent(paths[3]);  // again: to the front, not twice
    std::filesystem::remove(paths[10]);
    // Remembering s0 to s11 in turn keeps the ten newest, s11 down to s2. Remembering s3 again
    // moves it to the front, giving 3, 11, 10, 9, 8, 7, 6, 5, 4, 2. With the file of s10 gone,
    // nine remain.
    std::vector<std::string> expected = {paths[3], paths[11], paths[9], paths[8], paths[7], paths[6], paths[5], paths[4], paths[2]};
    EXPECT_EQ(Browser::recentSongs(), expected) << "ten kept, the vanished one left out";
    // Shown each time the panel opens.
    UIManager::Instance()->HideBrowser();
    UIManager::Instance()->OpenBrowser();
    frames(1);
    Browser& b = browser();
    EXPECT_TRUE(b.recentRow->activeSelf());
    // ASSERT, because the tap below takes the child at index 1.
    ASSERT_EQ(b.recentPanel->transform().childCount(), 9);
    // The row shows the name without its extension, while the clip's name further down keeps it.
    EXPECT_EQ(itemTexts(b.recentPanel).front(), "s3");
    // A tap on one imports it.
    b.recentPanel->transform().children().at(1)->gameObject().GetComponent<Button>()->Click();
    waitImport();
    EXPECT_EQ(SoundManager::Instance()->Easybackground->clip->name, "s11.wav");
    // Playing s11 again moves it from second place, behind s3, to the front.
    EXPECT_EQ(Browser::recentSongs().front(), paths[11]);
}

}  // namespace
}  // namespace zantiro

namespace zantiro {
namespace {

TEST(SongImporterReasons, EachDecoderFailureReadsAsWordsAndLongSongsAreRefusedByLength) {
    test::GameWorld world;  // the words come from the running game's text store
    // The two "cannot open" errors differ only in the bracketed system text, so reasonFor has to
    // look at that and not just at the words before it.
    const std::pair<const char*, const char*> cases[] = {
        {"a.mp3: file not found", "no longer there"},
        {"a.mp3: empty file", "empty"},
        {"a.mp3: truncated (1.0 s of 2.0 s)", "cut short"},
        {"a.flac: too long (over 15 minutes)", "15 minutes"},
        {"a: is a directory", "folder"},
        {"a.mp3: not a regular file", "not a song file"},
        {"a.mp3: cannot open (Permission denied)", "permission denied"},
        {"a.mp3: cannot open (Input/output error)", "cannot be read"},
        {"a.m4a: unsupported audio format (MPEG-4/AAC needs the FFmpeg decoder)", "not a song the game can play"},
    };
    for (const auto& [error, words] : cases) EXPECT_NE(SongImporter::reasonFor(error).find(words), std::string::npos) << error;

    // Whatever the rate: a low-rate file is refused by its length, at once when its header says it.
    test::TempDir dir;
    // Three seconds at 8000 Hz are 24000 samples, which would last only about 0.54 s at 44100 Hz.
    // A limit counted in samples of a higher rate would let the file through; one measured in
    // seconds refuses it.
    test::writeWav(dir / "long.wav", 3.0, 8000);
    DecodeOptions options;
    options.maxSeconds = 2;
    DecodeResult r = AudioDecoder::decodeFile(dir / "long.wav", options);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("too long"), std::string::npos) << r.error;
    // The same file passes with a limit of 4 s, so its length was the sole reason for the refusal.
    options.maxSeconds = 4;
    EXPECT_TRUE(AudioDecoder::decodeFile(dir / "long.wav", options).ok());
}

}  // namespace
}  // namespace zantiro

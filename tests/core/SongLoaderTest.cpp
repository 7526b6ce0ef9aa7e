// The run controller's song: cache, probe, download progress, hand-over, analysis, suggestion,
// playback and pause.
#include <cmath>
#include <set>

#include "core/LevelRecords.h"
#include "core/SongLoaderFixture.h"
#include "songs/encode/Mp3Encoder.h"

namespace zantiro::test {
namespace {

// Plays the loading of a run's song through a real scene, with a local server that can be told to
// fail and a cache folder the tests fill themselves. Most tests follow one order: prepare cache or
// server, load the scene, start a run with a level and a type, then step the game until the song
// is ready. The outcome is read from request counts, files, clip slots, progress texts and
// captured log events. The sound manager and the captured log carry over from one scene to the
// next, so tests that loop over cases clear what the following case would otherwise see.
TEST_F(SongLoaderTest, FreshDownloadIsCachedDecodedAndHandedOver) {
    loadScene();
    int handOvers = 0;
    const auto id = PlayerController::LoadingHandOver.subscribe([&] { ++handOvers; });
    startRun(2, 3);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    PlayerController::LoadingHandOver.unsubscribe(id);

    EXPECT_EQ(server.requestCount("/probe"), 1);
    EXPECT_EQ(server.requestCount(songPath("song02.wav")), 1);
    EXPECT_TRUE(std::filesystem::exists(cached("song02.wav")));
    // The partial file must not stay behind once the song stands under its final name.
    EXPECT_FALSE(std::filesystem::exists(cached("song02.wav.part")));
    // Level 2, type 3: background[1] holds the 3-second song; the player has it with level 2's data.
    ASSERT_TRUE(background(2)->clip);
    EXPECT_NEAR(background(2)->clip->lengthSeconds(), 3.0, 0.01);
    RhythmPlayer* player = pc()->player.get();
    // Compares pointers: the player must hold the very clip that sits in the slot, and likewise
    // the shipped data object, not equal copies.
    EXPECT_EQ(player->clip, background(2)->clip);
    EXPECT_EQ(player->rhythmData, rhythm[1]);
    EXPECT_EQ(pc()->track.get(), rhythm[1]->onsetTrack());
    EXPECT_EQ(pc()->trackForBmp.get(), rhythm[1]->beatTrack());
    // The road and the interface's hand-over follow in the same frame, not after a delay.
    EXPECT_TRUE(pc()->run().lapBegun());
    EXPECT_EQ(handOvers, 1);
    EXPECT_FALSE(ui()->GameOptions->activeSelf());
    EXPECT_TRUE(pc()->songRequested());
    // Download texts stay within 0-50 %, then the shipped rhythm data reads 100 %.
    std::vector<std::string> texts = progressTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "100%");
    // The last text is the 100% checked above, so it is left out; stoi reads the digits and stops
    // at the percent sign.
    for (size_t i = 0; i + 1 < texts.size(); ++i) EXPECT_LE(std::stoi(texts[i]), 50) << texts[i];
}

TEST_F(SongLoaderTest, CachedSongMakesNoRequestAtAll) {
    {
        // A file under the song's name in the cache folder is enough to count as cached, whoever
        // wrote it.
        std::ofstream(cached("song01.wav"), std::ios::binary) << clickWav(2.0);
    }
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    EXPECT_EQ(server.requestCount("/probe"), 0);
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 0);
    EXPECT_EQ(count("download_start"), 0);
    EXPECT_TRUE(background(1)->clip);
}

// Types 0 and 6 lie outside the known range and must leave every slot empty, so the song never
// becomes ready. Types 2 and 5 share a slot.
TEST_F(SongLoaderTest, LevelTypeSelectsTheSlot) {
    struct Case {
        int type;
        const char* slot;  // "background", "Hardbackground", "Easybackground" or "" for none
    };
    for (Case c : {Case{1, "Easybackground"}, Case{2, "background"}, Case{4, "Hardbackground"}, Case{5, "background"},
                   Case{0, ""}, Case{6, ""}}) {
        SCOPED_TRACE(c.type);
        std::ofstream(cached("song03.wav"), std::ios::binary) << clickWav(2.0);
        Log::clearCaptured();
        loadScene();
        startRun(3, c.type);
        SoundManager* sm = SoundManager::Instance();
        // A type without a slot is expected to run into the time limit, so it gets 0.5 instead of
        // 10; the result is ignored here and checked below for both kinds.
        runUntil([&] { return songReady(); }, std::string(c.slot).empty() ? 0.5 : 10);
        const std::string slot = c.slot;
        EXPECT_EQ(songReady(), !slot.empty());
        EXPECT_EQ(sm->Easybackground->clip != nullptr, slot == "Easybackground");
        EXPECT_EQ(sm->background[2]->clip != nullptr, slot == "background");
        EXPECT_EQ(sm->Hardbackground[2]->clip != nullptr, slot == "Hardbackground");
        // With the clip of type 1 left in place, the next case would find Easybackground filled
        // and fail although it loaded correctly.
        sm->Easybackground->clip = nullptr;  // the sound manager outlives the scene
        for (auto& s : sm->background) s->clip = nullptr;
        for (auto& s : sm->Hardbackground) s->clip = nullptr;
    }
}

TEST_F(SongLoaderTest, DownloadAt37PercentShows18) {
    const std::string body(1000, 'x');
    Fault stall;
    // 370 of 1000 bytes is 0.37; the download fills half the bar, so 18.5 is cut to 18. The stall
    // holds the download there, and the body, which is no audio, never gets as far as decoding.
    stall.stallAfter = 370;
    server.serve(songPath("song01.wav"), body, stall);
    loadScene();
    startRun(1, 2);
    EXPECT_TRUE(runUntil([&] { return ui()->Progress->text == "18%"; }));
    EXPECT_TRUE(ui()->Progress->gameObject().activeSelf());
}

TEST_F(SongLoaderTest, ProbeFailureShowsNoInternetAndZero) {
    struct Case {
        const char* what;
        std::function<void(FaultServer&, Settings&)> arrange;
    };
    // The 299 case serves the correct marker, so the status alone has to fail the probe.
    std::vector<Case> cases{
        {"probe page missing (404)", [](FaultServer& s, Settings&) { s.serve("/probe", "", Fault{404}); }},
        {"status 299", [](FaultServer& s, Settings&) { s.serve("/probe", kMarker, Fault{299}); }},
        {"server gone", [](FaultServer& s, Settings&) { s.stop(); }},
        {"unresolved address", [](FaultServer&, Settings& st) { st.set("probeUrl", "embedded"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clearCaptured();
        c.arrange(server, world.settings());
        loadScene();
        // Blanked so that the 0% checked below has to be written by this run.
        ui()->Progress->setText("");
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return count("no_internet") > 0; }));
        EXPECT_TRUE(ui()->loadingScreen->activeSelf());
        EXPECT_TRUE(ui()->Internet->activeSelf());
        EXPECT_EQ(ui()->Progress->text, "0%");
        EXPECT_EQ(count("download_start"), 0);
        EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
        // Puts the good page and address back, so that what breaks the next probe is that case's
        // own change.
        server.serve("/probe", std::string(kMarker) + "\n");
        world.settings().set("probeUrl", server.url("/probe"));
    }
}

TEST_F(SongLoaderTest, ProbeWithoutMarkerInItsFirst80CharactersDownloadsNothing) {
    // The marker sits just past the 80 characters the probe reads: not the song network, so no
    // download, and the player is told (not the no-internet panel: a network did answer).
    server.serve("/probe", std::string(80, ' ') + kMarker);
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return server.requestCount("/probe") == 1; }));
    // A download that must not happen cannot be waited for, so the game runs on for a while after
    // the probe to give a wrong one the chance to start.
    runFor(0.5);
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 0);
    EXPECT_FALSE(ui()->Internet->activeSelf());
    // Unlike a failed probe, which shows the panel and 0%, this outcome writes no progress at all
    // and is told apart by its logged reason.
    EXPECT_TRUE(progressTexts().empty());
    EXPECT_FALSE(songReady());
    EXPECT_EQ(lastErrorReason(), "probe_without_marker");
}

TEST_F(SongLoaderTest, SecondPlayingInOneSceneDoesNotReload) {
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    GameManager* gm = GameManager::Instance();
    // Ends the run and takes it up again within the same scene, so the song already loaded has to
    // serve; the counts below stay at 1.
    gm->CallPreOver();
    gm->StartFromSaveme();  // a revive
    runFor(0.5);
    EXPECT_EQ(count("song_ready"), 1);
    EXPECT_EQ(server.requestCount("/probe"), 1);
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 1);

    // A restart reloads the scene and reads the cached file.
    Log::clearCaptured();
    // The log was cleared but the server's counter was not: song_cached counts this load only,
    // while a request count still at 1 proves that nothing was fetched again.
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 1);
    EXPECT_EQ(count("song_cached"), 1);
}

// The suggestion names the next level the player can play (LevelRecords decides which).
TEST_F(SongLoaderTest, SuggestionNamesTheNextPlayableLevel) {
    loadScene();
    for (int n = 1; n <= 18; ++n) world.prefs().SetInt("Level" + std::to_string(n), 3);
    world.prefs().SetInt(LevelRecords::lockKey(5, 2), 1);
    world.prefs().SetInt(LevelRecords::lockKey(5, 4), 1);
    world.prefs().SetInt(LevelRecords::lockKey(5, 5), 1);
    // The run is on level 4, so 5 would come next; with the three lock keys set for 5, the button
    // has to name 6.
    pc()->beginRun(RunSetup::of(4, 2));
    pc()->ShowRandomSong();
    EXPECT_EQ(ui()->ButtonOver1->gameObject().name(), "6");
    EXPECT_TRUE(ui()->ButtonOver1->gameObject().activeSelf());
}

TEST_F(SongLoaderTest, ImportedSongIsAnalysedFromEasybackground) {
    loadScene();
    ClipPtr imported = clickClip(30.0);
    // The clip must be in the slot before the run starts, since that is where an imported song is
    // taken from; no probe or download precedes it.
    SoundManager::Instance()->Easybackground->clip = imported;
    startRun(PlayerController::kImportedSongLevel, 1);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));

    EXPECT_EQ(server.requestCount("/probe"), 0);
    RhythmPlayer* player = pc()->player.get();
    EXPECT_EQ(player->clip, imported);
    ASSERT_TRUE(player->rhythmData);
    // The analysis as the cache keeps it (rounded): a later run from the cache lays the same road.
    ASSERT_TRUE(pc()->analyzer->result());
    EXPECT_EQ(player->rhythmData->toJson(), pc()->analyzer->result()->toJson());
    ASSERT_TRUE(pc()->track);
    EXPECT_GT(pc()->track->size(), 30u);  // a click every half second
    for (const std::string& t : progressTexts()) {
        // Analysis owns the upper half of the bar. With nothing to download the texts begin at 50
        // or above, and 100% is never among them.
        EXPECT_GE(std::stoi(t), 50) << t;
        EXPECT_LT(std::stoi(t), 100) << t;
    }
}

TEST_F(SongLoaderTest, StartOfRunReleasesAnalysedDataButNotShipped) {
    std::ofstream(cached("song01.wav"), std::ios::binary) << clickWav(2.0);
    loadScene();
    RhythmPlayer* player = pc()->player.get();
    player->setSong(clickClip(1.0), shippedRhythm(3));  // left from an analysis
    startRun(1, 2);
    // Checked right after the start, without waiting for the song: once that is ready the player
    // holds level 1's data anyway, and the release could no longer be seen.
    EXPECT_EQ(player->rhythmData, nullptr);

    loadScene();
    player = pc()->player.get();
    player->setSong(nullptr, rhythm[0]);  // shipped data stays
    startRun(1, 2);
    EXPECT_EQ(player->rhythmData, rhythm[0]);
}

// Both halves cut fractions off. 0.37 gives 18.5, shown as 18 and 68; 0.999 gives 49.95, shown as
// 49 and 99, so 50 and 100 appear only when a half is really finished.
TEST(SongLoaderProgress, DownloadFillsHalfAnalysisTheOtherHalf) {
    struct Case {
        float fraction;
        int download;
        int analysis;
    };
    for (Case c : {Case{0.0f, 0, 50}, Case{0.37f, 18, 68}, Case{0.5f, 25, 75}, Case{0.999f, 49, 99},
                   Case{1.0f, 50, 100}}) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(PlayerController::downloadProgress(c.fraction), c.download);
        EXPECT_EQ(PlayerController::analysisProgress(c.fraction), c.analysis);
    }
}

TEST_F(SongLoaderTest, PlaySongPlaysTheLevelSlotOnce) {
    std::ofstream(cached("song02.wav"), std::ios::binary) << clickWav(2.0);
    loadScene();
    // Level 2 with type 4 puts the song in Hardbackground[1], which is the clip PlaySong has to
    // pick.
    startRun(2, 4);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    pc()->PlaySong();
    SoundManager* sm = SoundManager::Instance();
    EXPECT_EQ(sm->musicState, PlayingState::Playing);
    EXPECT_EQ(sm->bgmSource->clip, sm->Hardbackground[1]->clip);
    EXPECT_FALSE(sm->bgmSource->loop);
}

TEST_F(SongLoaderTest, PlayLevelSongStreamsSongnameAtIndexNo) {
    loadScene();
    SoundManager* sm = SoundManager::Instance();
    pc()->PlayLevelSong(2);  // Songname[2], not [1]
    ASSERT_TRUE(runUntil([&] { return sm->musicState == PlayingState::Playing; }));
    EXPECT_EQ(server.requestCount(songPath("song03.wav")), 1);
    // song03 lasts 4 seconds and song02 3, so the length also shows that the right song arrived.
    // It lands in Easybackground, whichever level it belongs to.
    EXPECT_NEAR(sm->Easybackground->clip->lengthSeconds(), 4.0, 0.01);
    EXPECT_EQ(sm->bgmSource->clip, sm->Easybackground->clip);

    // Without the stop, the state would still be Playing from the first song and the last check
    // would prove nothing.
    sm->StopMusic();
    server.serve(songPath("song02.wav"), "", Fault{404});
    pc()->PlayLevelSong(1);
    ASSERT_TRUE(runUntil([&] { return server.requestCount(songPath("song02.wav")) == 1; }));
    // The server counts the request before the game has dealt with the 404, so a little more time
    // passes before the state is read.
    runFor(0.3);
    EXPECT_EQ(sm->musicState, PlayingState::Stopped);
}

TEST_F(SongLoaderTest, LeavingTheAppPausesARunWhenNoOverlayShows) {
    struct Case {
        const char* showing;  // panel already up, or "" for none
        bool pauses;
    };
    for (Case c : {Case{"", true}, Case{"SwipeToBegin", false}, Case{"LoadingScreen", false},
                   Case{"HowToPlay", false}}) {
        SCOPED_TRACE(c.showing);
        std::ofstream(cached("song01.wav"), std::ios::binary) << clickWav(2.0);
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return songReady(); }));
        pc()->PlaySong();
        SoundManager* sm = SoundManager::Instance();
        // Loading may leave this screen up, and it would itself prevent the pause; each case then
        // switches on just the panel it names.
        ui()->loadingScreen->SetActive(false);
        // The panel is inactive at this point, so the search has to include inactive objects.
        if (std::string(c.showing).size()) world.engine().FindIncludingInactive(std::string("Canvas/") + c.showing)->SetActive(true);
        world.engine().ApplicationPause(true);
        EXPECT_EQ(sm->musicState == PlayingState::Paused, c.pauses);
        // Demands the swipe panel only in the case that pauses; in the others the second half is
        // already true.
        EXPECT_TRUE(ui()->SwipeToBegin->activeSelf() || !c.pauses);
        world.engine().ApplicationPause(false);  // coming back changes nothing here
        EXPECT_EQ(sm->musicState == PlayingState::Paused, c.pauses);
        // The sound manager survives the scene change, so its state must not run into the next
        // case.
        sm->StopMusic();
    }
}

// A cached built-in song starts from its first seconds while the rest decodes into the same
// clip. One cut short past those seconds still plays (silent past the cut) but leaves the cache,
// so the next run downloads it again.
TEST_F(SongLoaderTest, CachedMp3StartsBeforeItIsWhollyDecodedAndOneCutShortLeavesTheCache) {
    const int rate = 22050;
    // 20 seconds at 22050 frames each make 441000 frames, long enough that the opening seconds are
    // only a small part of the song.
    const size_t frames = 20 * rate;
    std::vector<float> tone(frames);
    for (size_t i = 0; i < frames; ++i) tone[i] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    std::string error;
    const std::vector<uint8_t> mp3 = songs::Mp3Encoder::encode(tone.data(), tone.data(), frames, rate, {}, error);
    ASSERT_FALSE(mp3.empty()) << error;
    // The file extension changes with the format, so the song list has to name the mp3 before the
    // scene is loaded.
    songs[0] = "song01.mp3";
    // The second pass overwrites the cached file with the first 60% of its bytes: enough for the
    // song to start normally, so the cut shows only later in the decoding.
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut short" : "whole");
        std::ofstream(cached("song01.mp3"), std::ios::binary)
            .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(cut ? mp3.size() * 6 / 10 : mp3.size()));
        Log::clearCaptured();
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return songReady(); }));
        const ClipPtr clip = background(1)->clip;
        ASSERT_TRUE(clip && clip->stream);
        EXPECT_NEAR(clip->lengthSeconds(), 20, 0.05) << "the declared length, from the start";
        // The song counts as ready while its stream is still decoding, so the end state has to be
        // awaited separately; it is read atomically.
        ASSERT_TRUE(runUntil([&] { return clip->stream->state.load() != ClipStream::Decoding; }));
        // Gives the game time to act on the end state before the cached file and the log are
        // checked.
        runFor(0.05);
        EXPECT_EQ(clip->stream->state.load(), cut ? ClipStream::Failed : ClipStream::Complete);
        EXPECT_EQ(std::filesystem::exists(cached("song01.mp3")), !cut);
        bool said = false;
        // The message must appear for the cut file and must not for the whole one; the log is
        // cleared at the start of each pass.
        for (const std::string& m : Log::capturedMessages()) said = said || m.find("truncated") != std::string::npos;
        EXPECT_EQ(said, cut);
    }
}

}  // namespace
}  // namespace zantiro::test

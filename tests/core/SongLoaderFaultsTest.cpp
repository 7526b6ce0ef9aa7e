// Song loading when things go wrong: failed downloads leave no cache file, a damaged cached file
// is removed and fetched again, and a song name cannot point outside the data folder.
#include "core/SongLoaderFixture.h"

namespace zantiro::test {
namespace {

TEST_F(SongLoaderTest, FailedDownloadLeavesNoFileAndALaterStartSucceeds) {
    const std::string song = clickWav(3.0);
    const long long half = static_cast<long long>(song.size() / 2);
    struct Case {
        const char* what;
        Fault fault;
    };
    Fault notFound{404}, cut, reset, stall;
    cut.truncateAfter = half;
    reset.resetAfter = half;
    stall.stallAfter = half;
    for (const Case& c : {Case{"404", notFound}, Case{"body cut short", cut}, Case{"connection reset", reset},
                          Case{"stalled server", stall}}) {
        SCOPED_TRACE(c.what);
        Log::clearCaptured();
        server.serve(songPath("song01.wav"), song, c.fault);
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return downloadEnded(); }));
        runFor(0.2);
        EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
        EXPECT_FALSE(std::filesystem::exists(cached("song01.wav.part")));
        EXPECT_FALSE(songReady());
        EXPECT_TRUE(ui()->GameOptions->activeSelf());  // no hand-over

        // The next start (a scene reload) downloads it again.
        Log::clearCaptured();
        server.serve(songPath("song01.wav"), song);
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return songReady(); }));
        EXPECT_TRUE(std::filesystem::exists(cached("song01.wav")));
        std::filesystem::remove(cached("song01.wav"));
    }
}

TEST_F(SongLoaderTest, DamagedCachedFileIsRemovedShownAndDownloadedAgain) {
    {
        std::ofstream(cached("song01.wav"), std::ios::binary) << "RIFF not really a song";
    }
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
    EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
    EXPECT_FALSE(songReady());
    Label* message = pc()->songMessage.get();
    EXPECT_TRUE(message->gameObject().activeSelf());
    EXPECT_NE(message->text.find("damaged"), std::string::npos);
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 0);

    Log::clearCaptured();
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 1);
}

TEST_F(SongLoaderTest, DownloadedFileThatDoesNotDecodeIsNotKept) {
    server.serve(songPath("song01.wav"), std::string(5000, 'z'));
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
    EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
    EXPECT_FALSE(songReady());
}

TEST_F(SongLoaderTest, SongNameThatIsAPathIsRefused) {
    const std::filesystem::path outside = data.path().parent_path() / "escaped.wav";
    for (std::string name : {"../escaped.wav", "sub/song.wav", "..", "a\\b.wav", ""}) {
        SCOPED_TRACE(name);
        Log::clearCaptured();
        server.serve(songPath(name), clickWav(1.0));
        songs[0] = name;
        loadScene();
        startRun(1, 2);
        runFor(0.3);
        EXPECT_EQ(count("song_error"), 1);
        EXPECT_EQ(server.requestCount("/probe"), 0);
        EXPECT_FALSE(songReady());
        EXPECT_FALSE(std::filesystem::exists(outside));
        bool logged = false;
        for (const std::string& m : Log::capturedMessages()) logged = logged || m.find("refusing") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace zantiro::test

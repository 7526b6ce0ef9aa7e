// Song loading when things go wrong: failed downloads leave no cache file and say why in words
// with a way out, a damaged cached file is removed and fetched again, a cache entry that cannot
// be read is kept, and a song name cannot point outside the data folder.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/SongLoaderFixture.h"
#include "platform/prefs/StoreFault.h"

namespace zantiro::test {
namespace {

// A local port that refuses connections: bound, so nothing else takes it, but not listening.
struct RefusingPort {
    // Opened by the member initialiser, so the socket exists before the constructor body binds it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    RefusingPort() {
        // Zeroing the address leaves the port at 0, which asks the system to pick a free one.
        // Loopback keeps the socket off the network.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        // getsockname reads back the port that the system chose. If either call fails, port stays
        // 0, and the test that uses this struct asserts against that before going on.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
            port = ntohs(a.sin_port);
    }
    // Closing gives the port up, so the object has to outlive every case that connects to its url.
    ~RefusingPort() { ::close(fd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
};

// Runs each fault through a failing start and then a healthy one. The second start shows that the
// failure left nothing behind that blocks a new download.
TEST_F(SongLoaderTest, FailedDownloadLeavesNoFileAndALaterStartSucceeds) {
    const std::string song = clickWav(3.0);
    // Faults strike halfway through the body, so part of the song has already arrived when the
    // transfer breaks. That is the situation in which a partial file could be left over.
    const long long half = static_cast<long long>(song.size() / 2);
    struct Case {
        const char* what;
        Fault fault;
    };
    // Each fault differs from the default in one setting only, so a failing case points at a
    // single cause.
    Fault notFound{404}, cut, reset, stall;
    cut.truncateAfter = half;
    reset.resetAfter = half;
    stall.stallAfter = half;
    for (const Case& c : {Case{"404", notFound}, Case{"body cut short", cut}, Case{"connection reset", reset},
                          Case{"stalled server", stall}}) {
        SCOPED_TRACE(c.what);
        // The helpers count events in the captured log. Without this, the download_end of the
        // previous pass would end the wait below at once.
        Log::clearCaptured();
        server.serve(songPath("song01.wav"), song, c.fault);
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return downloadEnded(); }));
        // Keeps stepping after the download has ended, so that a late hand-over or a road built by
        // mistake has time to show up.
        runFor(0.2);
        EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
        EXPECT_FALSE(std::filesystem::exists(cached("song01.wav.part")));
        EXPECT_FALSE(songReady());
        EXPECT_EQ(count("item_placed"), 0);  // no hand-over, no road

        // The next start (a scene reload) downloads it again.
        Log::clearCaptured();
        // Serving the same path again without a fault replaces the broken answer.
        server.serve(songPath("song01.wav"), song);
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return songReady(); }));
        EXPECT_TRUE(std::filesystem::exists(cached("song01.wav")));
        // The next case must start from an empty cache, or its song would come from disk and its
        // fault would never be met.
        std::filesystem::remove(cached("song01.wav"));
    }
}

// A bad file in the cache costs one failed start: that start removes it and reports it, and the
// following start downloads a good copy.
TEST_F(SongLoaderTest, DamagedCachedFileIsRemovedShownAndDownloadedAgain) {
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the scene loads. They begin like a WAV file but hold no valid song.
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
    // No request yet: the start that finds the damage does not download by itself. The single
    // request counted at the end belongs to the second start.
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 0);

    Log::clearCaptured();
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 1);
}

// The server answers normally here, so the transfer succeeds and only decoding can fail. A file
// kept at this point would spoil the next start as well.
TEST_F(SongLoaderTest, DownloadedFileThatDoesNotDecodeIsNotKept) {
    server.serve(songPath("song01.wav"), std::string(5000, 'z'));
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
    EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
    EXPECT_FALSE(songReady());
}

TEST_F(SongLoaderTest, AFailedLoadSaysWhyInWordsAndOffersRetryAndHome) {
    const std::string song = clickWav(3.0);
    const long long half = static_cast<long long>(song.size() / 2);
    struct Case {
        const char* what;
        Fault fault;
        std::function<void()> arrange;  // anything beyond the song's fault
        const char* reason;             // the song_error event's reason
        const char* words;              // in what the player reads
    };
    Fault cut, reset, stall, loop, endless, huge, trickle, away;
    endless.endless = true;
    huge.declaredLength = 10'000'000'000'000LL;
    trickle.endless = true;
    trickle.bytesPerSecond = 100;
    away.redirectTo = "http://localhost:" + std::to_string(server.port()) + songPath("song01.wav");
    cut.truncateAfter = half;
    reset.resetAfter = half;
    stall.stallAfter = half;
    loop.redirectTo = songPath("song01.wav");
    RefusingPort refusing;
    ASSERT_NE(refusing.port, 0);
    const std::vector<Case> cases = {
        {"HTTP 404", Fault{404}, {}, "not_found", "not on the song server. (HTTP 404)"},
        {"HTTP 500", Fault{500}, {}, "server_error", "has a problem. Try again later. (HTTP 500)"},
        {"redirect loop", loop, {}, "redirect_loop", "keeps redirecting"},
        {"Content-Length longer than the body", cut, {}, "interrupted", "interrupted"},
        {"connection reset", reset, {}, "interrupted", "interrupted"},
        {"connection refused", {}, [&] { world.settings().set("songServer", refusing.url()); }, "unreachable",
         "cannot be reached"},
        {"stalled server", stall, {}, "stalled", "no data arrived"},
        {"endless reply", endless, {}, "too_large", "has a problem. Try again later."},
        {"Content-Length of 10 TB", huge, {}, "too_large", "has a problem. Try again later."},
        {"trickling server", trickle, {}, "too_slow", "too slow to finish"},
        {"redirect to another host", away, {}, "redirect_elsewhere", "has a problem. Try again later."},
        {"TLS failure", {}, [&] { world.settings().set("songServer", "https://127.0.0.1:" + std::to_string(server.port())); },
         "secure_connection", "secure connection"},
        {"probe page without the marker", {},
         [&] { server.serve("/probe", "<html>Welcome to the station wifi. Please sign in.</html>"); },
         "probe_without_marker", "another page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clearCaptured();
        server.serve(songPath("song01.wav"), song, c.fault);
        server.serve("/probe", std::string(kMarker) + "\n");
        world.settings().set("songServer", server.url(""));
        if (c.arrange) c.arrange();
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
        EXPECT_EQ(lastErrorReason(), c.reason);
        Label* message = pc()->songMessage.get();
        EXPECT_TRUE(message->gameObject().activeSelf());
        EXPECT_NE(message->text.find(c.words), std::string::npos) << message->text;
        if (c.fault.status < 400) {
            EXPECT_EQ(message->text.find("HTTP"), std::string::npos) << message->text;
        }
        EXPECT_TRUE(pc()->songActions->activeSelf());  // RETRY and HOME
        EXPECT_TRUE(ui()->loadingScreen->activeSelf());
        // Nothing loads any more, and nothing says it does.
        EXPECT_FALSE(pc()->loadingTitle->activeSelf());
        EXPECT_FALSE(ui()->Progress->gameObject().activeSelf());
        runFor(0.2);
        EXPECT_FALSE(songReady());
        EXPECT_EQ(count("item_placed"), 0);  // the run has not started
        EXPECT_FALSE(ui()->GameOptions->activeSelf());  // nothing covers the reason and the way out
        EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
        std::error_code ec;
        std::filesystem::remove_all(cached("song01.wav.part"), ec);
    }
}

// A song the data folder cannot take plays from memory, and the player is told once that it was
// not kept; bytes that do not decode even there fail with the reason it was not kept.
TEST_F(SongLoaderTest, ASongTheDataFolderCannotTakePlaysFromMemory) {
    const std::string song = clickWav(3.0);
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* reason;  // why it was not kept
        const char* words;
    } cases[] = {
        {"unwritable folder", [&] { std::filesystem::create_directory(cached("song01.wav.part")); }, "cannot_save",
         "cannot be saved"},
        {"full disk", [&] { std::filesystem::create_symlink("/dev/full", cached("song01.wav.part")); }, "disk_full",
         "device is full"},
    };
    for (const auto& c : cases) {
        for (const bool decodes : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (decodes ? "" : ", bytes that do not decode"));
            Log::clearCaptured();
            server.serve(songPath("song01.wav"), decodes ? song : std::string(5000, 'z'));
            c.arrange();
            const int told = CacheWrites::failures();
            loadScene();
            startRun(1, 2);
            ASSERT_TRUE(runUntil([&] { return songReady() || count("song_error") > 0; }));
            EXPECT_FALSE(std::filesystem::exists(cached("song01.wav")));
            if (decodes) {
                EXPECT_EQ(count("song_error"), 0);
                EXPECT_EQ(CacheWrites::failures(), told + 1);
                EXPECT_STREQ(CacheWrites::lastText(), "songnotkept");
            } else {
                EXPECT_EQ(lastErrorReason(), c.reason);
                const std::string& text = pc()->songMessage->text;
                EXPECT_NE(text.find(c.words), std::string::npos) << text;
                EXPECT_TRUE(pc()->songActions->activeSelf());  // RETRY and HOME
                EXPECT_EQ(CacheWrites::failures(), told);
            }
            std::error_code ec;
            std::filesystem::remove_all(cached("song01.wav.part"), ec);
        }
    }
}

// The player's own song has no download to fail, yet it can still not start: its slot holds
// nothing, there is no analysis to give its rhythm, or the analysis finds none. Each says so with
// RETRY and HOME instead of leaving the loading cover up for good.
TEST_F(SongLoaderTest, AnImportedSongThatCannotStartSaysWhyWithRetryAndHome) {
    const struct {
        const char* what;
        std::function<void(PlayerController&)> arrange;
        const char* reason;
        const char* words;
    } cases[] = {
        {"empty song slot", [](PlayerController&) { SoundManager::Instance()->Easybackground->clip = nullptr; }, "no_song",
         "no longer loaded"},
        {"no analyser", [](PlayerController& pc) {
             SoundManager::Instance()->Easybackground->clip = clickClip(3.0);
             pc.analyzer = nullptr;
         },
         "analysis_failed", "could not be analysed"},
        {"an analysis that finds nothing: three seconds of silence", [](PlayerController&) {
             auto silence = std::make_shared<AudioClip>();
             silence->channels = 1;
             silence->sampleRate = 22050;
             silence->samples.assign(3 * 22050, 0.0f);
             SoundManager::Instance()->Easybackground->clip = silence;
         },
         "no_rhythm", "too little rhythm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clearCaptured();
        loadScene();
        c.arrange(*pc());
        startRun(PlayerController::kImportedSongLevel, 1);
        ASSERT_TRUE(runUntil([&] { return count("song_error") > 0 || songReady(); }));
        EXPECT_EQ(lastErrorReason(), c.reason);
        Label* message = pc()->songMessage.get();
        EXPECT_TRUE(message->gameObject().activeSelf());
        EXPECT_NE(message->text.find(c.words), std::string::npos) << message->text;
        EXPECT_TRUE(pc()->songActions->activeSelf());  // RETRY and HOME
        EXPECT_FALSE(pc()->loadingTitle->activeSelf());
        // RETRY tries again and ends the same way: the reason and the way out, not the cover.
        ui()->RetrySong();
        ASSERT_TRUE(runUntil([&] { return count("song_error") > 1 || songReady(); }));
        EXPECT_EQ(lastErrorReason(), c.reason);
        EXPECT_TRUE(message->gameObject().activeSelf());
        EXPECT_TRUE(pc()->songActions->activeSelf());
    }
}

// A failing probe takes a different route from a failing song: it raises no_internet and shows the
// Internet panel, but offers the same retry and home actions.
TEST_F(SongLoaderTest, NoInternetKeepsItsPanelAndGetsTheWayOut) {
    server.serve("/probe", "gone", Fault{503});
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return count("no_internet") > 0; }));
    EXPECT_TRUE(ui()->Internet->activeSelf());
    EXPECT_EQ(ui()->Progress->text, "0%");
    EXPECT_FALSE(ui()->Progress->gameObject().activeSelf());  // the panel says why; nothing says "loading"
    EXPECT_FALSE(pc()->loadingTitle->activeSelf());
    EXPECT_TRUE(pc()->songActions->activeSelf());
    EXPECT_FALSE(ui()->GameOptions->activeSelf());

    // Back online: RETRY loads the song and the run goes on.
    server.serve("/probe", std::string(kMarker) + "\n");
    // Retries inside the same scene, without loadScene or startRun, so the loader has to reset its
    // own state and hide the panel and the actions.
    ui()->RetrySong();
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    EXPECT_FALSE(ui()->Internet->activeSelf());
    EXPECT_FALSE(pc()->songActions->activeSelf());
}

// Checks the retry within one scene, where the message and actions of the failed attempt have to
// disappear again.
TEST_F(SongLoaderTest, RetryAfterAFailedDownloadPlaysTheSong) {
    server.serve(songPath("song01.wav"), clickWav(2.0), Fault{500});
    loadScene();
    startRun(1, 2);
    ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
    server.serve(songPath("song01.wav"), clickWav(2.0));
    ui()->RetrySong();
    // Tested before any frame is stepped, so RetrySong itself must bring the loading display back.
    EXPECT_TRUE(pc()->loadingTitle->activeSelf());  // loading again
    EXPECT_TRUE(ui()->Progress->gameObject().activeSelf());
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
    EXPECT_FALSE(pc()->songMessage->gameObject().activeSelf());
    EXPECT_FALSE(pc()->songActions->activeSelf());
    // One request for the failed attempt and one for the retry.
    EXPECT_EQ(server.requestCount(songPath("song01.wav")), 2);
}

// An entry the loader did not write as a song file is left alone, unlike a damaged regular file,
// which it removes.
TEST_F(SongLoaderTest, ACacheEntryThatIsNoRegularFileIsReportedAndKept) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Each entry would trap a careless read. Opening a FIFO for reading waits until a writer
    // appears, and /dev/zero never reaches an end.
    const std::vector<Case> cases = {
        {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"symlink to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clearCaptured();
        c.make(cached("song01.wav"));
        loadScene();
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }, 5));  // no hang, no crash
        EXPECT_EQ(lastErrorReason(), "unreadable");
        EXPECT_NE(pc()->songMessage->text.find("cannot be read"), std::string::npos);
        // symlink_status looks at the entry itself, so the link is checked and not the device
        // behind it.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(cached("song01.wav"))));
        EXPECT_EQ(server.requestCount(songPath("song01.wav")), 0);
        // Works for an empty directory, a FIFO and a link alike, and frees the name for the next
        // case.
        std::filesystem::remove(cached("song01.wav"));
    }
}

TEST_F(SongLoaderTest, ARelativeDataFolderKeepsTheSong) {
    // Started from another folder with a relative --data-dir: the song downloads and plays, and
    // the next start finds it in the cache.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(data.path());
    world.setDataFolder("reldir");
    loadScene();
    startRun(1, 2);
    const bool ready = runUntil([&] { return songReady() || count("song_error") > 0; });
    std::filesystem::current_path(before);
    ASSERT_TRUE(ready);
    EXPECT_TRUE(songReady());
    EXPECT_EQ(count("song_error"), 0);
    EXPECT_TRUE(std::filesystem::exists(data.path() / "reldir" / "songs" / "song01.wav"));
}

TEST_F(SongLoaderTest, RhythmTooThinForARoadSaysSoAndStartsNoRun) {
    // Silence analysed gives no beats; a quiet song no strong onsets. Either would lay a road
    // that never reaches its finish.
    auto rhythmOf = [](int onsets, float strength, int beats, float bpm) {
        std::vector<Onset> o;
        std::vector<Beat> b;
        for (int i = 0; i < onsets; ++i) o.push_back({0.25f * i, strength});
        for (int i = 0; i < beats; ++i) b.push_back({0.5f * i, bpm});
        RhythmData d;
        d.addTrack(OnsetTrack(std::move(o)));
        d.addTrack(BeatTrack(std::move(b)));
        return std::make_shared<const RhythmData>(std::move(d));
    };
    struct Case {
        const char* what;
        std::shared_ptr<const RhythmData> data;
    };
    const std::vector<Case> cases = {
        {"no beats", rhythmOf(6, 0.9f, 0, 0)},
        {"beats without a tempo", rhythmOf(6, 0.9f, 4, 0)},
        {"no onsets", rhythmOf(0, 0, 4, 120)},
        {"only onsets too weak for Normal", rhythmOf(6, 0.3f, 4, 120)},
    };
    std::ofstream(cached("song01.wav"), std::ios::binary) << clickWav(3.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::clearCaptured();
        loadScene();
        pc()->SongsRhythmData[0] = c.data;
        startRun(1, 2);
        ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
        runFor(0.35);
        EXPECT_EQ(lastErrorReason(), "no_rhythm");
        EXPECT_NE(pc()->songMessage->text.find("too little rhythm"), std::string::npos);
        EXPECT_TRUE(pc()->songActions->activeSelf());
        EXPECT_FALSE(songReady());
        EXPECT_EQ(count("item_placed"), 0);
        EXPECT_TRUE(std::filesystem::exists(cached("song01.wav")));  // the song itself is fine
    }
}

// Damage in one level's data must stay with that level: level 2 is refused, while level 3 still
// plays beside it.
TEST_F(SongLoaderTest, ALevelWithDamagedDataIsRefusedAndTheOthersPlay) {
    loadScene();
    pc()->SongsRhythmData[1] = nullptr;  // what the level list holds for a damaged rhythm file
    startRun(2, 2);
    ASSERT_TRUE(runUntil([&] { return count("song_error") > 0; }));
    EXPECT_EQ(lastErrorReason(), "level_damaged");
    EXPECT_NE(pc()->songMessage->text.find("damaged"), std::string::npos);
    EXPECT_TRUE(pc()->songActions->activeSelf());
    EXPECT_EQ(server.requestCount("/probe"), 0);  // nothing downloaded for it

    Log::clearCaptured();
    loadScene();
    // loadScene has refilled the list, so the damaged entry is put back before level 3 starts.
    pc()->SongsRhythmData[1] = nullptr;
    startRun(3, 2);
    ASSERT_TRUE(runUntil([&] { return songReady(); }));
}

// A song name is a plain file name with an audio extension: a path would reach outside the cache,
// and a store's name ("prefs.db") was taken for a damaged cached song and removed.
TEST_F(SongLoaderTest, SongNameThatIsAPathOrNoSongsIsRefused) {
    const std::filesystem::path outside = data.path() / "escaped.wav";
    std::ofstream(data.path() / "prefs.db", std::ios::binary) << "the player's progress";
    std::ofstream(cached("prefs.db"), std::ios::binary) << "the player's progress";
    for (std::string name : {"../escaped.wav", "../../escaped.wav", "sub/song.wav", "..", "a\\b.wav", "", "prefs.db",
                             "leaderboards.db", "../prefs.db", ".hidden.wav", "song01"}) {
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
        EXPECT_FALSE(std::filesystem::exists(data.path().parent_path() / "escaped.wav"));
        EXPECT_EQ(std::filesystem::file_size(data.path() / "prefs.db"), 21u);
        EXPECT_EQ(std::filesystem::file_size(cached("prefs.db")), 21u);
        bool logged = false;
        for (const std::string& m : Log::capturedMessages()) logged = logged || m.find("refusing") != std::string::npos;
        EXPECT_TRUE(logged);
    }
}

}  // namespace
}  // namespace zantiro::test

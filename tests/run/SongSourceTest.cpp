// The song source on its own: an engine with no scene, no interface and no render system, and an
// HTTP client that answers from a table. A built-in level's song from the cache or the server,
// the player's song from the analysis cache, and each failure with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/http/HttpClient.h"
#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/OnsetTrack.h"
#include "platform/rhythm/RhythmCache.h"
#include "platform/rhythm/RhythmData.h"
#include "run/SongSource.h"
#include "support/MonoWav.h"

namespace zantiro {
namespace {

// A mono 16-bit WAV of `seconds`: a click every half second.
std::string clickWav(double seconds, int rate = 8000) {
    // At the default rate a click starts every 4000 samples and lasts 40, which is 5 ms, so a 3
    // second file holds six clicks.
    return test::monoWav(seconds, rate, [rate](uint32_t i) { return i % static_cast<uint32_t>(rate / 2) < 40 ? 20000 : 0; });
}

// Onsets every half second at a steady 120 BPM (none at all: `beats` false).
std::shared_ptr<const RhythmData> rhythmOf(int onsets, bool beats = true) {
    // Onset i lies at i × 0.5 s, so eight onsets run from 0 to 3.5 s, and each beat shares its
    // onset's time.
    std::vector<Onset> o;
    std::vector<Beat> b;
    for (int i = 0; i < onsets; ++i) {
        o.push_back({0.5f * static_cast<float>(i), 0.9f});
        if (beats) b.push_back({0.5f * static_cast<float>(i), 120.0f});
    }
    RhythmData d;
    d.addTrack(OnsetTrack(std::move(o)));
    // The beat track is added even when it is empty. With `beats` false the data therefore has
    // onsets and a beat track without a single tempo, which is what the no-tempo failure needs.
    d.addTrack(BeatTrack(std::move(b)));
    return std::make_shared<const RhythmData>(std::move(d));
}

// Answers GETs and downloads from a table by URL; a URL not in it gets no reply. A download
// completes at the next pump, with its progress at half and at the end.
class TableHttp : public HttpClient {
public:
    // Status 0 stands for no reply at all, and any other status is one the server sent.
    struct Reply {
        int status = 200;
        std::string body;
    };
    void serve(const std::string& url, Reply r) { replies_[url] = std::move(r); }
    // Counts GETs and downloads together, finished or not. A URL that was never asked for reads as
    // 0.
    int requests(const std::string& url) {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_[url];
    }

    void setTimeouts(const HttpTimeouts&) override {}
    HttpTimeouts timeouts() const override { return {}; }
    HttpResponse get(const std::string& url, const HttpGetOptions&) override {
        std::lock_guard<std::mutex> lock(mutex_);  // the probe asks from a worker thread
        ++asked_[url];
        auto it = replies_.find(url);
        // An unknown URL gives status 0 and an error text, so the caller sees a failed connection
        // and not an HTTP error.
        if (it == replies_.end()) return {0, "", "connection refused"};
        return {it->second.status, it->second.body, ""};
    }
    HttpResponse post(const std::string&, const std::string&, const std::vector<std::string>&) override { return {}; }
    // Only queues the download: nothing is written and no callback runs before pump(). The reply
    // is copied here, so a later serve() for the same URL does not change a download already
    // queued.
    std::shared_ptr<HttpDownload> download(const std::string& url, const std::filesystem::path& file,
                                           DownloadCallbacks callbacks, long long) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++asked_[url];
        }
        auto d = std::make_shared<Download>(url, file, std::move(callbacks));
        auto it = replies_.find(url);
        d->reply = it == replies_.end() ? Reply{0, ""} : it->second;
        pending_.push_back(d);
        return d;
    }
    void pump() override {
        // The list is emptied before the downloads finish, because a completion callback may start
        // another download. That one joins the fresh list and waits for the next pump instead of
        // growing the list being walked.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& d : due) d->finish();
    }

private:
    struct Download : HttpDownload {
        Download(std::string u, std::filesystem::path p, DownloadCallbacks c)
            : url_(std::move(u)), path_(std::move(p)), callbacks(std::move(c)) {}
        const std::string& url() const override { return url_; }
        const std::filesystem::path& path() const override { return path_; }
        // Jumps from 0 to 1 at the end; the halfway value is reported only through the progress
        // callback.
        float progress() const override { return done_ ? 1.0f : 0.0f; }
        bool isDone() const override { return done_; }
        const DownloadResult& result() const override { return result_; }
        // Marks the download done, so a later finish() returns at once: no file is written and no
        // completion is reported.
        void cancel() override {
            done_ = true;
            result_.cancelled = true;
        }
        // Settles the download by its status: 2xx writes the file and reports progress, any other
        // positive status is an HTTP failure, and the rest counts as unreachable.
        void finish() {
            if (done_) return;
            result_.status = reply.status;
            if (reply.status >= 200 && reply.status < 300) {
                if (callbacks.progress) callbacks.progress(0.5f);
                // The stream is a temporary and closes at the end of this statement, so the whole
                // file is on disk before the completion callback can open it.
                std::ofstream(path_, std::ios::binary) << reply.body;
                result_.path = path_;
                result_.bytes = static_cast<long long>(reply.body.size());
                if (callbacks.progress) callbacks.progress(1.0f);
            } else if (reply.status > 0) {
                result_.failure = DownloadFailure::HttpStatus;
                result_.error = "HTTP " + std::to_string(reply.status);
            } else {
                result_.failure = DownloadFailure::Unreachable;
                result_.error = "connection refused";
            }
            // Set before the callback, so that code asking isDone() from inside it already gets
            // true.
            done_ = true;
            if (callbacks.completed) callbacks.completed(result_);
        }
        std::string url_;
        std::filesystem::path path_;
        DownloadCallbacks callbacks;
        Reply reply;
        DownloadResult result_;
        bool done_ = false;
    };
    // Guards the request counts, which a worker thread raises while the test thread may read them.
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> asked_;
    std::vector<std::shared_ptr<Download>> pending_;
};

// An empty component, there only because a routine has to be started on one.
class Host : public Component {};

constexpr const char* kProbe = "http://songs.test/probe";
constexpr const char* kSong = "http://songs.test/song01.wav";
constexpr const char* kMarker = "songs-online";

// Wires a song source to a bare engine and the table client, and records what its events say in
// the fields below, which the tests then compare.
class SongSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() /
              ("zantiro-songsource-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "scenes");
        engine = std::make_unique<Engine>(registry, dir);
        engine->services().http = &http;
        // The engine's frame drives pump() through this registration; without it a queued download
        // would never complete.
        engine->addSystem(&http);
        host = engine->CreateObject("host")->AddComponent<Host>();
        http.serve(kProbe, {200, std::string(kMarker) + "\n"});
        // The events are subscribed before any load starts, so nothing the source reports is
        // missed.
        source.DownloadProgress.subscribe([this](float f) { progress.push_back(f); });
        source.RhythmInPlace.subscribe([this] { ++rhythmInPlace; });
        source.Ready.subscribe([this](const SongSource::Song& s) { ready = s; });
        source.Failed.subscribe([this](SongFailure f, const std::string& d, int status) {
            failure = f;
            detail = d;
            httpStatus = status;
        });
    }
    void TearDown() override {
        // The client is a member declared after the engine, so it would be destroyed first. Taking
        // it out and ending the engine here keeps the engine from outliving a client it points to.
        engine->removeSystem(&http);
        engine.reset();
        std::error_code ec;
        // With an error code given, a failed removal does not throw out of the teardown.
        std::filesystem::remove_all(dir, ec);
    }
    // A built-in level's request: its cache file, the server's song and its shipped rhythm.
    SongSource::Request builtIn() const {
        // The cache file is only named here, not created: a test that wants a cached song writes
        // it first.
        SongSource::Request r;
        r.cacheFile = dir / "song01.wav";
        r.url = kSong;
        r.probeUrl = kProbe;
        r.probeMarker = kMarker;
        r.rhythm = rhythmOf(8);
        r.levelType = 2;
        return r;
    }
    // Runs the load until it is Ready or Failed (false when neither came in time).
    bool load(SongSource::Request r) {
        // Does not clear earlier results. A test that loads twice must reset `ready` and `failure`
        // itself, or the loop below ends before the first frame.
        host->StartRoutine(source.load(std::move(r)));
        // The limit is real time, because worker threads take real time whatever the frames' 0.02
        // s says. The short sleep gives them room to run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ready.clip && !failure) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine->Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::filesystem::path dir;
    ComponentRegistry registry;
    std::unique_ptr<Engine> engine;
    TableHttp http;
    Host* host = nullptr;
    SongSource source;
    std::vector<float> progress;
    int rhythmInPlace = 0;
    SongSource::Song ready;
    std::optional<SongFailure> failure;
    std::string detail;
    int httpStatus = -1;
};

TEST_F(SongSourceTest, ACachedSongIsReadyWithItsShippedRhythmAndAsksTheNetworkNothing) {
    std::ofstream(dir / "song01.wav", std::ios::binary) << clickWav(3);
    SongSource::Request r = builtIn();
    const auto shipped = r.rhythm;
    ASSERT_TRUE(load(r));
    ASSERT_FALSE(failure) << detail;
    EXPECT_NEAR(ready.clip->lengthSeconds(), 3, 0.01);
    // Compares pointers: the shipped rhythm is passed on as the same object.
    EXPECT_EQ(ready.rhythm, shipped);
    EXPECT_EQ(rhythmInPlace, 1);
    EXPECT_EQ(http.requests(kProbe), 0);
    EXPECT_EQ(http.requests(kSong), 0);
    EXPECT_TRUE(progress.empty());
}

TEST_F(SongSourceTest, AnUncachedSongIsProbedDownloadedIntoTheCacheAndDecoded) {
    http.serve(kSong, {200, clickWav(2)});
    ASSERT_TRUE(load(builtIn()));
    ASSERT_FALSE(failure) << detail;
    EXPECT_NEAR(ready.clip->lengthSeconds(), 2, 0.01);
    EXPECT_EQ(http.requests(kProbe), 1);
    EXPECT_EQ(http.requests(kSong), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "song01.wav"));
    // These are the two values the table client reports in one pump, passed on in order and
    // without extras.
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(SongSourceTest, ThePlayersSongTakesItsRhythmFromTheAnalysisCacheWithoutAnAnalyser) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = 8000;
    clip->channels = 1;
    // Ten seconds of silence hold no onsets, so the sixteen found below can only come from the
    // cache.
    clip->samples.assign(8000 * 10, 0.0f);
    clip->sourceDigest = std::string(64, 'a');
    RhythmCache cache(dir / "rhythm");
    std::string error;
    // Stored under the clip's digest, the key by which the source finds it again.
    ASSERT_TRUE(cache.store(clip->sourceDigest, *rhythmOf(16), error)) << error;

    SongSource::Request r;
    r.clip = clip;
    r.rhythmCache = dir / "rhythm";
    r.levelType = 1;
    ASSERT_TRUE(load(r));
    ASSERT_FALSE(failure) << detail;
    EXPECT_EQ(ready.clip, clip);
    ASSERT_TRUE(ready.rhythm && ready.rhythm->onsetTrack());
    EXPECT_EQ(ready.rhythm->onsetTrack()->size(), 16u);
    EXPECT_EQ(rhythmInPlace, 1);
    EXPECT_EQ(http.requests(kProbe), 0);
}

TEST_F(SongSourceTest, EachFailureSaysWhy) {
    struct Case {
        const char* what;
        // Applied on top of a request and a server that would succeed, so each case spoils just
        // one thing.
        std::function<void(TableHttp&, SongSource::Request&, const std::filesystem::path&)> arrange;
        SongFailure failure;
        const char* detail;  // a part of the log's detail
        int status;
        bool cacheFileAfter;
    };
    // The status is 0 except for the song's own 404: a probe answered with 503 counts as no
    // internet and its status is not passed on. An undecodable file is removed from the cache,
    // while a good song with bad level data stays there.
    const std::vector<Case> cases{
        {"the probe gets no reply", [](TableHttp& h, SongSource::Request&, auto&) { h.serve(kProbe, {503, ""}); },
         SongFailure::NoInternet, kProbe, 0, false},
        {"the probe page lacks the marker",
         [](TableHttp& h, SongSource::Request&, auto&) { h.serve(kProbe, {200, "a sign-in page"}); },
         SongFailure::UnexpectedProbePage, "lacks the marker", 0, false},
        {"the server has no such song", [](TableHttp& h, SongSource::Request&, auto&) { h.serve(kSong, {404, ""}); },
         SongFailure::NotFound, "HTTP 404", 404, false},
        {"the cached file does not decode",
         [](TableHttp&, SongSource::Request&, const std::filesystem::path& d) {
             std::ofstream(d / "song01.wav", std::ios::binary) << "not a song at all";
         },
         SongFailure::Damaged, "removed the file", 0, false},
        {"the level ships no rhythm",
         [](TableHttp&, SongSource::Request& r, const std::filesystem::path& d) {
             std::ofstream(d / "song01.wav", std::ios::binary) << clickWav(2);
             r.rhythm = nullptr;
         },
         SongFailure::LevelDamaged, "no rhythm data", 0, true},
        {"the rhythm has no tempo",
         [](TableHttp&, SongSource::Request& r, const std::filesystem::path& d) {
             std::ofstream(d / "song01.wav", std::ios::binary) << clickWav(2);
             r.rhythm = rhythmOf(8, false);
         },
         SongFailure::NoRhythm, "no beats with a tempo", 0, true},
        {"the level's own data refused the song",
         [](TableHttp&, SongSource::Request& r, auto&) {
             // The server has a good song here, so the missing cache file afterwards shows that a
             // refused request downloads nothing.
             r.refused = SongSource::Request::Refusal{SongFailure::LevelDamaged, "song: no song file for level 40"};
         },
         SongFailure::LevelDamaged, "level 40", 0, false},
        {"the player's song with no analyser",
         [](TableHttp&, SongSource::Request& r, auto&) {
             // Clears the level's fields too, leaving a request with a clip but neither a cached
             // rhythm nor a way to make one.
             r = {};
             r.clip = std::make_shared<AudioClip>();
         },
         SongFailure::AnalysisFailed, "no rhythm analyser", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the working state before each case, since the last one may have left a file, a
        // changed page or a result. Removing a file that is not there is no error.
        std::filesystem::remove(dir / "song01.wav");
        http.serve(kProbe, {200, kMarker});
        http.serve(kSong, {200, clickWav(2)});
        ready = {};
        failure.reset();
        SongSource::Request r = builtIn();
        c.arrange(http, r, dir);
        ASSERT_TRUE(load(r));
        // Ends the test if there is no failure, because the next line reads its value.
        ASSERT_TRUE(failure) << "it was Ready";
        EXPECT_EQ(*failure, c.failure) << songFailureName(*failure);
        // Looks for a part of the text only, so the rest of the message can change freely.
        EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
        EXPECT_EQ(httpStatus, c.status);
        EXPECT_EQ(std::filesystem::exists(dir / "song01.wav"), c.cacheFileAfter);
        EXPECT_FALSE(ready.clip);
    }
}

}  // namespace
}  // namespace zantiro

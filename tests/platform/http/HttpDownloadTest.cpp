/*
 * Drives downloads from a local server with scripted faults into a temporary folder, and checks
 * the callbacks, the result and what is left on disk. A worker transfers the data into
 * "<name>.part" and gives the file its final name when it is complete; callbacks and the handle's
 * state move on only when the client is pumped. The tests therefore pump in a loop like the game's
 * frames, or hold back from pumping to show what happens without it. Cancelling, closing the
 * client and starting a second download to the same file are the ways to end one early.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HttpTestSupport.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "support/FaultServer.h"

namespace zantiro {
namespace {

using test::TempDir;
using test::waitFor;

// What the callbacks of one download saw.
struct Seen {
    std::vector<float> progress;
    std::vector<DownloadResult> completions;
    int progressAfterCompletion = 0;

    // The callbacks keep a pointer to this object, so it must stay in place for as long as the
    // client may be pumped for that download.
    DownloadCallbacks callbacks() {
        return {[this](float p) {
                    progress.push_back(p);
                    // Counted here and checked by the test: a completion has to be the last thing
                    // a download reports.
                    if (!completions.empty()) ++progressAfterCompletion;
                },
                [this](const DownloadResult& r) { completions.push_back(r); }};
    }
};

class HttpDownloadTest : public ::testing::Test {
protected:
    HttpDownloadTest() {
        HttpTimeouts t;
        t.connectSeconds = 1;
        t.lowSpeedSeconds = 1;  // a stall is given up after a second
        client = std::make_unique<CurlHttpClient>(t);
    }

    // Pumps like the frame loop until the download is done (bounded).
    bool pumpUntilDone(HttpDownload& d, double seconds = 10) {
        // The pump sits inside the condition because isDone() would stay false without it.
        return waitFor(
            [&] {
                client->pump();
                return d.isDone();
            },
            seconds);
    }

    // Appends to the whole name, so "song.mp3" gives "song.mp3.part" and not "song.part".
    std::filesystem::path part(const std::filesystem::path& file) const { return file.string() + ".part"; }

    FaultServer server;
    TempDir dir;
    // The last member, so it is destroyed first: its transfers end before the folder and the
    // server go.
    std::unique_ptr<CurlHttpClient> client;
};

TEST_F(HttpDownloadTest, ProgressRisesAndTheFileAppearsComplete) {
    const std::string body = test::patternBody(200000);
    // 200000 bytes at 400000 per second take half a second, long enough for several pumps to see
    // partial progress.
    server.serve("/song.mp3", body, {.bytesPerSecond = 400000});
    const auto file = dir / "song.mp3";
    Seen seen;
    auto d = client->download(server.url("/song.mp3"), file, seen.callbacks());
    ASSERT_TRUE(pumpUntilDone(*d));

    ASSERT_EQ(seen.completions.size(), 1u);
    const DownloadResult& r = seen.completions[0];
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.path, file);
    EXPECT_EQ(r.bytes, static_cast<long long>(body.size()));
    EXPECT_EQ(test::readFile(file), body);
    EXPECT_FALSE(std::filesystem::exists(part(file)));

    int between = 0;
    for (size_t i = 0; i < seen.progress.size(); ++i) {
        if (i > 0) {
            // Strictly rising: a pump with nothing new to tell must not repeat the last value.
            EXPECT_GT(seen.progress[i], seen.progress[i - 1]);
        }
        // Adds 1 for each value strictly between 0 and 1, so the start and the final 1.0 do not
        // count.
        between += seen.progress[i] > 0 && seen.progress[i] < 1;
    }
    EXPECT_GE(between, 3) << "a half-second transfer should report on several frames";
    ASSERT_FALSE(seen.progress.empty());
    EXPECT_EQ(seen.progress.back(), 1.0f);
    EXPECT_EQ(seen.progressAfterCompletion, 0);
    EXPECT_EQ(d->progress(), 1.0f);
    EXPECT_TRUE(d->result().ok());
}

TEST_F(HttpDownloadTest, ResultsArriveOnlyInsidePump) {
    server.serve("/small", "tiny body");
    const auto file = dir / "small";
    Seen seen;
    auto d = client->download(server.url("/small"), file, seen.callbacks());
    // The worker finishes on its own: the file takes its name without any pump.
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); }));
    // Gives a wrongly early callback time to show up after the file has its name.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(d->isDone());
    EXPECT_EQ(d->progress(), 0.0f);
    EXPECT_TRUE(seen.completions.empty());
    EXPECT_TRUE(seen.progress.empty());

    // One call delivers both the final progress and the completion, as pump() does in the other
    // tests.
    client->pollInput();  // the frame loop's entry point
    EXPECT_TRUE(d->isDone());
    ASSERT_EQ(seen.completions.size(), 1u);
    EXPECT_TRUE(seen.completions[0].ok());
    EXPECT_EQ(test::readFile(file), "tiny body");
}

TEST_F(HttpDownloadTest, FailuresLeaveNoFileAndALaterAttemptSucceeds) {
    struct Case {
        const char* name;
        Fault fault;
        int status;
    };
    // The status is what the server managed to send: a body cut or stalled after 30000 bytes still
    // has its 200, and only a reply that never starts leaves 0. Such a 200 must still not count as
    // ok().
    const Case cases[] = {
        {"not-found", {.status = 404}, 404},
        {"server-error", {.status = 500}, 500},
        {"truncated", {.truncateAfter = 30000}, 200},
        {"reset", {.resetAfter = 30000}, 200},
        {"stalled", {.stallAfter = 30000}, 200},
        {"stalled-before-reply", {.delaySeconds = 3600}, 0},
    };
    const std::string body = test::patternBody(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        const auto file = dir / c.name;
        server.serve(path, body, c.fault);

        Seen seen;
        auto d = client->download(server.url(path), file, seen.callbacks());
        ASSERT_TRUE(pumpUntilDone(*d));
        ASSERT_EQ(seen.completions.size(), 1u);
        const DownloadResult& r = seen.completions[0];
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.cancelled);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(part(file)));
        // Progress 1.0 is kept for a complete file, so a failed download must never report it.
        for (float p : seen.progress) EXPECT_LT(p, 1.0f);

        // The same client, address and file name are used again, so anything the failure left
        // behind would spoil this attempt.
        server.setFault(path, {});
        Seen retry;
        auto again = client->download(server.url(path), file, retry.callbacks());
        ASSERT_TRUE(pumpUntilDone(*again));
        ASSERT_EQ(retry.completions.size(), 1u);
        EXPECT_TRUE(retry.completions[0].ok()) << retry.completions[0].error;
        EXPECT_EQ(test::readFile(file), body);
        // One request per attempt: the client does not retry on its own.
        EXPECT_EQ(server.requestCount(path), 2);
    }
}

// An endless or huge reply cannot fill the disk, a trickle cannot keep the download going for
// ever, and a redirect elsewhere is not followed; each fails with its own kind and leaves nothing.
TEST_F(HttpDownloadTest, RepliesBeyondTheirBoundsFailWithTheirKindAndLeaveNothing) {
    const std::string body = test::patternBody(1000);
    // The same server under another host name, so if the redirect were followed it would succeed
    // and be counted under /fine.
    const std::string elsewhere = "http://localhost:" + std::to_string(server.port()) + "/fine";
    server.serve("/fine", body);
    struct Case {
        const char* name;
        Fault fault;
        DownloadFailure failure;
        long long maxBytes;
    };
    // Each case can hit only one bound. At 100 bytes per second the trickle would need 2000
    // seconds to reach 200000 bytes, so the speed rule ends it first, while "huge" is refused on
    // its declared length. The redirect that stays on the host must work as usual.
    const Case cases[] = {
        {"endless", {.endless = true}, DownloadFailure::TooLarge, 200'000},
        {"huge", {.declaredLength = 10'000'000'000'000LL}, DownloadFailure::TooLarge, 200'000},
        {"trickle", {.bytesPerSecond = 100, .endless = true}, DownloadFailure::TooSlow, 200'000},
        {"away", {.redirectTo = elsewhere}, DownloadFailure::RedirectElsewhere, 200'000},
        {"here", {.redirectTo = "/fine"}, DownloadFailure::None, 200'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/") + c.name;
        const auto file = dir / c.name;
        server.serve(path, body, c.fault);
        Seen seen;
        auto d = client->download(server.url(path), file, seen.callbacks(), c.maxBytes);
        ASSERT_TRUE(pumpUntilDone(*d));
        ASSERT_EQ(seen.completions.size(), 1u);
        const DownloadResult& r = seen.completions[0];
        EXPECT_EQ(r.failure, c.failure) << r.error;
        EXPECT_LE(r.bytes, c.maxBytes);
        EXPECT_FALSE(std::filesystem::exists(part(file)));
        if (c.failure == DownloadFailure::None) {
            EXPECT_EQ(test::readFile(file), body);
        } else {
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        if (std::string(c.name) == "huge") {
            EXPECT_EQ(r.bytes, 0);  // refused before the body
        }
    }
    // The one request comes from "here"; "away" never reached the server a second time.
    EXPECT_EQ(server.requestCount("/fine"), 1);
}

TEST_F(HttpDownloadTest, CancelStopsTheTransferAndItsCallbacks) {
    // Five seconds in all, which leaves plenty of time to cancel in the middle.
    server.serve("/slow", test::patternBody(100000), {.bytesPerSecond = 20000});
    const auto file = dir / "slow";
    Seen seen;
    auto d = client->download(server.url("/slow"), file, seen.callbacks());
    ASSERT_TRUE(waitFor([&] {
        client->pump();
        return d->progress() > 0;
    }));
    const size_t progressBefore = seen.progress.size();
    // The handle is done and cancelled at once, without a pump. The worker removes the partial
    // file a little later, which is why that check waits.
    d->cancel();
    EXPECT_TRUE(d->isDone());
    EXPECT_TRUE(d->result().cancelled);
    EXPECT_FALSE(d->result().ok());

    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(part(file)); }));
    // Pumps for about 200 ms, so a progress value or completion already queued at the cancel would
    // be seen if it were let through.
    for (int i = 0; i < 20; ++i) {
        client->pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen.progress.size(), progressBefore);
    EXPECT_TRUE(seen.completions.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HttpDownloadTest, ClosingTheClientRemovesPartialFiles) {
    server.serve("/slow", test::patternBody(100000), {.stallAfter = 1000});
    const auto file = dir / "slow";
    // The returned handle is dropped at once, yet the transfer goes on: the partial file still
    // appears.
    client->download(server.url("/slow"), file);
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(part(file)); }));
    // The checks follow without waiting, so the client's destructor must have stopped the worker
    // and removed the file before it returns.
    client.reset();
    EXPECT_FALSE(std::filesystem::exists(part(file)));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HttpDownloadTest, ANewDownloadOfTheSameFileReplacesTheOneInFlight) {
    server.serve("/old", test::patternBody(50000), {.stallAfter = 1000});
    server.serve("/new", "the newer body");
    const auto file = dir / "song";
    Seen first, second;
    auto a = client->download(server.url("/old"), file, first.callbacks());
    // The first transfer must have reached the server before the second starts, or nothing would
    // be in flight to replace.
    ASSERT_TRUE(waitFor([&] { return server.requestCount("/old") == 1; }));
    auto b = client->download(server.url("/new"), file, second.callbacks());
    ASSERT_TRUE(pumpUntilDone(*b));
    client->pump();

    // A replaced download does get a completion, marked cancelled, unlike one its owner cancels
    // with cancel(), which stays silent.
    ASSERT_EQ(first.completions.size(), 1u);
    EXPECT_TRUE(first.completions[0].cancelled);
    ASSERT_EQ(second.completions.size(), 1u);
    EXPECT_TRUE(second.completions[0].ok()) << second.completions[0].error;
    EXPECT_EQ(test::readFile(file), "the newer body");
    EXPECT_FALSE(std::filesystem::exists(part(file)));
}

TEST_F(HttpDownloadTest, AnUnwritableFolderFailsTheDownload) {
    server.serve("/song", "body");
    Seen seen;
    // The download does not create missing folders. The failure arrives through the completion
    // like any other, and its text names the path.
    auto d = client->download(server.url("/song"), dir / "no-such-folder" / "song", seen.callbacks());
    ASSERT_TRUE(pumpUntilDone(*d));
    ASSERT_EQ(seen.completions.size(), 1u);
    EXPECT_FALSE(seen.completions[0].ok());
    EXPECT_NE(seen.completions[0].error.find("no-such-folder"), std::string::npos) << seen.completions[0].error;
}

}  // namespace
}  // namespace zantiro

/*
 * Runs AudioRequest against files on disk and against a local server that can misbehave, and
 * checks the clip, the progress and the sort of failure. A request starts when it is constructed
 * and finishes without anyone pumping the client, so the tests just wait on isDone(). Destroying a
 * request is how it is given up.
 */
#include "platform/http/AudioRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "HttpTestSupport.h"
#include "platform/http/curl/CurlHttpClient.h"
#include "support/FaultServer.h"

namespace zantiro {
namespace {

constexpr int kRate = 22050;
// Half a second of sound: 11025 frames at 22050 per second.
constexpr long long kFrames = 11025;

class AudioRequestTest : public ::testing::Test {
protected:
    // The same tone is kept as a file and as bytes, so the file and HTTP cases must decode to the
    // same clip.
    AudioRequestTest() {
        test::writeWav(dir / "tone.wav", kFrames, kRate);
        wav = test::readFile(dir / "tone.wav");
    }

    static bool finish(const AudioRequest& r) { return test::waitFor([&] { return r.isDone(); }); }

    test::TempDir dir;
    std::string wav;
    FaultServer server;
    // Declared after the server and so destroyed before it: the client shuts down while the server
    // is still there.
    CurlHttpClient client;
};

TEST_F(AudioRequestTest, DecodesFilesAndRepliesAndSortsOutFailures) {
    server.serve("/tone.wav", wav);
    server.serve("/gone.wav", "not here", {.status = 404});
    server.serve("/cut.wav", wav, {.resetAfter = 100});
    server.serve("/page.wav", "<html>not audio at all</html>");
    server.serve("/endless.wav", wav, {.endless = true});  // held whole until it decodes: capped
    struct Case {
        const char* name;
        std::string url;
        bool clip, networkError, httpError;
    };
    const std::string file = (dir / "tone.wav").string();
    // With an absolute path the first form has four slashes and the second three; both must open
    // the same file. A reply that arrives whole but does not decode sets neither error flag, so
    // only the null clip and the error text show it.
    const Case cases[] = {
        // The song cache writes "file:///" + an absolute path.
        {"cached file", "file:///" + file, true, false, false},
        {"file url", "file://" + file, true, false, false},
        {"http", server.url("/tone.wav"), true, false, false},
        {"missing file", "file:///" + (dir / "none.wav").string(), false, true, false},
        {"http 404", server.url("/gone.wav"), false, false, true},
        {"reset", server.url("/cut.wav"), false, true, false},
        {"not audio", server.url("/page.wav"), false, false, false},
        {"endless reply", server.url("/endless.wav"), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioRequest r(client, c.url);
        ASSERT_TRUE(finish(r));
        EXPECT_EQ(r.isNetworkError(), c.networkError) << r.error();
        EXPECT_EQ(r.isHttpError(), c.httpError) << r.error();
        EXPECT_EQ(r.clip() != nullptr, c.clip) << r.error();
        EXPECT_EQ(r.error().empty(), c.clip) << r.error();
        // Failed cases have no clip to look into.
        if (!c.clip) continue;
        EXPECT_EQ(r.progress(), 1.0f);
        EXPECT_EQ(r.clip()->sampleRate, kRate);
        EXPECT_EQ(r.clip()->channels, 1);
        EXPECT_EQ(r.clip()->frames(), kFrames);
    }
}

TEST_F(AudioRequestTest, ReportsProgressWhileStreaming) {
    server.serve("/slow.wav", wav, {.bytesPerSecond = 40000});  // about half a second
    AudioRequest r(client, server.url("/slow.wav"));
    // Also stops on isDone(), so a request that fails early is caught by the next line instead of
    // using up the wait.
    ASSERT_TRUE(test::waitFor([&] { return r.progress() > 0 || r.isDone(); }));
    EXPECT_FALSE(r.isDone());
    EXPECT_LT(r.progress(), 1.0f);
    ASSERT_TRUE(finish(r));
    EXPECT_NE(r.clip(), nullptr) << r.error();
}

TEST_F(AudioRequestTest, ReleasingAnUnfinishedRequestDoesNotWaitForTheServer) {
    HttpTimeouts t;
    t.lowSpeedSeconds = 60;  // only the release can end this transfer early
    client.setTimeouts(t);
    server.serve("/stuck.wav", wav, {.stallAfter = 100});
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner block destroys the request before the clock is read, so the measured time
        // includes its destructor.
        AudioRequest r(client, server.url("/stuck.wav"));
        // Waits until the server has the request, so the release meets a transfer that is really
        // under way.
        ASSERT_TRUE(test::waitFor([&] { return server.requestCount("/stuck.wav") == 1; }));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace zantiro

/*
 * Checks the blocking get() against a local server with scripted faults: what status, body and
 * error text come back, and that the call always ends in bounded time and memory. An HTTP error
 * status is a normal reply with an empty error text, while a broken transfer fills the error even
 * if a 200 had arrived; ok() needs both to be good. Limits come from two places, the client's
 * time-outs and the options of a single request.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/http/curl/CurlHttpClient.h"
#include "support/FaultServer.h"

namespace zantiro {
namespace {

HttpTimeouts shortTimeouts() {
    HttpTimeouts t;
    t.connectSeconds = 1;
    t.totalSeconds = 1;
    t.lowSpeedSeconds = 1;
    return t;
}

TEST(HttpGet, ReportsStatusBodyAndTransportFaults) {
    struct Case {
        const char* path;
        Fault fault;
        int status;
        bool transportError;
    };
    // Ten bytes fall inside the body, so the cut and stalled replies keep their status 200 and
    // still count as transport errors.
    const Case cases[] = {
        {"/ok", {}, 200, false},
        {"/missing", {.status = 404}, 404, false},
        {"/broken", {.status = 500}, 500, false},
        {"/truncated", {.truncateAfter = 10}, 200, true},
        {"/reset", {.resetAfter = 10}, 200, true},
        {"/stalled-body", {.stallAfter = 10}, 200, true},
        {"/no-reply", {.delaySeconds = 3600}, 0, true},
    };
    const std::string body = "<html><title>marker</title></html> and some more text after it";
    FaultServer server;
    // One client serves every case, so a broken transfer must not affect the request after it.
    CurlHttpClient client(shortTimeouts());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, body, c.fault);
        const auto start = std::chrono::steady_clock::now();
        const HttpResponse r = client.get(server.url(c.path));
        // A stalled server must not hold the caller past the time-outs.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(!r.error.empty(), c.transportError) << r.error;
        EXPECT_EQ(r.ok(), c.status == 200 && !c.transportError);
        if (!c.transportError) {
            EXPECT_EQ(r.body, body);
        }
        // A failed get is not repeated behind the caller's back.
        EXPECT_EQ(server.requestCount(c.path), 1);
    }
}

// Replies a server can send for ever or too fast or too slow, or from elsewhere: each ends, and
// memory never holds more than the request's cap.
TEST(HttpGet, RepliesAreBoundedInSizeTimeAndWhereTheyLead) {
    FaultServer server;
    const std::string body = "<html>marker</html>";
    // The same server by another name: following it would work, so the request count of /ok shows
    // whether it was followed.
    const std::string elsewhere = "http://localhost:" + std::to_string(server.port()) + "/ok";
    server.serve("/ok", body);
    server.serve("/endless", body, {.endless = true});
    server.serve("/huge", body, {.declaredLength = 10'000'000'000'000LL});
    server.serve("/trickle", body, {.bytesPerSecond = 100, .endless = true});
    server.serve("/steady", body, {.bytesPerSecond = 200'000, .endless = true});
    server.serve("/here", body, {.redirectTo = "/ok"});
    server.serve("/away", body, {.redirectTo = elsewhere});
    // A change of scheme alone is refused too, with the same error text as another host.
    server.serve("/scheme", body, {.redirectTo = "https://127.0.0.1:" + std::to_string(server.port()) + "/ok"});
    struct Case {
        const char* path;
        long long maxBytes;
        bool keepFirst;
        double transferSeconds;
        const char* error;  // "" for success
        size_t bodySize;    // of a success
    };
    // With keepFirst the cap turns from an error into a success cut to exactly 4096 bytes, even if
    // the declared length is far larger. An empty error together with size 0 marks a case that
    // must fail with no particular text: /steady brings about 200000 bytes in its one second, far
    // below the cap of 67108864, so only the deadline can end it.
    const Case cases[] = {
        {"/endless", 1 << 20, false, 600, "larger than 1048576 bytes", 0},
        {"/endless", 4096, true, 600, "", 4096},  // a page read for its start
        {"/huge", 1 << 20, false, 600, "larger than", 0},
        {"/huge", 4096, true, 600, "", 4096},
        {"/trickle", 1 << 20, false, 600, "too slow", 0},  // under the low-speed rate
        {"/steady", 64 << 20, false, 1, "", 0},            // fast enough, but past the deadline
        {"/here", 1 << 20, false, 600, "", body.size()},
        {"/away", 1 << 20, false, 600, "another host", 0},
        {"/scheme", 1 << 20, false, 600, "another host", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new client for each case, since the transfer deadline belongs to the client and not to
        // the request.
        HttpTimeouts t = shortTimeouts();
        t.transferSeconds = c.transferSeconds;
        CurlHttpClient client(t);
        HttpGetOptions options;
        options.totalSeconds = 0;  // as a streamed song: only the transfer deadline
        options.maxBytes = c.maxBytes;
        options.keepFirstBytes = c.keepFirst;
        const HttpResponse r = client.get(server.url(c.path), options);
        EXPECT_LE(static_cast<long long>(r.body.size()), c.maxBytes);
        if (*c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            EXPECT_FALSE(r.ok());
        } else if (c.bodySize) {
            EXPECT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(r.body.size(), c.bodySize);
        } else {
            EXPECT_FALSE(r.ok());  // the deadline: neither endless nor a success
        }
    }
    EXPECT_EQ(server.requestCount("/ok"), 1);  // only the redirect that stayed
}

TEST(HttpGet, FailsWithoutAServerAndForNonHttpUrls) {
    int closedPort;
    {
        // A server that has started and gone leaves a port number on which nothing listens any
        // more.
        FaultServer gone;
        closedPort = gone.port();
    }
    CurlHttpClient client(shortTimeouts());
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/probe",
                                  std::string("file:///etc/hostname"), std::string("not a url")}) {
        SCOPED_TRACE(url);
        const HttpResponse r = client.get(url);
        // All three fail alike, with a text and status 0; a file address must not be read even
        // though the transfer library could do it.
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(HttpGet, ProgressCallbackSeesTheLengthAndCanAbandon) {
    FaultServer server;
    // The whole reply takes two seconds, so ending sooner shows that the callback's false stopped
    // it.
    server.serve("/slow", std::string(20000, 'x'), {.bytesPerSecond = 10000});
    CurlHttpClient client;
    long long lastTotal = 0, calls = 0;
    HttpGetOptions options;
    options.progress = [&](long long received, long long total) {
        lastTotal = total;
        ++calls;
        return received < 1000;  // give up after the first kilobyte
    };
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse r = client.get(server.url("/slow"), options);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Giving up is reported as an error, so a partial body cannot pass for a complete one.
    EXPECT_FALSE(r.error.empty());
    EXPECT_GT(calls, 0);
    // The total is the full declared length from the server, although only a small part had
    // arrived.
    EXPECT_EQ(lastTotal, 20000);
}

}  // namespace
}  // namespace zantiro

/*
 * Runs a real server on a loopback port over a temporary folder and judges it by what comes back
 * over HTTP. The fixture writes two songs below the served folder and a secret beside it before
 * starting the server, so an answer shows whether a request stayed inside. Requests whose exact
 * path or Range header matters go out through rawGet, while pages and counting are checked through
 * CurlHttpClient. The tests share the fixture's port, and the last one stops the server, so its
 * requests that need an answer come first.
 */
#include "platform/http/server/StaticFileServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "HttpTestSupport.h"
#include "platform/http/curl/CurlHttpClient.h"

namespace zantiro {
namespace {

const std::string kPrefix = "/demo/zantiro_songs/normal/";

class StaticFileServerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before the server is given a path in
    // it, and the server is destroyed before the folder. The files are written before start().
    StaticFileServerTest() : song(test::patternBody(1000)), server(dir / "songs", kPrefix) {
        std::filesystem::create_directories(dir / "songs" / "sub");
        test::writeFile(dir / "songs" / "song.mp3", song);
        test::writeFile(dir / "songs" / "sub" / "inner.mp3", "inner");
        test::writeFile(dir / "secret.txt", "secret");
        port = server.start();
    }

    // Sends the path exactly as given (no encoding, no dot-segment removal).
    httplib::Result rawGet(const std::string& path, const httplib::Headers& headers = {}) {
        httplib::Client c("127.0.0.1", port);
        c.set_url_encode(false);
        c.set_keep_alive(false);
        return c.Get(path.c_str(), headers);
    }

    test::TempDir dir;
    std::string song;
    StaticFileServer server;
    // Also what start() returns when it cannot listen, so a test that needs the server checks for
    // a port above zero.
    int port = -1;
};

TEST_F(StaticFileServerTest, ServesWholeFilesAndByteRanges) {
    ASSERT_GT(port, 0);
    struct Case {
        const char* range;  // "" for none
        int status;
        size_t first, length;
        const char* contentRange;
    };
    // The file has 1000 bytes, numbered 0 to 999. "bytes=-5" means the last five, so first is 1000
    // - 5 = 995. A start of 1000 is already one past the end and gives 416, with the size alone in
    // Content-Range.
    const Case cases[] = {
        {"", 200, 0, 1000, ""},
        {"bytes=0-9", 206, 0, 10, "bytes 0-9/1000"},
        {"bytes=990-", 206, 990, 10, "bytes 990-999/1000"},
        {"bytes=-5", 206, 995, 5, "bytes 995-999/1000"},
        {"bytes=500-999999", 206, 500, 500, "bytes 500-999/1000"},  // an end past the file is clamped
        {"bytes=1000-", 416, 0, 0, "bytes */1000"},
        {"bytes=5000-6000", 416, 0, 0, "bytes */1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        httplib::Headers headers;
        if (*c.range) headers.emplace("Range", c.range);
        auto r = rawGet(kPrefix + "song.mp3", headers);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        // A missing header reads as an empty string, so the first case checks that a whole file
        // carries no Content-Range.
        EXPECT_EQ(r->get_header_value("Content-Range"), c.contentRange);
        if (c.status == 416) continue;
        EXPECT_EQ(r->get_header_value("Content-Length"), std::to_string(c.length));
        // The pattern varies from byte to byte, so a range cut at the wrong offset shows up here
        // even when its length is right.
        EXPECT_EQ(r->body, song.substr(c.first, c.length));
        EXPECT_EQ(r->get_header_value("Content-Type"), "audio/mpeg");
    }
}

TEST_F(StaticFileServerTest, ServesOnlyPlainNamesInsideItsFolder) {
    // Links: one leading out of the folder (served /etc/passwd once), one to a folder, one inside.
    std::filesystem::create_symlink(dir / "secret.txt", dir / "songs" / "out.mp3");
    // The name looks like a song but leads to a folder, so the ending of a name cannot decide what
    // is served.
    std::filesystem::create_symlink(dir / "songs" / "sub", dir / "songs" / "dir.mp3");
    // A relative target is resolved from the link's own folder, so this stays inside songs and
    // must be served.
    std::filesystem::create_symlink("song.mp3", dir / "songs" / "alias.mp3");
    auto alias = rawGet(kPrefix + "alias.mp3");
    ASSERT_TRUE(alias);
    EXPECT_EQ(alias->status, 200);
    EXPECT_EQ(alias->body, song);
    for (const std::string& path : {
             kPrefix + "out.mp3",
             kPrefix + "dir.mp3",
             kPrefix + "missing.mp3",
             kPrefix + "../secret.txt",
             kPrefix + "..%2fsecret.txt",
             kPrefix + "%2e%2e/secret.txt",
             kPrefix + "sub/inner.mp3",
             kPrefix + "sub",
             kPrefix,
             std::string("/song.mp3"),
             "/other" + kPrefix + "song.mp3",
         }) {
        SCOPED_TRACE(path);
        auto r = rawGet(path, {{"Range", "bytes=0-2"}});
        ASSERT_TRUE(r);
        // A refused path answers 404 even with a Range header that would suit an existing file,
        // never 206 or 416.
        EXPECT_EQ(r->status, 404);
        EXPECT_EQ(r->body.find("secret"), std::string::npos);
        EXPECT_EQ(r->body.find("inner"), std::string::npos);
    }
}

TEST_F(StaticFileServerTest, PagesCountingPortsAndStop) {
    server.setPage("/probe", "<html>marker</html>");
    CurlHttpClient client;
    const long long before = server.requestCount();
    EXPECT_EQ(client.get(server.baseUrl() + "/probe").body, "<html>marker</html>");
    EXPECT_EQ(client.get(server.baseUrl() + kPrefix + "song.mp3").body, song);
    EXPECT_EQ(client.get(server.baseUrl() + kPrefix + "nothing").status, 404);
    // The three client requests above all count, the 404 among them. Comparing with the earlier
    // count keeps the check independent of where it began.
    EXPECT_EQ(server.requestCount(), before + 3);
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(port));

    StaticFileServer other(dir.path(), "/");
    const int otherPort = other.start();
    EXPECT_GT(otherPort, 0);
    EXPECT_NE(otherPort, port);
    StaticFileServer clash(dir.path(), "/");
    // The fixture's server still holds this port, so start() has to report failure by its return
    // value.
    EXPECT_EQ(clash.start("127.0.0.1", port), -1);

    server.stop();
    // Stopping twice must do no harm.
    server.stop();
    EXPECT_FALSE(client.get("http://127.0.0.1:" + std::to_string(port) + "/probe").error.empty());
}

}  // namespace
}  // namespace zantiro

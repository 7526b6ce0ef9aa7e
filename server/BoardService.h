// The board service's HTTP interface (JSON in, JSON out):
//   POST /v1/players            {"name"}                      -> 201 {"player","secret","name"}
//   GET  /v1/players/ID                                       -> {"player","name"}
//   POST /v1/runs               a signed run (header X-Board-Signature: HMAC-SHA256 of the body
//                               under the player's secret, hex)  -> {"accepted",...} or a refusal
//   GET  /v1/boards?level=N|song=ID|fingerprint=HEX&type=T[&player=ID][&top=N][&around=K]
//                                                             -> {"song","type","size","top",[ "you" ]}
//   GET  /health                                              -> {"status","database"}
// Every input is checked before it reaches the database, which sees it only as statement
// parameters. The database away: 503 with Retry-After, so clients keep their runs and retry.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace zantiro::board {

class Replayer;

struct ServiceOptions {
    std::string databaseUrl;
    std::string gameVersion;        // runs of another version are refused
    int threads = 16;               // request threads (each holds a database connection)
    // A submission's body: a run played in a window holds every frame's time step and the
    // sound card's clock (about 0.1 MB a minute at 60 frames a second).
    size_t maxBodyBytes = 8 << 20;
};

class BoardService {
public:
    BoardService(ServiceOptions options, Replayer& replayer);
    ~BoardService();

    // Binds host:port (port 0: any free one); returns the port, or -1.
    int bind(const std::string& host, int port);
    void run();   // serves until stop()
    void stop();

    // The answer to one submission, as the handler gives it (tests call it without HTTP).
    struct Answer {
        int status = 200;
        nlohmann::json body;
    };
    Answer submit(const std::string& body, const std::string& signature);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Checks a display name: valid UTF-8, 1 to 32 characters, no control characters. "" when fine,
// else the reason. Whatever passes is stored and shown as the text it is.
std::string checkName(const std::string& name);

}  // namespace zantiro::board

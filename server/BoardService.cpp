/*
 * Serves a score board over HTTP: players register for a secret, send signed runs and read ranked
 * boards. The constructor binds each route to a handler wrapped by a guard that turns exceptions
 * into 503 or 500 answers. A run goes through submit, which checks its form and signature, looks
 * for an earlier answer, replays the inputs and records the verdict. Handlers run on pool threads,
 * each with its own database connection, and share the replayer. Call bind before run; run then
 * blocks until stop.
 */
#include "BoardService.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <regex>

#include "BoardLog.h"
#include "BoardStore.h"
#include "Replayer.h"
#include "platform/audio/FingerprintMatch.h"
#include "platform/files/Sha256.h"

namespace zantiro::board {

namespace {

using nlohmann::json;

// Lies outside 1..100, so it cannot clash with a built-in level. A run on this level must bring
// its song, which is identified by its fingerprint.
constexpr int kImportedLevel = 999;
constexpr int kMaxLevel = 100;
// Each item is 8 hex digits, so a fingerprint holds at most 8192 characters.
constexpr size_t kMaxPrintItems = 1024;
// Road units: the frame on which play ends may differ by one between two runs of the same inputs
// (the vehicle covers well under a unit per frame), score and stars never.
constexpr double kDistanceTolerance = 1.0;

// A len of 0 accepts any length, but an empty string still fails. Only lower-case digits pass.
bool isHex(const std::string& s, size_t len) {
    if (len && s.size() != len) return false;
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::vector<uint32_t> decodePrint(const std::string& hex) { return decodeFingerprint(hex); }

// Every byte is compared even after a difference, so the time taken does not show how much of the
// text matched. Only unequal lengths return early.
bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char d = 0;
    for (size_t i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

json rowJson(const BoardRow& r) {
    return {{"rank", r.rank}, {"player", r.player}, {"name", r.name}, {"score", r.score}, {"stars", r.stars},
            {"distance", r.distance}};
}

// A field of an object, of the wanted kind, else the reason it is not.
template <class T>
bool field(const json& j, const char* name, T& out, std::string& why) {
    auto it = j.find(name);
    if (it == j.end()) {
        why = std::string("missing \"") + name + "\"";
        return false;
    }
    try {
        // The exceptions thrown here only jump to the catch below, which writes the reason, so
        // their text stays empty. Whole numbers pass for a floating field, but 3.0 does not pass
        // for an integer one.
        if constexpr (std::is_same_v<T, std::string>) {
            if (!it->is_string()) throw std::runtime_error("");
        } else if constexpr (std::is_integral_v<T>) {
            if (!it->is_number_integer()) throw std::runtime_error("");
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!it->is_number()) throw std::runtime_error("");
        }
        out = it->get<T>();
        return true;
    } catch (const std::exception&) {
        why = std::string("\"") + name + "\" has the wrong type";
        return false;
    }
}

}  // namespace

// Returns the reason a name is refused, or an empty string if it is good. Length is counted in
// code points, not bytes, so 32 characters may take up to 128 bytes.
std::string checkName(const std::string& name) {
    size_t chars = 0;
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches none of the patterns and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (!len || i + static_cast<size_t>(len) > name.size()) return "the name is not UTF-8";
        // Drops the length bits of the lead byte. For C3 A9 the mask is 0xff >> 3 = 0x1f, which
        // leaves 3; the next byte adds its low six bits, 3 << 6 | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : c & (0xff >> (len + 1));
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(name[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 2) return "the name is not UTF-8";
            cp = cp << 6 | (cc & 0x3f);
        }
        // Refuses code points written with more bytes than they need, such as C0 AF for 0x2F, as
        // well as surrogates and values beyond the Unicode range.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff))
            return "the name is not UTF-8";
        if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0) || cp == 0x2028 || cp == 0x2029)
            return "the name holds a control character";
        i += static_cast<size_t>(len);
        ++chars;
    }
    if (chars == 0) return "the name is empty";
    if (chars > 32) return "the name is longer than 32 characters";
    return "";
}

class BoardService::Impl {
public:
    Impl(ServiceOptions o, Replayer& r) : opt(std::move(o)), replayer(r) {}

    BoardStore& store() {
        // One connection per request thread: the thread pool is the connection pool.
        thread_local std::unique_ptr<BoardStore> mine;
        // The thread_local pair belongs to the thread, not to this Impl. The URL is kept so that a
        // second service with another database, used on the same thread, gets a new connection
        // instead of the first one's.
        thread_local std::string url;
        if (!mine || url != opt.databaseUrl) {
            mine = std::make_unique<BoardStore>(opt.databaseUrl);
            url = opt.databaseUrl;
        }
        return *mine;
    }

    ServiceOptions opt;
    // Borrowed, not owned: the replayer must outlive the service.
    Replayer& replayer;
    httplib::Server server;
};

// Sets the limits and registers all routes; nothing listens yet. The handlers keep the raw Impl
// pointer, which stays valid because Impl is on the heap, and the runs handler keeps this, so the
// service must stay at its address while it serves.
BoardService::BoardService(ServiceOptions options, Replayer& replayer)
    : impl_(std::make_unique<Impl>(std::move(options), replayer)) {
    auto& s = impl_->server;
    Impl* impl = impl_.get();
    // A submission holds its thread for the whole replay, so at least two threads are kept;
    // otherwise one replay would block even the health check.
    const int threads = std::max(2, impl->opt.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_payload_max_length(impl->opt.maxBodyBytes);
    s.set_read_timeout(10, 0);
    s.set_write_timeout(10, 0);
    s.set_keep_alive_max_count(1000);

    auto reply = [](httplib::Response& res, int status, const json& body) {
        res.status = status;
        // Covers a busy replayer as well as an absent database, as both are answered through here.
        if (status == 503) res.set_header("Retry-After", "5");
        res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    };
    // The database away is 503 for every endpoint; a bug is a 500 with no detail to the client.
    auto guarded = [reply](auto handler) {
        return [handler, reply](const httplib::Request& req, httplib::Response& res) {
            try {
                try {
                    handler(req, res);
                } catch (const PgUnavailable&) {
                    // This thread's connection may only be stale (the database restarted): one
                    // more go on a fresh one. Every handler is safe to run twice.
                    res = httplib::Response();
                    // A second PgUnavailable leaves this inner catch and is caught by the outer
                    // try, which answers 503. With a single try it would escape both catches
                    // beside it.
                    handler(req, res);
                }
            } catch (const PgUnavailable& e) {
                logEvent({{"event", "database_unavailable"}, {"error", e.what()}});
                reply(res, 503, {{"error", "the board's database is unavailable; try again later"}});
            } catch (const std::exception& e) {
                logEvent({{"event", "internal_error"}, {"path", req.path}, {"error", e.what()}});
                reply(res, 500, {{"error", "internal error"}});
            }
        };
    };

    s.Get("/health", guarded([impl, reply](const httplib::Request&, httplib::Response& res) {
        // A database that is down still gives the full status body, only with 503 instead of 200.
        const bool up = impl->store().healthy();
        reply(res, up ? 200 : 503,
              {{"status", up ? "ok" : "degraded"}, {"database", up ? "up" : "down"},
               {"replays_running", impl->replayer.running()}, {"game_version", impl->opt.gameVersion}});
    }));

    s.Post("/v1/players", guarded([impl, reply](const httplib::Request& req, httplib::Response& res) {
        json j = json::parse(req.body, nullptr, false);
        std::string name, why;
        if (j.is_discarded() || !j.is_object()) return reply(res, 400, {{"error", "the body is not a JSON object"}});
        if (!field(j, "name", name, why)) return reply(res, 400, {{"error", why}});
        if (std::string bad = checkName(name); !bad.empty()) return reply(res, 400, {{"error", bad}});
        const auto p = impl->store().createPlayer(name);
        logEvent({{"event", "player_created"}, {"player", p.id}});
        // The only answer that carries the secret. The client has to keep it, since later runs are
        // signed with it.
        reply(res, 201, {{"player", p.id}, {"secret", p.secret}, {"name", name}});
    }));

    // The pattern admits only 32 lower-case hex digits; any other id matches no route and ends in
    // the error handler's 404.
    s.Get(R"(/v1/players/([0-9a-f]{32}))", guarded([impl, reply](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.matches[1];
        auto name = impl->store().playerName(id);
        if (!name) return reply(res, 404, {{"error", "no such player"}});
        reply(res, 200, {{"player", id}, {"name", *name}});
    }));

    s.Post("/v1/runs", guarded([this, reply](const httplib::Request& req, httplib::Response& res) {
        const Answer a = submit(req.body, req.get_header_value("X-Board-Signature"));
        reply(res, a.status, a.body);
    }));

    s.Get("/v1/boards", guarded([impl, reply](const httplib::Request& req, httplib::Response& res) {
        // An absent parameter gives the default without a range check, so a default of 0 can mean
        // "not given". At most 9 digits are accepted, so stoi cannot overflow an int, and signs
        // are refused.
        auto intParam = [&](const char* name, int lo, int hi, int def, bool& ok) {
            if (!req.has_param(name)) return def;
            const std::string v = req.get_param_value(name);
            if (v.empty() || v.size() > 9 || !std::all_of(v.begin(), v.end(), ::isdigit)) {
                ok = false;
                return def;
            }
            const int n = std::stoi(v);
            if (n < lo || n > hi) ok = false;
            return n;
        };
        bool ok = true;
        const int type = intParam("type", 1, 5, 0, ok);
        const int level = intParam("level", 1, kMaxLevel, 0, ok);
        const int top = intParam("top", 1, 100, 10, ok);
        const int around = intParam("around", 0, 10, 2, ok);
        const int songId = intParam("song", 1, 999999999, 0, ok);
        const std::string player = req.get_param_value("player");
        const std::string print = req.get_param_value("fingerprint");
        // The three tests add up to the number of ways the song was named, which must be exactly
        // one: level=3 with song=7 gives 2 and is refused, as is a request with none of them.
        if (!ok || type == 0 || (level != 0) + (songId != 0) + !print.empty() != 1 || (!player.empty() && !isHex(player, 32)) ||
            (!print.empty() && (!isHex(print, 0) || print.size() % 8 || print.size() / 8 > kMaxPrintItems)))
            return reply(res, 400, {{"error", "expected type=1..5, one of level=1..100, song=ID or fingerprint=HEX, "
                                              "and optionally player=ID, top=1..100, around=0..10"}});
        BoardStore& st = impl->store();
        // A song the board does not know gives 0. That is no error: the answer is then 200 with
        // size 0 and an empty list.
        const long long song = songId ? songId : level ? st.levelSong(level) : st.importedSong(decodePrint(print), false);
        json out{{"song", song}, {"type", type}, {"size", 0}, {"top", json::array()}};
        if (song) {
            out["size"] = st.boardSize(song, type);
            for (const auto& r : st.top(song, type, top)) out["top"].push_back(rowJson(r));
            if (!player.empty()) {
                json rows = json::array();
                json you = nullptr;
                for (const auto& r : st.around(song, type, player, around)) {
                    rows.push_back(rowJson(r));
                    if (r.player == player) you = rowJson(r);
                }
                // "you" appears only if the player has a row on this board. The neighbours include
                // the player's own row.
                if (!you.is_null()) out["you"] = {{"rank", you["rank"]}, {"score", you["score"]}, {"stars", you["stars"]},
                                                  {"neighbours", rows}};
            }
        }
        reply(res, 200, out);
    }));

    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        logEvent({{"event", "request"}, {"method", req.method}, {"path", req.path}, {"status", res.status}});
    });
    s.set_error_handler([reply](const httplib::Request&, httplib::Response& res) {
        // httplib calls this for any status of 400 or above, including those set by the handlers.
        // The test for an empty body keeps their own messages.
        if (res.body.empty()) reply(res, res.status, json{{"error", res.status == 413 ? "the body is too large" : res.status == 404 ? "no such endpoint" : "the request was refused"}});
    });
}

BoardService::~BoardService() = default;

int BoardService::bind(const std::string& host, int port) {
    // Port 0 lets the system choose; the return value is the port really bound, or -1 on failure.
    if (port == 0) return impl_->server.bind_to_any_port(host);
    return impl_->server.bind_to_port(host, port) ? port : -1;
}

void BoardService::run() { impl_->server.listen_after_bind(); }
void BoardService::stop() { impl_->server.stop(); }

// Judges one run. Cheap checks of form come first, then the signature, then the earlier answer for
// the same id, and only then the replay. Refusals before the replay are not recorded, so the same
// id can be sent again after them.
BoardService::Answer BoardService::submit(const std::string& body, const std::string& signature) {
    auto refuse = [](int status, const std::string& reason) {
        return Answer{status, {{"accepted", false}, {"reason", reason}}};
    };
    if (body.size() > impl_->opt.maxBodyBytes) return refuse(413, "the submission is too large");
    const json j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refuse(400, "the body is not a JSON object");
    std::string id, player, version, why;
    long long level = 0, type = 0, score = 0, stars = 0;
    unsigned long long seed = 0;
    double distance = 0;
    // The chain stops at the first bad field, so the reason names that one.
    if (!field(j, "submission", id, why) || !field(j, "player", player, why) || !field(j, "version", version, why) ||
        !field(j, "level", level, why) || !field(j, "type", type, why) || !field(j, "seed", seed, why) ||
        !field(j, "score", score, why) || !field(j, "stars", stars, why) || !field(j, "distance", distance, why))
        return refuse(400, why);
    if (!isHex(id, 32)) return refuse(400, "\"submission\" is not 32 hex digits");
    if (!isHex(player, 32)) return refuse(400, "\"player\" is not 32 hex digits");
    if (version.size() > 32) return refuse(400, "\"version\" is too long");
    if (!((level >= 1 && level <= kMaxLevel) || level == kImportedLevel)) return refuse(400, "\"level\" is out of range");
    if (type < 1 || type > 5) return refuse(400, "\"type\" is not 1..5");
    if (score < 0 || score > 1000000000 || stars < 0 || stars > 3 || !(distance >= 0 && distance < 1e9))
        return refuse(400, "score, stars or distance out of range");
    const auto inputs = j.find("inputs");
    if (inputs == j.end() || !inputs->is_object()) return refuse(400, "missing \"inputs\"");
    std::vector<uint32_t> print;
    json song;
    if (level == kImportedLevel) {
        auto s = j.find("song");
        std::string hex;
        // The reason is still empty if the song object itself is absent, as field was then never
        // called; this picks the message.
        if (s == j.end() || !s->is_object() || !field(*s, "fingerprint", hex, why))
            return refuse(400, why.empty() ? "an imported song needs \"song\"" : why);
        if (!isHex(hex, 0) || hex.size() % 8 || hex.size() / 8 < 40 || hex.size() / 8 > kMaxPrintItems)
            return refuse(400, "\"fingerprint\" is not 40 to 1024 sub-fingerprints in hex");
        auto rhythm = s->find("rhythm");
        double seconds = 0;
        if (rhythm == s->end() || !rhythm->is_object() || !field(*s, "seconds", seconds, why) || !(seconds > 0 && seconds <= 900))
            return refuse(400, "an imported song needs its \"rhythm\" and \"seconds\" (at most 900)");
        print = decodePrint(hex);
        song = *s;
    }
    // The signature: the player's secret over the exact body.
    BoardStore& st = impl_->store();
    const auto secret = st.playerSecret(player);
    if (!secret) return refuse(401, "unknown player");
    // The HMAC is taken over the bytes as received, not over re-serialised JSON, so even a change
    // of white space breaks it.
    if (!sameText(Sha256::hmacHex(*secret, body), signature)) return refuse(401, "the signature does not match");
    auto answerFor = [&](const SubmissionRecord& r) -> Answer {
        if (r.player != player) return refuse(409, "the submission id belongs to another player");
        if (!r.accepted) return Answer{422, {{"accepted", false}, {"reason", r.reason}, {"submission", id}, {"resent", true}}};
        return Answer{200, {{"accepted", true}, {"submission", id}, {"song", r.songId}, {"resent", true}}};
    };
    // This comes before the version check, so a client that resends after the board has moved to a
    // new version still gets its first verdict, and no second replay is run.
    if (auto seen = st.submission(id)) return answerFor(*seen);
    if (version != impl_->opt.gameVersion)
        return refuse(422, "the run is of game version " + version + "; the board replays version " + impl_->opt.gameVersion);

    RunResult r;
    r.submission = id;
    r.player = player;
    r.type = static_cast<int>(type);
    r.score = score;
    r.stars = static_cast<int>(stars);
    r.distance = distance;
    // The claimed score, stars and distance are left out, so the replayer's figures come from the
    // inputs alone.
    json replay{{"level", level}, {"type", type}, {"seed", seed}, {"inputs", *inputs}};
    if (!song.is_null()) replay["song"] = song;
    // The same run (level, type, seed, inputs, song) is one run whoever sends it.
    json digestOf = replay;
    // Only the fingerprint of the song counts, so a run does not become a new one through a
    // different rhythm or length. The JSON object sorts its keys, so the order in which the client
    // wrote them does not change the digest.
    if (!song.is_null()) digestOf["song"] = song["fingerprint"];
    const std::string digestText = digestOf.dump();
    r.runDigest = Sha256::ofBytes(digestText.data(), digestText.size());
    r.songId = level == kImportedLevel ? st.importedSong(print, true) : st.levelSong(static_cast<int>(level));

    const auto t0 = std::chrono::steady_clock::now();
    const ReplayOutcome out = impl_->replayer.replay(replay);
    const double replayMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Nothing is recorded when the replayer is busy, so the client can try again with the same id.
    if (out.kind == ReplayOutcome::Kind::Busy) return Answer{503, {{"accepted", false}, {"reason", out.error}}};
    if (out.kind == ReplayOutcome::Kind::Failed) {
        // This depends on the wording of the replayer's error: a message with "longer than" gives
        // a 503 that can be retried, any other is recorded as a lasting refusal. Change both
        // places together.
        if (out.error.find("longer than") != std::string::npos)
            return Answer{503, {{"accepted", false}, {"reason", out.error}}};
        r.reason = "the run cannot be replayed: " + out.error;
    } else if (out.score != score || out.stars != stars || std::fabs(out.distance - distance) > kDistanceTolerance) {
        // Score and stars must match exactly, distance within 1 unit: 1500.4 against 1501.2
        // passes, 1500.4 against 1501.5 does not.
        r.reason = "the replay scored " + std::to_string(out.score) + " with " + std::to_string(out.stars) +
                   " stars over " + std::to_string(out.distance) + " m, not what was submitted";
    }
    r.accepted = r.reason.empty();
    bool duplicate = false;
    // A failed record has three causes: another player already has this run, a parallel request
    // has just stored this id, or the same player sent the run before under another id. The
    // branches below tell them apart in that order.
    if (!st.record(r, duplicate)) {
        if (duplicate) {
            r.accepted = false;
            r.reason = "this run was already submitted by another player";
            // The refusal is stored under this id, so a resend gets the same answer. If that fails
            // too, a parallel request may have stored the id first, and its verdict is returned.
            if (!st.record(r, duplicate)) {
                if (auto seen = st.submission(id)) return answerFor(*seen);
            }
        } else if (auto seen = st.submission(id)) {
            return answerFor(*seen);
        } else {
            return Answer{200, {{"accepted", true}, {"submission", id}, {"song", r.songId}, {"resent", true},
                                {"reason", "this run is already on the board"}}};
        }
    }
    logEvent({{"event", "submission"}, {"submission", id}, {"player", player}, {"song", r.songId}, {"type", type},
              {"score", score}, {"accepted", r.accepted}, {"reason", r.reason}, {"replay_ms", replayMs}});
    if (!r.accepted) return Answer{422, {{"accepted", false}, {"reason", r.reason}, {"submission", id}}};
    json ok{{"accepted", true}, {"submission", id}, {"song", r.songId}, {"score", score}};
    // Zero neighbours leaves just the player's own row. Its score is the one on the board, so
    // "best" can differ from the "score" of this run, for example 1200 against 900.
    const auto mine = st.around(r.songId, r.type, player, 0);
    if (!mine.empty()) {
        ok["rank"] = mine[0].rank;
        ok["best"] = mine[0].score;
    }
    return Answer{200, ok};
}

}  // namespace zantiro::board

// The board service under load, run by hand against a running service and its database:
//   scripts/run-board build/board
//   build/zantiro --headless --autoplay --level 1 --type 2 --seed S --record-run runS.json   (a few)
//   build/bench/bench_board --url http://127.0.0.1:PORT --db "host=build/board/sock user=board dbname=board"
//       --runs run1.json,run2.json [--clients 64] [--seconds 60] [--players 100000] [--songs 1000]
// Submissions: `clients` players each sending recorded runs as fast as they are answered, every
// one replayed by the service (the first of each run accepted, the rest refused after their
// replay as another player's run). Reads: the database filled with `players` players' bests
// spread over `songs` songs (ten songs each), then `clients` readers asking for a song's top 10
// and a player's rank with neighbours. Prints name: value unit lines.
#include <httplib.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "PgConnection.h"
#include "platform/files/Sha256.h"

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Latencies and answer counts of one phase, shared by its client threads. Only add takes the
// mutex, so pct and the direct reads of ms and statuses in main have to wait until the threads are
// joined.
struct Stats {
    std::mutex m;
    std::vector<double> ms;
    std::map<int, long> statuses;
    void add(double v, int status) {
        std::lock_guard l(m);
        ms.push_back(v);
        ++statuses[status];
    }
    // Sorts the samples in place and picks index p * n, held to the last element: of 200 samples,
    // p = 0.5 reads index 100, and p = 1 would give 200 and reads 199. With no samples it returns
    // 0.
    double pct(double p) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())))];
    }
};

// Each digit takes the low four bits of one draw, so an id holds 128 bits. The generator is passed
// by reference and moves on, giving the next call a fresh id.
std::string hexId(std::mt19937_64& rng) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) s += d[rng() & 15];
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"bench_board: submissions and board reads against a running board service"};
    std::string url, db, runsList;
    int clients = 64, seconds = 60, readSeconds = 30, players = 100000, songs = 1000;
    app.add_option("--url", url, "the service, http://127.0.0.1:PORT")->required();
    app.add_option("--db", db, "its database (for filling the boards)")->required();
    app.add_option("--runs", runsList, "recorded runs (--record-run), comma-separated")->required();
    app.add_option("--clients", clients);
    app.add_option("--seconds", seconds, "of submissions");
    app.add_option("--read-seconds", readSeconds, "of board reads");
    app.add_option("--players", players);
    app.add_option("--songs", songs);
    CLI11_PARSE(app, argc, argv);

    std::vector<json> runs;
    // Splits at the commas: for "a.json,b.json" a is 0, then 7, then 14, which is past the 13
    // characters and ends the loop. A file that is missing or not JSON makes json::parse throw,
    // which ends the bench.
    for (size_t a = 0; a < runsList.size();) {
        size_t b = runsList.find(',', a);
        if (b == std::string::npos) b = runsList.size();
        std::ifstream f(runsList.substr(a, b - a));
        runs.push_back(json::parse(f));
        a = b + 1;
    }
    const auto hostPort = url.substr(url.find("//") + 2);
    const std::string host = hostPort.substr(0, hostPort.find(':'));
    const int port = std::stoi(hostPort.substr(hostPort.find(':') + 1));

    // ---- submissions with replays
    struct Player {
        std::string id, secret;
    };
    // One player per client, at the client's own index, registered before the clock starts. The
    // threads only read this list, so it needs no lock.
    std::vector<Player> ps;
    {
        httplib::Client c(host, port);
        for (int i = 0; i < clients; ++i) {
            auto r = c.Post("/v1/players", json{{"name", "Bench " + std::to_string(i)}}.dump(), "application/json");
            if (!r || r->status != 201) {
                std::cerr << "bench_board: cannot register a player\n";
                return 1;
            }
            const json j = json::parse(r->body);
            ps.push_back({j["player"], j["secret"]});
        }
    }
    Stats submit;
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    const auto t0 = Clock::now();
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            httplib::Client c(host, port);
            // Long enough that a submission queued behind other replays is timed to its answer
            // instead of being counted as status 0.
            c.set_read_timeout(300, 0);
            std::mt19937_64 rng(static_cast<unsigned>(i) * 7919u + 1);
            // Starting at its own index spreads the clients over the runs: with three runs, client
            // 4 sends run 1, then 2, then 0.
            size_t k = static_cast<size_t>(i);
            while (!stop) {
                json body = runs[k++ % runs.size()];
                body["submission"] = hexId(rng);
                body["player"] = ps[static_cast<size_t>(i)].id;
                body["version"] = "0.1.0";
                // Serialised once, after the last field is set, because the signature has to cover
                // the very bytes that are posted.
                const std::string text = body.dump();
                httplib::Headers h{{"X-Board-Signature", zantiro::Sha256::hmacHex(ps[static_cast<size_t>(i)].secret, text)}};
                const auto s = Clock::now();
                auto r = c.Post("/v1/runs", h, text, "application/json");
                submit.add(std::chrono::duration<double, std::milli>(Clock::now() - s).count(), r ? r->status : 0);
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Clients look at the flag only between requests, so join waits for those in flight. The
    // elapsed time is taken after it, since their answers are counted too.
    stop = true;
    for (auto& t : threads) t.join();
    threads.clear();
    const double submitSeconds = std::chrono::duration<double>(Clock::now() - t0).count();

    // ---- fill the boards: players x 10 songs, spread over `songs` imported songs
    zantiro::board::PgConnection pg(db);
    const auto f0 = Clock::now();
    pg.exec("DELETE FROM scores WHERE player_id LIKE 'b%'");
    // "WHERE g > 0" ties the subquery to the outer row, so it runs again for each song; without it
    // one random array could serve them all.
    pg.exec("INSERT INTO songs (fingerprint, segments) SELECT f, f FROM generate_series(1, $1::int) g, "
            "LATERAL (SELECT array_agg(((random() * 4e9) - 2e9)::int) AS f FROM generate_series(1, 240) WHERE g > 0) x",
            {std::to_string(songs)});
    // Takes the songs just inserted to hold the highest ids in one unbroken block: a maximum of
    // 1500 with 1000 songs gives 501.
    const long long firstSong =
        std::stoll(*pg.exec("SELECT max(id) - $1::int + 1 FROM songs", {std::to_string(songs)}).at(0).at(0));
    pg.exec("INSERT INTO players (id, name, secret) SELECT 'b' || lpad(to_hex(i), 31, '0'), 'Player ' || i, "
            "md5('s' || i) FROM generate_series(1, $1::int) i ON CONFLICT DO NOTHING",
            {std::to_string(players)});
    // Player 1 gets song offsets 919 (k = 0) and 648 (k = 1) with 1000 songs. With few songs a
    // player's offsets can coincide, and the conflict clause lets such rows drop. The product i *
    // 7919 is a 32-bit integer in the database, which holds up to about 271,000 players.
    pg.exec("INSERT INTO scores (song_id, type, player_id, score, stars, distance, submission_id) "
            "SELECT $2::bigint + ((i * 7919 + k * 104729) % $3::int), 2, 'b' || lpad(to_hex(i), 31, '0'), "
            "(random() * 1000)::int, 3, 15000, 'bench' FROM generate_series(1, $1::int) i, generate_series(0, 9) k "
            "ON CONFLICT DO NOTHING",
            {std::to_string(players), std::to_string(firstSong), std::to_string(songs)});
    // Refreshes the planner's statistics after the bulk insert, so the reads aren't planned on
    // outdated ones.
    pg.exec("ANALYZE scores");
    const double fillSeconds = std::chrono::duration<double>(Clock::now() - f0).count();

    // ---- board reads
    Stats read;
    // Still true from the submissions; left so, the readers would leave their loops at once.
    stop = false;
    const auto r0 = Clock::now();
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            httplib::Client c(host, port);
            std::mt19937_64 rng(static_cast<unsigned>(i) + 99);
            while (!stop) {
                const long long p = static_cast<long long>(rng() % static_cast<unsigned long long>(players)) + 1;
                const long long k = static_cast<long long>(rng() % 10);
                // Must stay the same formula as in the scores insert, or the player asked for may
                // have no score on this song.
                const long long song = firstSong + (p * 7919 + k * 104729) % songs;
                // The player's id as the fill made it ('b' and i in 31 hex digits), on one of its songs.
                char player[33];
                std::snprintf(player, sizeof player, "b%031llx", static_cast<unsigned long long>(p));
                const std::string path = "/v1/boards?song=" + std::to_string(song) + "&type=2&top=10&around=2&player=" + player;
                const auto s = Clock::now();
                auto r = c.Get(path.c_str());
                read.add(std::chrono::duration<double, std::milli>(Clock::now() - s).count(), r ? r->status : 0);
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(readSeconds));
    stop = true;
    for (auto& t : threads) t.join();
    const double readTime = std::chrono::duration<double>(Clock::now() - r0).count();

    for (auto& [status, n] : submit.statuses) std::cout << "board_submit_status_" << status << ": " << n << " count\n";
    for (auto& [status, n] : read.statuses) std::cout << "board_read_status_" << status << ": " << n << " count\n";
    std::cout << "board_fill_seconds: " << fillSeconds << " s\n";
    // Counts every request, refused and unanswered ones included; the status lines show the split.
    std::cout << "board_submit_per_s: " << static_cast<double>(submit.ms.size()) / submitSeconds << " /s\n";
    std::cout << "board_submit_p50_ms: " << submit.pct(0.5) << " ms\n";
    std::cout << "board_submit_p99_ms: " << submit.pct(0.99) << " ms\n";
    std::cout << "board_read_per_s: " << static_cast<double>(read.ms.size()) / readTime << " /s\n";
    std::cout << "board_read_p50_ms: " << read.pct(0.5) << " ms\n";
    std::cout << "board_read_p99_ms: " << read.pct(0.99) << " ms\n";
    return 0;
}

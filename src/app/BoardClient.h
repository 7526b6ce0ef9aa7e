// The game's side of the online leaderboards. A finished run goes into an outbox in the
// preference store (one transaction), and is sent from there when the service answers: a
// background thread makes the requests, the main thread (pump, as an engine system) keeps the
// answers. The player is registered on first use (id and secret kept in the store). Each run
// has a submission id, so a resend after a lost answer is harmless; a run leaves the outbox only
// on the service's final answer (accepted, or refused with a reason); a service that is away or
// busy is retried with a growing pause. Killed or offline, nothing in the outbox is lost.
//   "BoardOutbox"        the waiting submission ids, in order, space-separated
//   "BoardRun." + id     that run (RunRecorder's JSON)
//   "BoardPlayer", "BoardSecret"   this player on the service
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/EngineSystem.h"
#include "platform/services/OnlineBoards.h"

namespace zantiro {

class HttpClient;
class PreferenceStore;

class BoardClient : public EngineSystem, public OnlineBoards {
public:
    BoardClient(PreferenceStore& prefs, HttpClient& http, std::string server, std::string playerName);
    ~BoardClient() override;

    // Puts a recorded run into the outbox (durable when this returns); returns its submission id.
    std::string submit(const nlohmann::json& run);
    std::vector<std::string> outbox();
    // Main thread: sends the next waiting run when due, takes the answers.
    void pump();
    void pollInput() override { pump(); }
    // Pumps until the outbox is empty, the service stops answering, or `seconds` pass (a
    // headless run that ends right after its result).
    void flush(double seconds);

    // The global board of a built-in level (or an imported song by fingerprint) for a type, with
    // this player's rank; blocking (any thread). Null when unreachable.
    nlohmann::json board(int level, const std::string& fingerprint, int type, int top, const std::string& player);
    void fetchBoard(const BoardSong& song, int type, int top, std::function<void(const OnlineBoard&)> done) override;
    // Sub-fingerprints a board read names its song by: the start of the song is enough to find it,
    // and the address stays short.
    static constexpr size_t kQueryPrintItems = 480;
    const std::string& playerId();

    static constexpr const char* kVersion = "0.1.0";

private:
    struct Job {
        enum class Kind { Register, Submit } kind;
        std::string id, body, signature;
    };
    struct Done {
        Job job;
        int status = 0;
        std::string body, error;
    };
    void worker();
    void start(Job job);
    void take(const Done& d);
    void setOutbox(const std::vector<std::string>& ids);
    void retryLater(const std::string& why);

    PreferenceStore& prefs_;
    HttpClient& http_;
    std::string server_, name_, player_, secret_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    std::deque<Done> done_;
    bool busy_ = false, stop_ = false;
    double backoff_ = 0, dueAt_ = 0;  // seconds of steady-clock time
    bool unreachable_ = false;
    struct Fetch {
        std::thread thread;
        std::function<void(const OnlineBoard&)> done;
        std::optional<OnlineBoard> answer;  // set by the thread, under mutex_
    };
    std::vector<std::unique_ptr<Fetch>> fetches_;
};

}  // namespace zantiro

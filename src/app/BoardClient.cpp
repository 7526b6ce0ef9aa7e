/*
 * Sends finished runs from the outbox to the leaderboard service and reads boards back. submit
 * stores a run; pump, on the main thread, builds the next job and start hands it to worker, which
 * makes the post and queues the answer; a later pump passes that answer to take, which updates the
 * store. busy_ holds the line to one job from start until its answer is taken. mutex_ guards
 * pending_, done_, busy_, stop_ and a Fetch's answer, while the backoff and the outbox are left to
 * the main thread. Board reads skip this queue: fetchBoard gives each its own thread, and pump
 * delivers the result.
 */
#include "app/BoardClient.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/files/Sha256.h"
#include "platform/http/HttpClient.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

namespace {

// A steady clock, so a change of the system time can neither stretch nor cut short a retry pause
// or a flush.
double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 32 hex digits of 4 random bits each, 128 bits in all. It holds no space, which the
// space-separated outbox relies on.
std::string freshId() {
    std::random_device rd;
    std::string out;
    static const char* digits = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) out += digits[rd() & 15];
    return out;
}

std::vector<std::string> split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

constexpr double kMaxBackoffSeconds = 60;

}  // namespace

// Trailing slashes go because the request paths bring their own. The thread starts in the body,
// not the initialiser list: thread_ is declared before mutex_, wake_ and stop_, which worker uses
// at once.
BoardClient::BoardClient(PreferenceStore& prefs, HttpClient& http, std::string server, std::string playerName)
    : prefs_(prefs), http_(http), server_(std::move(server)), name_(std::move(playerName)) {
    while (!server_.empty() && server_.back() == '/') server_.pop_back();
    player_ = prefs_.GetString("BoardPlayer");
    secret_ = prefs_.GetString("BoardSecret");
    thread_ = std::thread([this] { worker(); });
}

// stop_ is set under the lock so worker cannot miss it between testing its condition and going to
// sleep. The joins wait for requests still running, since those threads use members of this
// object; callbacks of fetches not yet delivered are not called.
BoardClient::~BoardClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (auto& f : fetches_) f->thread.join();
}

const std::string& BoardClient::playerId() { return player_; }

std::vector<std::string> BoardClient::outbox() { return split(prefs_.GetString("BoardOutbox")); }

void BoardClient::setOutbox(const std::vector<std::string>& ids) {
    std::string s;
    for (const auto& id : ids) s += (s.empty() ? "" : " ") + id;
    prefs_.SetString("BoardOutbox", s);
}

// The run and the list that names it are written in one batch, which closes before Save. backoff_
// is left as it is, so if the immediate attempt fails as well, the pause goes on growing.
std::string BoardClient::submit(const nlohmann::json& run) {
    const std::string id = freshId();
    auto ids = outbox();
    ids.push_back(id);
    {
        PreferenceBatch batch(prefs_);
        prefs_.SetString("BoardRun." + id, run.dump());
        setOutbox(ids);
    }
    prefs_.Save();
    Log::event({{"event", "board_outbox"}, {"submission", id}, {"waiting", ids.size()}});
    dueAt_ = 0;  // a new result goes out at once, whatever the last failure was
    return id;
}

void BoardClient::worker() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition is tested before sleeping, so a job set before the wait began is still
        // picked up.
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_) return;
        Job job = std::move(*pending_);
        pending_.reset();
        // The post runs unlocked; otherwise pump would stall on mutex_ for as long as the service
        // takes.
        lock.unlock();
        HttpResponse r;
        if (job.kind == Job::Kind::Register)
            r = http_.post(server_ + "/v1/players", job.body, {});
        else
            r = http_.post(server_ + "/v1/runs", job.body, {"X-Board-Signature: " + job.signature});
        lock.lock();
        done_.push_back(Done{std::move(job), r.status, std::move(r.body), std::move(r.error)});
    }
}

// Overwrites pending_, so call it only when busy_ is false, as pump does.
void BoardClient::start(Job job) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(job);
        busy_ = true;
    }
    wake_.notify_all();
}

void BoardClient::retryLater(const std::string& why) {
    // Successive failures wait 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is over the cap. take
    // sets it back to 0 on a final answer.
    backoff_ = backoff_ <= 0 ? 1 : std::min(kMaxBackoffSeconds, backoff_ * 2);
    dueAt_ = now() + backoff_;
    unreachable_ = true;
    Log::event({{"event", "board_retry"}, {"reason", why}, {"in_s", backoff_}});
}

void BoardClient::take(const Done& d) {
    // No answer, 429 and 5xx say nothing final about the job, so the store stays untouched and
    // pump builds the same job again after the pause.
    const bool retryable = !d.error.empty() || d.status == 0 || d.status == 429 || d.status >= 500;
    if (retryable) {
        retryLater(d.error.empty() ? "the service answered " + std::to_string(d.status) : d.error);
        return;
    }
    backoff_ = 0;
    unreachable_ = false;
    // Parsing without exceptions: a body that is not JSON gives a discarded value, which fails the
    // is_object tests below.
    const nlohmann::json j = nlohmann::json::parse(d.body, nullptr, false);
    if (d.job.kind == Job::Kind::Register) {
        if (d.status == 201 && j.is_object() && j.contains("player") && j.contains("secret")) {
            player_ = j["player"].get<std::string>();
            secret_ = j["secret"].get<std::string>();
            PreferenceBatch batch(prefs_);
            prefs_.SetString("BoardPlayer", player_);
            prefs_.SetString("BoardSecret", secret_);
        } else {
            // A name the service will not show (too long, control characters): register as the
            // plain default instead of never sending anything.
            const std::string why = j.is_object() ? j.value("error", "") : "";
            Log::warning("board: the name \"" + name_ + "\" was refused (" + why + "); registering as \"Player\"");
            Log::event({{"event", "board_name_refused"}, {"status", d.status}, {"reason", why}});
            // With another name the next try follows at once, as "Player". If that was the name
            // refused, only this pause keeps pump from registering again on each call.
            if (name_ == "Player") retryLater("the service refused the registration");
            name_ = "Player";
        }
        return;
    }
    // A final answer on this run: it leaves the outbox.
    const bool accepted = d.status == 200 && j.is_object() && j.value("accepted", false);
    // Read afresh and erased by id, because submit may have added runs while this one was on its
    // way.
    auto ids = outbox();
    std::erase(ids, d.job.id);
    {
        PreferenceBatch batch(prefs_);
        prefs_.DeleteKey("BoardRun." + d.job.id);
        setOutbox(ids);
    }
    nlohmann::json e{{"event", "board_submit"}, {"accepted", accepted}, {"submission", d.job.id}, {"status", d.status}};
    if (j.is_object()) {
        for (const char* k : {"reason", "rank", "best", "song", "score", "resent"})
            if (j.contains(k)) e[k] = j[k];
    }
    Log::event(e);
}

// The thread gets copies of the level, print and player id, as the song and player_ may change or
// go away meanwhile. raw stays valid when fetches_ grows, because the vector moves the pointers
// and not the Fetch objects.
void BoardClient::fetchBoard(const BoardSong& song, int type, int top, std::function<void(const OnlineBoard&)> done) {
    auto f = std::make_unique<Fetch>();
    Fetch* raw = f.get();
    raw->done = std::move(done);
    const std::string player = player_;
    std::string print;
    if (song.level <= 0) {
        char item[9];
        // Eight hex digits per item, zero-padded: 255 becomes 000000ff. At most 480 items make
        // 3840 characters.
        for (size_t i = 0; i < song.fingerprint.size() && i < kQueryPrintItems; ++i) {
            std::snprintf(item, sizeof item, "%08x", static_cast<unsigned>(song.fingerprint[i]));
            print += item;
        }
    }
    const int level = song.level;
    raw->thread = std::thread([this, raw, level, print, type, top, player] {
        const nlohmann::json j = board(level, print, type, top, player);
        OnlineBoard b;
        if (j.is_object()) {
            b.reached = true;
            b.size = j.value("size", 0LL);
            auto entry = [&](const nlohmann::json& r) {
                return OnlineBoardEntry{r.value("rank", 0LL), r.value("name", ""), r.value("score", 0LL),
                                        !player.empty() && r.value("player", "") == player};
            };
            if (j.contains("top") && j["top"].is_array())
                for (const auto& r : j["top"]) b.top.push_back(entry(r));
            if (j.contains("you") && j["you"].is_object())
                for (const auto& r : j["you"].value("neighbours", nlohmann::json::array()))
                    if (r.value("player", "") == player) b.you = entry(r);
        }
        std::lock_guard lock(mutex_);
        raw->answer = std::move(b);
    });
    fetches_.push_back(std::move(f));
}

void BoardClient::pump() {
    for (size_t i = 0; i < fetches_.size();) {
        std::optional<OnlineBoard> answer;
        {
            std::lock_guard lock(mutex_);
            answer.swap(fetches_[i]->answer);
        }
        if (!answer) {
            ++i;
            continue;
        }
        fetches_[i]->thread.join();
        // The callback is moved out and its entry erased before the call, so it may start another
        // fetchBoard, which changes fetches_. i stays put because the next entry slides into this
        // place.
        auto done = std::move(fetches_[i]->done);
        fetches_.erase(fetches_.begin() + static_cast<long>(i));
        if (done) done(*answer);
    }
    std::deque<Done> done;
    {
        std::lock_guard lock(mutex_);
        done.swap(done_);
    }
    for (const auto& d : done) {
        take(d);
        std::lock_guard lock(mutex_);
        busy_ = false;
    }
    {
        std::lock_guard lock(mutex_);
        if (busy_) return;
    }
    if (now() < dueAt_) return;
    if (player_.empty() || secret_.empty()) {
        if (outbox().empty()) return;  // no need to register before there is something to send
        start({Job::Kind::Register, "", nlohmann::json{{"name", name_}}.dump(), ""});
        return;
    }
    const auto ids = outbox();
    if (ids.empty()) return;
    const std::string& id = ids.front();
    const nlohmann::json run = nlohmann::json::parse(prefs_.GetString("BoardRun." + id), nullptr, false);
    if (!run.is_object()) {  // not ours to send: a damaged entry must not block the others
        auto rest = ids;
        rest.erase(rest.begin());
        setOutbox(rest);
        Log::event({{"event", "board_submit"}, {"accepted", false}, {"submission", id}, {"reason", "damaged outbox entry"}});
        return;
    }
    nlohmann::json body = run;
    body["submission"] = id;
    body["player"] = player_;
    body["version"] = kVersion;
    // Dumped once: the signature must cover exactly the bytes that are sent.
    const std::string text = body.dump();
    start({Job::Kind::Submit, id, text, Sha256::hmacHex(secret_, text)});
}

void BoardClient::flush(double seconds) {
    const double until = now() + seconds;
    // Cleared so that a failure from before this call does not end the flush; one during it does.
    unreachable_ = false;
    while (now() < until) {
        pump();
        bool busy;
        {
            std::lock_guard lock(mutex_);
            busy = busy_ || !done_.empty();
        }
        if (!busy && (outbox().empty() || unreachable_)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

nlohmann::json BoardClient::board(int level, const std::string& fingerprint, int type, int top, const std::string& player) {
    std::string url = server_ + "/v1/boards?type=" + std::to_string(type) + "&top=" + std::to_string(top);
    // A built-in level goes by number; with a fingerprint given, or a level of 0 or less, the
    // fingerprint names the song.
    url += level > 0 && fingerprint.empty() ? "&level=" + std::to_string(level) : "&fingerprint=" + fingerprint;
    if (!player.empty()) url += "&player=" + player;
    HttpGetOptions o;
    o.totalSeconds = 5;
    const HttpResponse r = http_.get(url, o);
    if (!r.ok()) return nullptr;
    nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_discarded() ? nlohmann::json(nullptr) : j;
}

}  // namespace zantiro

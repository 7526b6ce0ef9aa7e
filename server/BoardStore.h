// The boards in PostgreSQL: players (a random id, a display name, the secret that signs their
// submissions), songs (built-in levels by number, imported songs by acoustic fingerprint),
// every submission by its id (so a resend gets the first answer) and the best score per player,
// song and level type. One connection per store; the service keeps a pool of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PgConnection.h"

namespace zantiro::board {

struct BoardRow {
    long long rank = 0;
    std::string player, name;
    long long score = 0;
    int stars = 0;
    double distance = 0;
};

struct SubmissionRecord {
    std::string player;
    bool accepted = false;
    std::string reason;
    long long songId = 0;
};

struct RunResult {
    std::string submission, player, runDigest;
    long long songId = 0;
    int type = 0;
    long long score = 0;
    int stars = 0;
    double distance = 0;
    bool accepted = false;
    std::string reason;
};

class BoardStore {
public:
    explicit BoardStore(const std::string& url) : db_(url) {}

    // Brings an empty or older database to the newest schema; returns the version it is at.
    int migrate();
    bool healthy();

    // A new player with a fresh id and secret.
    struct NewPlayer {
        std::string id, secret;
    };
    NewPlayer createPlayer(const std::string& name);
    std::optional<std::string> playerName(const std::string& id);
    std::optional<std::string> playerSecret(const std::string& id);

    long long levelSong(int level);
    // The imported song this fingerprint matches (bit-error rate at the best alignment at most
    // kMaxBitErrorRate), made when none does (create false: 0 when none).
    long long importedSong(const std::vector<uint32_t>& fingerprint, bool create);
    static constexpr double kMaxBitErrorRate = 0.20;

    std::optional<SubmissionRecord> submission(const std::string& id);
    // Keeps the submission and, when accepted, the player's best; false when the id was taken
    // meanwhile (the caller reads it again) or the same run was already accepted: for another
    // player (`duplicateRun`) or for this one under another id.
    bool record(const RunResult& r, bool& duplicateRun);

    std::vector<BoardRow> top(long long song, int type, int n);
    // The player's row with up to `around` rows above and below; empty when not on the board.
    std::vector<BoardRow> around(long long song, int type, const std::string& player, int around);
    long long boardSize(long long song, int type);

    PgConnection& db() { return db_; }

private:
    PgConnection db_;
};

// The index entries of a fingerprint: one per distinct sub-fingerprint's upper 20 bits, which
// a re-encoding of the same recording mostly keeps.
std::vector<int32_t> fingerprintSegments(const std::vector<uint32_t>& fingerprint);
double bitErrorRate(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);

}  // namespace zantiro::board

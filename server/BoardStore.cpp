/*
 * Turns the service's questions about players, songs, runs and rankings into SQL over one
 * connection, and the text that comes back into plain structs. A run first gets a song id, from
 * its level number or by fingerprint match, and is then recorded as a submission that may raise
 * the player's row in scores; the ranking queries read only that table. Multi-step writes run in a
 * transaction that rolls back unless committed, and advisory locks keep concurrent services from
 * migrating or creating the same song twice. The schema must be migrated before the other queries
 * can work.
 */
#include "BoardStore.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <sys/random.h>

#include "platform/audio/FingerprintMatch.h"

namespace zantiro::board {

namespace {

// Each migration runs once, in order, in its own transaction; schema_version says how far a
// database has come. Append new steps; never edit a step that has shipped.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE players (
  id text PRIMARY KEY,
  name text NOT NULL,
  secret text NOT NULL,
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE songs (
  id bigserial PRIMARY KEY,
  level int UNIQUE,
  fingerprint int[],
  segments int[],
  created_at timestamptz NOT NULL DEFAULT now(),
  CHECK ((level IS NULL) <> (fingerprint IS NULL))
);
CREATE INDEX songs_segments ON songs USING gin (segments);
CREATE TABLE submissions (
  id text PRIMARY KEY,
  player_id text NOT NULL REFERENCES players(id),
  song_id bigint REFERENCES songs(id),
  type int NOT NULL,
  score bigint NOT NULL,
  stars int NOT NULL,
  distance double precision NOT NULL,
  run_digest text NOT NULL,
  accepted boolean NOT NULL,
  reason text NOT NULL DEFAULT '',
  received_at timestamptz NOT NULL DEFAULT now()
);
CREATE UNIQUE INDEX submissions_accepted_run ON submissions (run_digest) WHERE accepted;
CREATE TABLE scores (
  song_id bigint NOT NULL REFERENCES songs(id),
  type int NOT NULL,
  player_id text NOT NULL REFERENCES players(id),
  score bigint NOT NULL,
  stars int NOT NULL,
  distance double precision NOT NULL,
  submission_id text NOT NULL,
  achieved_at timestamptz NOT NULL DEFAULT now(),
  PRIMARY KEY (song_id, type, player_id)
);
CREATE INDEX scores_board ON scores (song_id, type, score DESC, achieved_at, player_id);
)sql",
};

// The result has two hex digits per byte, so 16 bytes give 32 characters. getrandom may deliver
// fewer bytes than asked, hence the loop that continues at `got`; a negative return throws rather
// than leaving zero bytes in an id or secret.
std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n < 0) throw std::runtime_error("no random source");
        got += static_cast<size_t>(n);
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Builds PostgreSQL's array literal, such as {7,-1}, or {} for an empty vector, so a whole array
// travels as one text parameter.
std::string intArray(const std::vector<int32_t>& v) {
    std::string s = "{";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) s += ',';
        s += std::to_string(v[i]);
    }
    return s + "}";
}

// Reads the literal that intArray writes. Stored values are signed, so the cast brings back the
// original bits: -1 becomes 4294967295. Empty pieces are skipped, which makes {} an empty vector.
std::vector<uint32_t> parseIntArray(const std::string& s) {
    std::vector<uint32_t> out;
    std::string cur;
    for (char c : s) {
        if (c == '{' || c == '}' || c == ',') {
            if (!cur.empty()) out.push_back(static_cast<uint32_t>(std::stoll(cur)));
            cur.clear();
        } else {
            cur += c;
        }
    }
    return out;
}

// SQL NULL reads as an empty string, and a column beyond the row throws. A NULL in a numeric
// column would therefore make the callers' std::stoll throw, which is why submission() coalesces
// song_id.
const std::string& val(const PgRow& r, size_t i) {
    static const std::string empty;
    return r.at(i) ? *r[i] : empty;
}

// The column order is a contract with the SELECT lists in top() and around(); change all three
// together.
BoardRow boardRow(const PgRow& r) {
    BoardRow b;
    b.rank = std::stoll(val(r, 0));
    b.player = val(r, 1);
    b.name = val(r, 2);
    b.score = std::stoll(val(r, 3));
    b.stars = std::stoi(val(r, 4));
    b.distance = std::stod(val(r, 5));
    return b;
}

}  // namespace

// The shift leaves 20 bits, so every entry is a non-negative int32: 0xABCDE123 becomes 0xABCDE.
// The set removes repeats, so the ranking by shared segments counts distinct values.
std::vector<int32_t> fingerprintSegments(const std::vector<uint32_t>& fingerprint) {
    std::set<int32_t> s;
    for (uint32_t v : fingerprint) s.insert(static_cast<int32_t>(v >> 12));
    return {s.begin(), s.end()};
}

double bitErrorRate(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    constexpr int kMaxShift = 8;  // sub-fingerprints of start offset between two files
    return 1.0 - fingerprintSimilarity(a, b, kMaxShift);
}

int BoardStore::migrate() {
    db_.exec("CREATE TABLE IF NOT EXISTS schema_version (version int PRIMARY KEY, applied_at timestamptz NOT NULL DEFAULT now())");
    const int steps = static_cast<int>(std::size(kMigrations));
    for (int v = 1; v <= steps; ++v) {
        // Script and version row commit together, so a failed step leaves neither behind. The
        // version is checked only after the lock is held; `continue` destroys the transaction, and
        // that rollback also releases the lock.
        PgTransaction t(db_);
        // One service at a time migrates; the others wait and find the step done.
        db_.exec("SELECT pg_advisory_xact_lock(2700)");
        if (!db_.exec("SELECT 1 FROM schema_version WHERE version = $1", {std::to_string(v)}).empty()) continue;
        // Versions count from 1 and the array from 0. A step holds several statements, which
        // exec's parameterised call would refuse.
        db_.execScript(kMigrations[v - 1]);
        db_.exec("INSERT INTO schema_version (version) VALUES ($1)", {std::to_string(v)});
        t.commit();
    }
    return steps;
}

bool BoardStore::healthy() {
    try {
        db_.exec("SELECT 1");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

BoardStore::NewPlayer BoardStore::createPlayer(const std::string& name) {
    NewPlayer p{randomHex(16), randomHex(32)};
    db_.exec("INSERT INTO players (id, name, secret) VALUES ($1, $2, $3)", {p.id, name, p.secret});
    return p;
}

std::optional<std::string> BoardStore::playerName(const std::string& id) {
    auto rows = db_.exec("SELECT name FROM players WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return val(rows[0], 0);
}

std::optional<std::string> BoardStore::playerSecret(const std::string& id) {
    auto rows = db_.exec("SELECT secret FROM players WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return val(rows[0], 0);
}

long long BoardStore::levelSong(int level) {
    // Two first submissions at once: the one whose insert loses sees no row in its own snapshot,
    // and finds the winner's on the next try.
    for (int attempt = 0;; ++attempt) {
        // The second SELECT uses the snapshot taken before the insert, so a new row comes only
        // from `made` and an existing one only from `songs`. Each retry is a new statement and, at
        // the default isolation level, sees what others have committed since. The fourth empty
        // answer throws.
        auto rows = db_.exec(
            "WITH made AS (INSERT INTO songs (level) VALUES ($1) ON CONFLICT (level) DO NOTHING RETURNING id) "
            "SELECT id FROM made UNION ALL SELECT id FROM songs WHERE level = $1",
            {std::to_string(level)});
        if (!rows.empty()) return std::stoll(val(rows[0], 0));
        if (attempt == 3) throw std::runtime_error("no song row for level " + std::to_string(level));
    }
}

long long BoardStore::importedSong(const std::vector<uint32_t>& fingerprint, bool create) {
    const std::vector<int32_t> segments = fingerprintSegments(fingerprint);
    // The column is a signed int[], so values above 2147483647 are stored as the negative number
    // with the same bits; parseIntArray reverses this.
    std::vector<int32_t> print(fingerprint.begin(), fingerprint.end());
    PgTransaction t(db_);
    // Two first submissions of one new song must not make two songs.
    if (create) db_.exec("SELECT pg_advisory_xact_lock(2701)");
    // Candidates share index segments; the most shared first. The bit-error rate decides.
    auto rows = db_.exec(
        "SELECT id, fingerprint FROM songs WHERE segments && $1::int[] "
        "ORDER BY cardinality(ARRAY(SELECT unnest(segments) INTERSECT SELECT unnest($1::int[]))) DESC, id LIMIT 8",
        {intArray(segments)});
    long long found = 0;
    // Starting at the limit makes it the acceptance test as well: a rate of exactly 0.20 still
    // matches. With rates 0.25, 0.15 and 0.18, the first is passed over, the second is taken and
    // lowers the limit to 0.15, and the third then fails. Zero can mean "none" because bigserial
    // ids start at 1.
    double best = kMaxBitErrorRate;
    for (const auto& r : rows) {
        const double ber = bitErrorRate(parseIntArray(val(r, 1)), fingerprint);
        if (ber <= best) {
            best = ber;
            found = std::stoll(val(r, 0));
        }
    }
    if (!found && create) {
        auto made = db_.exec("INSERT INTO songs (fingerprint, segments) VALUES ($1::int[], $2::int[]) RETURNING id",
                             {intArray(print), intArray(segments)});
        found = std::stoll(val(made.at(0), 0));
    }
    t.commit();
    return found;
}

std::optional<SubmissionRecord> BoardStore::submission(const std::string& id) {
    auto rows = db_.exec("SELECT player_id, accepted, reason, coalesce(song_id, 0) FROM submissions WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    // Booleans arrive in text form, "t" or "f". Song id 0 stands for a submission without a song,
    // mirroring the nullif in record().
    return SubmissionRecord{val(rows[0], 0), val(rows[0], 1) == "t", val(rows[0], 2), std::stoll(val(rows[0], 3))};
}

bool BoardStore::record(const RunResult& r, bool& duplicateRun) {
    duplicateRun = false;
    PgTransaction t(db_);
    if (r.accepted) {
        // The partial unique index allows one accepted row per digest, so same[0] is the only
        // candidate. Refused runs skip this check and may repeat a digest.
        auto same = db_.exec("SELECT player_id FROM submissions WHERE run_digest = $1 AND accepted", {r.runDigest});
        if (!same.empty()) {
            // The same player's run under a new id is the run they already have on the board.
            duplicateRun = val(same[0], 0) != r.player;
            return false;
        }
    }
    // ON CONFLICT without a target covers both the primary key and the accepted-digest index, so a
    // rival insert that lands after the check above yields no row instead of an error. The early
    // return then rolls back.
    auto inserted = db_.exec(
        "INSERT INTO submissions (id, player_id, song_id, type, score, stars, distance, run_digest, accepted, reason) "
        "VALUES ($1, $2, nullif($3, '0')::bigint, $4, $5, $6, $7, $8, $9, $10) ON CONFLICT DO NOTHING RETURNING id",
        {r.submission, r.player, std::to_string(r.songId), std::to_string(r.type), std::to_string(r.score),
         std::to_string(r.stars), std::to_string(r.distance), r.runDigest, r.accepted ? "true" : "false", r.reason});
    if (inserted.empty()) return false;
    if (r.accepted) {
        // The strict comparison keeps the older row on a tie: with 900 stored, another 900 changes
        // nothing and keeps its earlier achieved_at, which ranks it ahead, while 950 replaces the
        // whole row.
        db_.exec(
            "INSERT INTO scores (song_id, type, player_id, score, stars, distance, submission_id) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (song_id, type, player_id) DO UPDATE SET "
            "score = EXCLUDED.score, stars = EXCLUDED.stars, distance = EXCLUDED.distance, "
            "submission_id = EXCLUDED.submission_id, achieved_at = now() WHERE EXCLUDED.score > scores.score",
            {std::to_string(r.songId), std::to_string(r.type), r.player, std::to_string(r.score),
             std::to_string(r.stars), std::to_string(r.distance), r.submission});
    }
    t.commit();
    return true;
}

std::vector<BoardRow> BoardStore::top(long long song, int type, int n) {
    // Equal scores rank by earlier achieved_at, then player id, so no two rows share a rank.
    // around() must use the same order, or a player's rank would differ between the two answers.
    auto rows = db_.exec(
        "SELECT row_number() OVER (ORDER BY s.score DESC, s.achieved_at, s.player_id), s.player_id, p.name, s.score, "
        "s.stars, s.distance FROM scores s JOIN players p ON p.id = s.player_id WHERE s.song_id = $1 AND s.type = $2 "
        "ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $3",
        {std::to_string(song), std::to_string(type), std::to_string(n)});
    std::vector<BoardRow> out;
    for (const auto& r : rows) out.push_back(boardRow(r));
    return out;
}

// The row comparisons swap the time and id operands, so one ">" means higher score, then earlier
// time, then smaller id. `up` sorts backwards to take the nearest rows ahead rather than the
// leaders. Ranks start at ahead minus the size of `up`: for the player ranked 10 with around 2,
// that is 9 - 2 = 7, so the rows get 8 to 12. If the player has no score, `me` is empty and so is
// every join with it.
std::vector<BoardRow> BoardStore::around(long long song, int type, const std::string& player, int around) {
    // The player's rank counts the rows ahead through the board's index; the neighbours are the
    // rows just ahead and just behind in the same order.
    auto rows = db_.exec(
        "WITH me AS (SELECT score, achieved_at, player_id FROM scores WHERE song_id = $1 AND type = $2 AND player_id = $3), "
        "ahead AS (SELECT count(*) AS n FROM scores s, me WHERE s.song_id = $1 AND s.type = $2 AND "
        "  (s.score, me.achieved_at, me.player_id) > (me.score, s.achieved_at, s.player_id)), "
        "up AS (SELECT s.* FROM scores s, me WHERE s.song_id = $1 AND s.type = $2 AND "
        "  (s.score, me.achieved_at, me.player_id) > (me.score, s.achieved_at, s.player_id) "
        "  ORDER BY s.score, s.achieved_at DESC, s.player_id DESC LIMIT $4), "
        "down AS (SELECT s.* FROM scores s, me WHERE s.song_id = $1 AND s.type = $2 AND "
        "  (me.score, s.achieved_at, s.player_id) > (s.score, me.achieved_at, me.player_id) "
        "  ORDER BY s.score DESC, s.achieved_at, s.player_id LIMIT $4), "
        "rows AS (SELECT * FROM up UNION ALL SELECT s.* FROM scores s, me WHERE s.song_id = $1 AND s.type = $2 "
        "  AND s.player_id = me.player_id UNION ALL SELECT * FROM down) "
        "SELECT (SELECT n FROM ahead) + row_number() OVER (ORDER BY r.score DESC, r.achieved_at, r.player_id) "
        "  - (SELECT count(*) FROM up), r.player_id, p.name, r.score, r.stars, r.distance "
        "FROM rows r JOIN players p ON p.id = r.player_id ORDER BY r.score DESC, r.achieved_at, r.player_id",
        {std::to_string(song), std::to_string(type), player, std::to_string(around)});
    std::vector<BoardRow> out;
    for (const auto& r : rows) out.push_back(boardRow(r));
    return out;
}

long long BoardStore::boardSize(long long song, int type) {
    // The primary key gives each player one row per song and type, so this counts players.
    auto rows = db_.exec("SELECT count(*) FROM scores WHERE song_id = $1 AND type = $2",
                         {std::to_string(song), std::to_string(type)});
    return std::stoll(val(rows.at(0), 0));
}

}  // namespace zantiro::board

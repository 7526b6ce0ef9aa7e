/*
 * Keeps each leaderboard's best score in a map that answers every query, and copies improvements
 * to an SQLite table. A report goes into the map first, then its board joins a set of waiting
 * boards, and flush() writes that set, opening the file beforehand if it is closed and worth
 * another try. A board leaves the set only after the commit, so a failed write costs nothing while
 * the object lives. Opening and reading merge the file's scores into the map by the higher value,
 * so they can run again at any time without lowering a best.
 */
#include "platform/services/sqlite/SqliteGameServices.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/prefs/sqlite/SqliteFile.h"

namespace zantiro {

namespace {

const char* kSchema =
    "CREATE TABLE IF NOT EXISTS leaderboard_best ("
    " leaderboard TEXT PRIMARY KEY NOT NULL,"
    " score INTEGER NOT NULL)";

// Keeps the higher of the stored and the reported score.
const char* kReport =
    "INSERT INTO leaderboard_best(leaderboard, score) VALUES(?1, ?2)"
    " ON CONFLICT(leaderboard) DO UPDATE SET score = MAX(score, excluded.score)";

// A path as an SQLite URI, for the options only a URI can give.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        // Anything else is percent-encoded, since a '?' or '#' would end the path in a URI and a
        // '%' would start an escape: "my games" becomes "my%20games". The byte is unsigned because
        // isalnum() is undefined for negative values.
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') {
            uri += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?" + query;
}

}  // namespace

SqliteGameServices::SqliteGameServices(std::filesystem::path file) : file_(std::move(file)) {
    std::string error;
    int code = SQLITE_OK;
    StoreFault why = StoreFault::None;
    bool opened = open(error, code, why);
    std::error_code ec;
    // symlink_status() looks at the link itself, so a link whose target is gone still counts as
    // something to move.
    if (!opened && isSqliteCorruption(code) && std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
        // Kept in memory only, every later start would lose its new bests too.
        best_.clear();
        const MovedDatabase moved = moveDatabaseAside(file_);
        movedAside_ = moved.to;
        if (moved.clear()) {
            Log::error("leaderboards: " + file_.string() + " is damaged (" + error + "); moved it to " +
                       moved.to.string() + " and started fresh boards");
            // Overwrites error and code, so the steps below judge the fresh file and not the
            // damaged one.
            opened = open(error, code, why);
        } else {
            error = moved.error;
        }
    }
    if (opened) return;
    // A damaged file that stays in place is not opened again this session; any other is.
    retryOpen_ = !isSqliteCorruption(code);
    fault_ = retryOpen_ ? why : StoreFault::Failed;
    // A file that opened read-only has already filled best_ inside open(); this is for one that
    // gave nothing.
    if (retryOpen_ && best_.empty()) readWithoutWriting();
    Log::warning("leaderboards: cannot write " + file_.string() + " (" + error + "); keeping the bests in memory" +
                 (retryOpen_ ? " and trying the file again" : ""));
}

SqliteGameServices::~SqliteGameServices() {
    // The last chance for the waiting boards; whatever is still pending afterwards is reported by
    // name and score.
    flush();
    if (!pending_.empty()) {
        std::string lost;
        for (const std::string& id : pending_) lost += (lost.empty() ? "" : ", ") + id + " " + std::to_string(best_[id]);
        Log::error("leaderboards: " + file_.string() + ": " + std::to_string(pending_.size()) +
                   " bests reported while it could not be written are lost: " + lost);
    }
    if (db_) sqlite3_close(db_);
}

// Sets db_ only when the file is checked, writable and has its table; on failure it closes its own
// handle and fills in all three out parameters. The constructor and flush() both call it.
bool SqliteGameServices::open(std::string& error, int& code, StoreFault& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string detail;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        rc = sqliteQuickCheck(db, detail);
    }
    // SQLite may open a write-protected file read-only and still report success, so the handle
    // itself is asked.
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
        readBests(db);  // what it holds still shows
        rc = SQLITE_READONLY;
        detail = "the file or its folder is read-only";
    }
    if (rc == SQLITE_OK) {
        // The results of both settings are ignored, as the boards work in other journal modes too;
        // creating the table decides whether the file is usable.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        code = rc;
        // Extended codes keep the primary code in their low byte: SQLITE_READONLY_DIRECTORY is
        // 1544, and 1544 & 0xff is 8, SQLITE_READONLY.
        why = (rc & 0xff) == SQLITE_READONLY && db ? StoreFault::ReadOnly : sqliteStoreFault(db);
        // The message belongs to the connection, so it is copied before the close. A failed open
        // can still leave a handle to close.
        error = !detail.empty() ? detail : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    readBests(db);
    db_ = db;
    return true;
}

bool SqliteGameServices::readBests(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT leaderboard, score FROM leaderboard_best", -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* id = sqlite3_column_text(st, 0);
        const long long score = sqlite3_column_int64(st, 1);
        auto [it, fresh] = best_.try_emplace(id ? reinterpret_cast<const char*>(id) : "", score);
        // A higher score already in memory stays, which matters when flush() opens the file after
        // reports have come in.
        if (!fresh && score > it->second) it->second = score;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

void SqliteGameServices::readWithoutWriting() {
    // A journalled file in a folder that cannot be written may need to be read as unchanging.
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        const bool read = sqlite3_open_v2(fileUri(file_.string(), query).c_str(), &db,
                                          SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK &&
                          readBests(db);
        sqlite3_close(db);
        if (read) return;
    }
}

StoreFault SqliteGameServices::writePending() {
    if (pending_.empty()) return StoreFault::None;
    sqlite3_stmt* st = nullptr;
    // IMMEDIATE takes the write lock at once, so a file locked by another process fails here,
    // after the busy timeout, before a row is touched.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, kReport, -1, &st, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        sqlite3_bind_text(st, 1, it->c_str(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, best_[*it]);
        ok = sqlite3_step(st) == SQLITE_DONE;
        // The statement must be reset before the next board's values can be bound; ok already
        // holds the result of the step.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return StoreFault::None;
    const StoreFault why = sqliteStoreFault(db_);  // before the rollback's own result hides it
    // fault_ is updated by flush() only after this returns, so a run of failures logs just the
    // first.
    if (fault_ == StoreFault::None)
        Log::warning("leaderboards: cannot store a best in " + file_.string() + " (" + sqlite3_errmsg(db_) +
                     "); kept in memory until the file takes it");
    // Autocommit is off only inside a transaction. If BEGIN failed, or SQLite already rolled back
    // by itself, there is nothing to undo.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return why;
}

void SqliteGameServices::flush() {
    if (!db_) {
        if (!retryOpen_) return;
        std::string error;
        int code = SQLITE_OK;
        StoreFault why = StoreFault::None;
        if (!open(error, code, why)) {
            // Damage found on a later attempt ends the retries for this session; other errors
            // leave them on.
            if (isSqliteCorruption(code)) retryOpen_ = false;
            fault_ = retryOpen_ ? why : StoreFault::Failed;
            return;
        }
        retryOpen_ = false;
    }
    // Counted before the set is emptied, for the message below.
    const size_t waiting = pending_.size();
    if (const StoreFault why = writePending(); why != StoreFault::None) {
        fault_ = why;
        return;
    }
    pending_.clear();
    if (fault_ != StoreFault::None) {
        fault_ = StoreFault::None;
        Log::info("leaderboards: " + file_.string() + " takes writes again; wrote the " + std::to_string(waiting) +
                  " bests kept in memory");
    }
}

void SqliteGameServices::reportScore(const std::string& leaderboardId, long long score) {
    if (leaderboardId.empty()) return;
    auto [it, fresh] = best_.try_emplace(leaderboardId, score);
    if (!fresh) {
        // An equal or lower score changes nothing and does not reach flush(): with 50 held, 50 and
        // 30 stop here and 80 goes on.
        if (score <= it->second) return;
        it->second = score;
    }
    // A set, so a board improved several times while the file refuses writes is written once, with
    // the latest value from best_.
    pending_.insert(leaderboardId);
    flush();
}

// Answers from memory alone, so the bests are available even when the file is not.
std::vector<LeaderboardScore> SqliteGameServices::bestScores() {
    std::vector<LeaderboardScore> out;
    out.reserve(best_.size());
    for (const auto& [id, score] : best_) out.push_back({id, score});
    return out;
}

}  // namespace zantiro

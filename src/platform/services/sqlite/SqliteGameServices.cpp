#include "platform/services/sqlite/SqliteGameServices.h"

#include <sqlite3.h>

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

}  // namespace

SqliteGameServices::SqliteGameServices(std::filesystem::path file) : file_(std::move(file)) {
    std::string error;
    int code = SQLITE_OK;
    persistent_ = open(file_.string(), error, code);
    std::error_code ec;
    if (!persistent_ && isSqliteCorruption(code) && std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) {
        // Kept in memory only, every later start would lose its new bests too.
        const MovedDatabase moved = moveDatabaseAside(file_);
        movedAside_ = moved.to;
        if (moved.clear()) {
            Log::error("leaderboards: " + file_.string() + " is damaged (" + error + "); moved it to " +
                       moved.to.string() + " and started fresh boards");
            persistent_ = open(file_.string(), error, code);
        } else {
            error = moved.error;
        }
    }
    if (!persistent_) {
        Log::warning("leaderboards: cannot use " + file_.string() + " (" + error + "); keeping scores in memory" +
                     (isSqliteCorruption(code) ? "" : "; the file is kept and tried again at the next start"));
        if (!open(":memory:", error, code)) Log::error("leaderboards: " + error);
    }
}

SqliteGameServices::~SqliteGameServices() {
    if (db_) sqlite3_close(db_);
}

bool SqliteGameServices::open(const std::string& name, std::string& error, int& code) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string detail;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        rc = sqliteQuickCheck(db, detail);
    }
    if (rc == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        code = rc;
        error = !detail.empty() ? "quick check: " + detail : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    return true;
}

void SqliteGameServices::report(const std::string& what) {
    if (reported_) return;  // once: a full disk must not flood the log
    reported_ = true;
    Log::warning("leaderboards: " + what);
}

void SqliteGameServices::reportScore(const std::string& leaderboardId, long long score) {
    if (!db_ || leaderboardId.empty()) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, kReport, -1, &st, nullptr) != SQLITE_OK) {
        report(sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(st, 1, leaderboardId.c_str(), static_cast<int>(leaderboardId.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, score);
    if (sqlite3_step(st) != SQLITE_DONE) report(std::string("cannot store a score: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(st);
}

std::vector<LeaderboardScore> SqliteGameServices::bestScores() {
    std::vector<LeaderboardScore> out;
    if (!db_) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT leaderboard, score FROM leaderboard_best ORDER BY leaderboard", -1, &st,
                           nullptr) != SQLITE_OK) {
        report(sqlite3_errmsg(db_));
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* id = sqlite3_column_text(st, 0);
        out.push_back({id ? reinterpret_cast<const char*>(id) : "", sqlite3_column_int64(st, 1)});
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace zantiro

/*
 * Keeps typed preferences in one SQLite table behind a cache. Reads fill the cache, remembering
 * absent keys too; sets change the cache first and then write the row from it, so a value reads
 * back even when the file refuses it. Refused keys wait in a pending set until a later set, Save,
 * batch or the destructor writes them with the value cached by then. Opening checks a file before
 * changing it, moves a damaged one aside and falls back to an in-memory database. Nested batches
 * share one transaction, counted by depth.
 */
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/prefs/sqlite/SqliteFile.h"

namespace zantiro {

namespace {

// Indexed by Statement, so the order here must match that enum. BEGIN IMMEDIATE takes the write
// lock at once, so a locked file fails at the start of a transaction and not at its first row.
const char* const kSql[] = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
};



// Runs `sql` and returns its first column of the first row as text.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    std::string error;
    int code = SQLITE_OK;
    if (open(file_.string(), error, code)) {
        persistent_ = true;
        return;
    }
    // Tests the name itself without following a link, so a dangling link counts as present.
    bool present = std::filesystem::exists(std::filesystem::symlink_status(file_, ec));
    const bool damaged = isSqliteCorruption(code);
    if (present && damaged) {
        const MovedDatabase moved = moveDatabaseAside(file_);
        movedAside_ = moved.to;
        if (movedAside_.empty()) {
            Log::error("preference store " + file_.string() + " is damaged (" + error +
                       ") and cannot be moved aside (" + moved.error + ")");
        } else {
            Log::error("preference store " + file_.string() + " is damaged (" + error + "); moved it to " +
                       movedAside_.string() + (moved.clear() ? " and started a fresh store" : ""));
            // A journal that stayed behind could be replayed into a new file of the same name, so
            // no fresh store is opened then, and the failed move becomes the reason logged below.
            if (!moved.clear()) error = moved.error;
            if (moved.clear() && open(file_.string(), error, code)) {
                persistent_ = true;
                return;
            }
        }
    }
    Log::error("cannot use the preference store " + file_.string() + " (" + error +
               "); settings and progress of this session will not be kept" +
               (present && !damaged ? "; the file is kept as it is and tried again at the next start" : ""));
    // Set before the in-memory open, and never cleared afterwards: writes into the memory database
    // succeed, but the player must still learn that nothing is kept.
    fault_ = StoreFault::Unopened;
    std::string memoryError;
    if (!open(":memory:", memoryError, code)) {
        Log::error("cannot open an in-memory preference store either: " + memoryError);
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (batchDepth_ > 0) {
        Log::warning("preference store closed inside a batch; committing it");
        // Whatever the nesting was, this makes the next endBatch the outermost one, which commits.
        batchDepth_ = 1;
        endBatch();
    }
    // Last attempt for the waiting keys. It must come before close(), which finalizes the
    // statements flush() needs.
    if (!pending_.empty() && flush() != StoreFault::None) {
        std::string keys;
        for (const std::string& k : pending_) keys += (keys.empty() ? "" : ", ") + k;
        Log::error("preference store " + file_.string() + ": " + std::to_string(pending_.size()) +
                   " values set while it could not be written are lost: " + keys);
    }
    close();
}

bool SqlitePreferenceStore::open(const std::string& name, std::string& error, int& code) {
    code = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message is built before close(), because sqlite3_errmsg needs the connection. Closing
    // here leaves db_ null and the statements finalized, so the constructor can call open() again
    // with another name.
    auto fail = [&](int rc, const std::string& what, const std::string& detail = "") {
        code = rc;
        error = what + ": " + (!detail.empty() ? detail : db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        close();
        return false;
    };
    if (code != SQLITE_OK) return fail(code, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // SQLite may quietly open a write-protected file read-only although read-write was asked for.
    // Reporting SQLITE_READONLY, which is not a corruption code, keeps the constructor from moving
    // the file aside.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return fail(SQLITE_READONLY, "cannot write", "the file or its folder is read-only");
    }

    // Everything up to the journal switch only reads, so a file that fails here is moved
    // aside exactly as it was found.
    std::string result;
    if (int rc = sqliteQuickCheck(db_, result); rc != SQLITE_OK) {
        return result.empty() ? fail(rc, "cannot read") : fail(rc, "quick check", result);
    }
    std::string tables, ours;
    if (int rc = queryText(db_, "SELECT count(*) FROM sqlite_schema", tables); rc != SQLITE_OK) {
        return fail(rc, "cannot read");
    }
    if (int rc = queryText(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", ours);
        rc != SQLITE_OK) {
        return fail(rc, "cannot read");
    }
    // An empty schema means a new or still empty file, which may get our table. A file with other
    // tables but no prefs is reported as SQLITE_NOTADB, so the constructor treats it like a
    // damaged one.
    const bool fresh = tables == "0";
    if (!fresh && ours == "0") return fail(SQLITE_NOTADB, "not a preference store", "it holds other tables");
    auto prepare = [&] {
        for (int i = 0; i < kStatementCount; ++i) {
            int rc = sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    };
    if (!fresh) {
        // Our table with other columns: some other program's file, kept aside like a damaged one.
        if (int rc = prepare(); rc != SQLITE_OK) return fail(SQLITE_NOTADB, "unexpected layout");
    }

    const bool inMemory = name == ":memory:";
    if (int rc = queryText(db_, "PRAGMA journal_mode=WAL", result); rc != SQLITE_OK) {
        return fail(rc, "cannot set the journal mode");
    }
    if (!inMemory && result != "wal") return fail(SQLITE_CANTOPEN, "cannot set the journal mode", result);
    if (int rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return fail(rc, "cannot set the sync mode");
    }
    if (fresh) {
        if (int rc = sqlite3_exec(db_,
                                  "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, "
                                  "type INTEGER NOT NULL, value) WITHOUT ROWID",
                                  nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            return fail(rc, "cannot create the table");
        }
        // In a fresh file the statements can be compiled only now, since preparing them needs the
        // prefs table to exist.
        if (int rc = prepare(); rc != SQLITE_OK) return fail(rc, "cannot prepare");
    }
    return true;
}

// Can be called after a partly failed open: finalizing a null statement does nothing, and the
// pointers are nulled so that nothing is finalized twice. Statements go before the connection they
// belong to.
void SqlitePreferenceStore::close() {
    for (sqlite3_stmt*& st : statements_) {
        sqlite3_finalize(st);
        st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlitePreferenceStore::report(const std::string& what) {
    Log::error("preference store " + file_.string() + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "closed"));
}

// For statements whose rows don't matter. The reset in finish() follows failure as well as
// success, so the statement can be used again; a null statement, as after a failed open, counts as
// failure.
bool SqlitePreferenceStore::run(Statement s) {
    sqlite3_stmt* st = statements_[s];
    if (!st) return false;
    int rc = sqlite3_step(st);
    finish(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Bound keys point into the caller's strings: drop them once the statement is done.
void SqlitePreferenceStore::finish(Statement s) {
    if (sqlite3_stmt* st = statements_[s]) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
}

// Logs only the change from working to failing, so a full disk does not fill the log with a line
// per set. A later failure may change the reason, but Unopened stays for the whole session.
void SqlitePreferenceStore::failed(const std::string& what, StoreFault why) {
    if (fault_ == StoreFault::None) report(what + " (kept in memory until the file takes it)");
    if (fault_ != StoreFault::Unopened) fault_ = why;
}

void SqlitePreferenceStore::set(const std::string& key, ValueType type, int i, double f, const std::string* s) {
    Cached c;
    c.present = true;
    c.type = type;
    c.i = i;
    c.f = f;
    if (s) c.s = *s;
    // The cache must hold the new value before write(), because writeRow() takes the row from
    // there.
    cache_.insert_or_assign(key, std::move(c));
    write(key);
}

void SqlitePreferenceStore::write(const std::string& key) {
    if (!db_) return;
    if (batchDepth_ > 0) {
        // The key is noted even after the batch has failed, when no more rows are tried:
        // endBatch() moves all noted keys to pending_, so the whole batch is written later.
        batchKeys_.insert(key);
        if (!batchFailed_ && !writeRow(key)) {
            batchFailed_ = true;
            failed("cannot store \"" + key + "\"", sqliteStoreFault(db_));
        }
        return;
    }
    // The key joins those still waiting, so each set also retries the older ones. With "a"
    // waiting, setting "b" writes both in one transaction; if that fails, both wait.
    pending_.insert(key);
    if (const StoreFault why = flush(); why != StoreFault::None) failed("cannot store \"" + key + "\"", why);
}

// Brings the key's row in line with the cache: an entry marked absent, or no entry, deletes the
// row, anything else inserts or replaces it. Deleting a row that does not exist succeeds too.
bool SqlitePreferenceStore::writeRow(const std::string& key) {
    const auto it = cache_.find(key);
    const Cached absent;
    const Cached& c = it != cache_.end() ? it->second : absent;
    if (!c.present) {
        sqlite3_stmt* st = statements_[kDelete];
        if (!st) return false;
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return run(kDelete);
    }
    sqlite3_stmt* st = statements_[kSet];
    if (!st) return false;
    // SQLITE_STATIC makes no copy, so the key and the cached string must stay unchanged until
    // finish() drops the bindings.
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, static_cast<int>(c.type));
    switch (c.type) {
        case ValueType::Int: sqlite3_bind_int(st, 3, c.i); break;
        case ValueType::Float: sqlite3_bind_double(st, 3, c.f); break;
        case ValueType::String: sqlite3_bind_text(st, 3, c.s.data(), static_cast<int>(c.s.size()), SQLITE_STATIC); break;
    }
    const int rc = sqlite3_step(st);
    finish(kSet);
    return rc == SQLITE_DONE;
}

// Writes all waiting keys or none; on failure pending_ is left whole for the next try. Inside a
// batch it refuses, because SQLite does not nest BEGIN, and endBatch() takes the waiting keys
// along instead.
StoreFault SqlitePreferenceStore::flush() {
    if (pending_.empty()) return StoreFault::None;
    if (!db_ || batchDepth_ > 0) return StoreFault::Failed;
    // A single statement is its own transaction in SQLite, so one key needs no BEGIN and COMMIT.
    if (pending_.size() == 1) {
        if (!writeRow(*pending_.begin())) return sqliteStoreFault(db_);
    } else {
        bool ok = run(kBegin);
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = writeRow(*it);
        ok = ok && run(kCommit);
        if (!ok) {
            const StoreFault why = sqliteStoreFault(db_);  // before the rollback's own result hides it
            // Autocommit is off only while a transaction is open. A failed BEGIN opened none, and
            // SQLite itself rolls back after some errors; a ROLLBACK would then fail.
            if (!sqlite3_get_autocommit(db_)) run(kRollback);
            return why;
        }
    }
    const size_t written = pending_.size();
    pending_.clear();
    if (fault_ != StoreFault::None && fault_ != StoreFault::Unopened) {
        fault_ = StoreFault::None;
        Log::info("preference store " + file_.string() + " takes writes again; wrote the " + std::to_string(written) +
                  " values kept in memory");
    }
    return StoreFault::None;
}

// Returns the cached entry, reading the table on first use. A key without a row is cached as not
// present, so asking again costs no query. Null means the read failed; that is not cached, so the
// next call tries again.
const SqlitePreferenceStore::Cached* SqlitePreferenceStore::row(const std::string& key) {
    if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
    sqlite3_stmt* st = statements_[kGet];
    if (!st) return nullptr;
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(st);
    Cached c;
    if (rc == SQLITE_ROW) {
        c.present = true;
        c.type = static_cast<ValueType>(sqlite3_column_int(st, 0));
        switch (c.type) {
            case ValueType::Int: c.i = sqlite3_column_int(st, 1); break;
            case ValueType::Float: c.f = sqlite3_column_double(st, 1); break;
            case ValueType::String: {
                const void* text = sqlite3_column_text(st, 1);
                // The byte count is asked for after sqlite3_column_text, which may convert the
                // value, and it keeps text with embedded zero bytes whole.
                c.s.assign(text ? static_cast<const char*>(text) : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
                break;
            }
        }
    }
    finish(kGet);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        report("cannot read \"" + key + "\"");
        return nullptr;
    }
    return &cache_.insert_or_assign(key, std::move(c)).first->second;
}


// Types are not converted: a key stored as Float 2.0 gives the default here, just as an absent key
// or a failed read does.
int SqlitePreferenceStore::GetInt(const std::string& key, int defaultValue) {
    const Cached* c = row(key);
    return c && c->present && c->type == ValueType::Int ? c->i : defaultValue;
}

float SqlitePreferenceStore::GetFloat(const std::string& key, float defaultValue) {
    const Cached* c = row(key);
    return c && c->present && c->type == ValueType::Float ? static_cast<float>(c->f) : defaultValue;
}

std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) {
    const Cached* c = row(key);
    return c && c->present && c->type == ValueType::String ? c->s : defaultValue;
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) { set(key, ValueType::Int, value, 0, nullptr); }

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    set(key, ValueType::Float, 0, value, nullptr);
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    set(key, ValueType::String, 0, 0, &value);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) {
    const Cached* c = row(key);
    return c && c->present;
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    // An entry marked absent, not an erased one: erasing would make the next read fetch the old
    // row if the file had refused the delete.
    cache_.insert_or_assign(key, Cached{});
    write(key);
}

void SqlitePreferenceStore::DeleteAll() {
    if (!run(kDeleteAll)) {
        // Nothing is lost: the file keeps its values, and they read back.
        report("cannot delete all keys");
        cache_.clear();
        pending_.clear();
        return;
    }
    cache_.clear();
    pending_.clear();
}

void SqlitePreferenceStore::Save() {
    // Inside a batch there is nothing to flush yet; its rows become durable with the outermost
    // endBatch().
    if (!db_ || batchDepth_ > 0) return;
    if (flush() != StoreFault::None) return;  // the fault stays; the values wait in memory
    if (!persistent_) return;
    // Syncs the journal and copies it into the database file.
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A passive checkpoint does not wait for other connections. Busy means some of the journal is
    // still to be copied; the commits remain in it, so this is no failure.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) report("cannot flush");
}

void SqlitePreferenceStore::beginBatch() {
    // Inner batches only raise the depth and join the transaction already open.
    if (batchDepth_++ > 0) return;
    batchKeys_.clear();
    batchOpen_ = run(kBegin);
    // Without a transaction the batch waits in memory and is written as one later.
    batchFailed_ = !batchOpen_;
    if (!batchOpen_) failed("cannot begin a batch", sqliteStoreFault(db_));
}

void SqlitePreferenceStore::endBatch() {
    if (batchDepth_ == 0) {
        Log::warning("preference store: endBatch without beginBatch");
        return;
    }
    if (--batchDepth_ > 0) return;
    // What waited in memory goes in the same transaction, ahead of nothing the batch changes.
    for (auto it = pending_.begin(); batchOpen_ && !batchFailed_ && it != pending_.end(); ++it)
        if (!batchKeys_.count(*it) && !writeRow(*it)) batchFailed_ = true;
    bool ok = batchOpen_ && !batchFailed_ && run(kCommit);
    if (!ok) {
        // Reads the error before the rollback replaces it. When the batch never opened,
        // beginBatch() has already reported why.
        if (batchOpen_) failed("cannot commit a batch", sqliteStoreFault(db_));
        if (db_ && !sqlite3_get_autocommit(db_)) run(kRollback);
        // The rollback undid the batch's rows, but the cache still has their values, so the keys
        // wait with the older ones for the next flush.
        pending_.insert(batchKeys_.begin(), batchKeys_.end());
    } else {
        pending_.clear();
        if (fault_ != StoreFault::None && fault_ != StoreFault::Unopened) {
            fault_ = StoreFault::None;
            Log::info("preference store " + file_.string() + " takes writes again");
        }
    }
    batchOpen_ = false;
    batchFailed_ = false;
    batchKeys_.clear();
}

}  // namespace zantiro

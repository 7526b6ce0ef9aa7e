// What the SQLite stores (preferences, leaderboards) share about their files: which failures mean
// the file itself is damaged, and moving a damaged database aside together with its journal.
#pragma once

#include <filesystem>
#include <string>

#include "platform/prefs/StoreFault.h"

struct sqlite3;

namespace zantiro {

// SQLITE_CORRUPT or SQLITE_NOTADB (extended codes too): the file's contents are damaged or not a
// database. Every other failure (I/O error, full disk, read-only, locked) is the device's or the
// access's, says nothing about the contents, and must leave the file where it is.
bool isSqliteCorruption(int code);

// "PRAGMA quick_check(1)": SQLITE_OK with `detail` empty when the file is sound; SQLITE_CORRUPT
// with the first complaint in `detail` when it is not; the failing code when it cannot be read.
int sqliteQuickCheck(sqlite3* db, std::string& detail);

// What the last failed call on `db` says about its file: the disk is full, it cannot be written
// (a read-only file or folder), or another fault.
StoreFault sqliteStoreFault(sqlite3* db);

struct MovedDatabase {
    std::filesystem::path to;  // empty when the file itself could not be moved
    std::string error;         // why the file or one of its journals could not be moved
    // The database and its journals are all out of the way: a fresh file can be made.
    bool clear() const { return !to.empty() && error.empty(); }
};

// Renames `file` as moveAside() does, and its "-wal", "-shm" and "-journal" beside it under the
// new name, so the pair stays openable there. A journal left behind would be replayed into a
// fresh file, so when one cannot be moved the result is not clear().
MovedDatabase moveDatabaseAside(const std::filesystem::path& file);

}  // namespace zantiro

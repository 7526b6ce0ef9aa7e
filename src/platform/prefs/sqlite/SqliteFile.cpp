/*
 * Tells damaged SQLite contents from faults of the disk or of access, and renames a damaged
 * database with its journals. Codes are cut to their low byte, the primary code, before they are
 * compared. The main file moves first, so when that fails the journals still lie beside it.
 */
#include "platform/prefs/sqlite/SqliteFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "platform/files/FileOps.h"

namespace zantiro {

bool isSqliteCorruption(int code) {
    // An extended code adds detail above the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
    // = 11, which is SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

StoreFault sqliteStoreFault(sqlite3* db) {
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    // SQLite may report only a general I/O error; the system's errno then tells a full disk from a
    // refused write.
    const int sys = db ? sqlite3_system_errno(db) : 0;
    if ((code & 0xff) == SQLITE_FULL || sys == ENOSPC || sys == EDQUOT || sys == EFBIG) return StoreFault::DiskFull;
    if ((code & 0xff) == SQLITE_READONLY || sys == EROFS || sys == EACCES || sys == EPERM) return StoreFault::ReadOnly;
    return StoreFault::Failed;
}

int sqliteQuickCheck(sqlite3* db, std::string& detail) {
    detail.clear();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            std::string result = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
            if (result != "ok") {
                std::replace(result.begin(), result.end(), '\n', ' ');
                detail = result.substr(0, 200);
                rc = SQLITE_CORRUPT;
            }
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

MovedDatabase moveDatabaseAside(const std::filesystem::path& file) {
    MovedDatabase out;
    out.to = moveAside(file, out.error);
    if (out.to.empty()) return out;
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::filesystem::path side = file, sideTarget = out.to;
        side += suffix;
        sideTarget += suffix;
        // symlink_status does not follow links, so a dangling link of that name is moved too.
        if (std::filesystem::exists(std::filesystem::symlink_status(side, ec))) {
            std::filesystem::rename(side, sideTarget, ec);
            if (ec) out.error = "cannot move " + side.string() + ": " + ec.message();
        }
    }
    return out;
}

}  // namespace zantiro

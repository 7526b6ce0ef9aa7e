/*
 * Runs SQL over a libpq connection that is opened on first use and reopened after a loss. Each
 * call first makes sure of the connection, then copies the result into C++ strings or throws. A
 * failed statement is not retried, because a new session would have lost the transaction it
 * belonged to.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

namespace zantiro::board {

PgConnection::PgConnection(std::string url) : url_(std::move(url)) {}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

// PQstatus reports the last known state without asking the server, so a dropped connection may
// show only when the next statement fails.
bool PgConnection::connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

void PgConnection::ensure() {
    if (connected()) return;
    if (conn_) {
        PQfinish(conn_);
        conn_ = nullptr;
    }
    conn_ = PQconnectdb(url_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message belongs to the connection object, which needs PQfinish even after a failed
        // connect, so it is copied first.
        std::string why = PQerrorMessage(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        throw PgUnavailable("database: " + why);
    }
    // Notices (e.g. "relation already exists, skipping") are not ours to print.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

PgRows PgConnection::exec(const std::string& sql, const std::vector<std::optional<std::string>>& params) {
    ensure();
    std::vector<const char*> values;
    values.reserve(params.size());
    // A missing value becomes a null pointer, which libpq sends as SQL NULL. The pointers borrow
    // from `params`, which outlives the call.
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    PGresult* r = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr,
                               nullptr, 0);
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        // `state` points into the result, so it is copied into `code` before PQclear.
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        std::string code = state ? state : "";
        if (r) PQclear(r);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
        // Class 08 (connection exception), 57P (operator intervention: shutdown) or a dead
        // socket: the database is away, not the statement wrong.
        if (PQstatus(conn_) != CONNECTION_OK || code.rfind("08", 0) == 0 || code.rfind("57P", 0) == 0) {
            // Dropping the handle makes the next ensure() connect afresh. The prefix tests send
            // 57P01 here, while 23505, a unique violation, goes on to PgError.
            PQfinish(conn_);
            conn_ = nullptr;
            throw PgUnavailable("database: " + why);
        }
        throw PgError("database: " + why, code);
    }
    PgRows rows;
    const int n = PQntuples(r), m = PQnfields(r);
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        PgRow row;
        row.reserve(static_cast<size_t>(m));
        for (int j = 0; j < m; ++j)
            row.push_back(PQgetisnull(r, i, j) ? std::nullopt : std::optional<std::string>(PQgetvalue(r, i, j)));
        rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows;
}

void PgConnection::execScript(const std::string& sql) {
    ensure();
    // PQexec accepts several statements and stops at the first that fails. Under the caller's
    // BEGIN they take effect only at its COMMIT.
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        std::string why = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
        if (r) PQclear(r);
        throw PgError("database: " + why, "");
    }
    PQclear(r);
}

// Also covers plain early returns. Nothing may escape here: an exception thrown during unwinding
// would end the process.
PgTransaction::~PgTransaction() {
    if (done_) return;
    try {
        c_.exec("ROLLBACK");
    } catch (...) {
        // A lost connection has rolled back already.
    }
}

}  // namespace zantiro::board

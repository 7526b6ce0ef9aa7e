// One libpq connection: statements only with parameters ($1, $2, ...), results as text. A lost
// connection or a database that cannot be reached throws PgUnavailable (the service answers 503);
// a failed statement throws PgError with its SQLSTATE.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;

namespace zantiro::board {

class PgError : public std::runtime_error {
public:
    PgError(const std::string& what, std::string sqlState) : std::runtime_error(what), sqlState(std::move(sqlState)) {}
    std::string sqlState;
};

class PgUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using PgRow = std::vector<std::optional<std::string>>;
using PgRows = std::vector<PgRow>;

class PgConnection {
public:
    explicit PgConnection(std::string url);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects when not connected (or after a loss); throws PgUnavailable when it cannot.
    void ensure();
    PgRows exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
    // Several statements at once, no parameters: the schema's own migration steps only.
    void execScript(const std::string& sql);
    bool connected() const;

private:
    std::string url_;
    pg_conn* conn_ = nullptr;
};

// BEGIN ... COMMIT, rolled back when left by an exception.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& c) : c_(c) { c_.exec("BEGIN"); }
    ~PgTransaction();
    void commit() {
        c_.exec("COMMIT");
        done_ = true;
    }

private:
    PgConnection& c_;
    bool done_ = false;
};

}  // namespace zantiro::board

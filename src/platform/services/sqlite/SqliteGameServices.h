// Game services on this machine: the leaderboards in an SQLite file of their own in the data
// folder (one row per board: its id and the best score reported). A damaged file is moved
// aside with its journal as the preference store does and fresh boards are started.
//
// The bests are held in memory too, so nothing reported is lost to a file that cannot take it:
// a write the file refuses (a full disk, a read-only file or folder) leaves the best in memory,
// fault() says why, and every later report or flush() writes all waiting bests in one
// transaction. A file that cannot be opened at start for such a reason is left as it is; its
// bests are read if it can be read, and opening it is tried again at each flush(). Writing a
// best keeps the higher of the file's and ours, so a late write never lowers one. Bests still
// waiting when the boards close are named on stderr as lost.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/services/GameServices.h"

struct sqlite3;

namespace zantiro {

class SqliteGameServices final : public GameServices {
public:
    explicit SqliteGameServices(std::filesystem::path file);
    ~SqliteGameServices() override;
    SqliteGameServices(const SqliteGameServices&) = delete;
    SqliteGameServices& operator=(const SqliteGameServices&) = delete;

    bool isInitialized() const override { return initialized_; }
    void initialize() override { initialized_ = true; }
    void reportScore(const std::string& leaderboardId, long long score) override;
    std::vector<LeaderboardScore> bestScores() override;
    StoreFault fault() const override { return fault_; }
    void flush() override;

    // The file is open for writing.
    bool persistent() const { return db_ != nullptr; }
    // Where a damaged file found at opening was moved; empty when none was.
    const std::filesystem::path& movedAsideTo() const { return movedAside_; }

private:
    bool open(std::string& error, int& code, StoreFault& why);
    bool readBests(sqlite3* db);  // merges the file's bests into memory
    void readWithoutWriting();    // the same from a file that cannot be opened for writing
    StoreFault writePending();  // every waiting best in one transaction; what stopped it

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    bool retryOpen_ = false;  // the file was kept, unopened: try it again
    bool initialized_ = false;
    std::map<std::string, long long> best_;
    std::set<std::string> pending_;  // boards whose best the file does not hold yet
    StoreFault fault_ = StoreFault::None;
};

}  // namespace zantiro

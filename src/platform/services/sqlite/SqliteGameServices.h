// Game services on this machine: the leaderboards in an SQLite file of their own in the data
// folder (one row per board: its id and the best score reported). A damaged file is moved
// aside with its journal as the preference store does and fresh boards are started; a file that
// cannot be used for another reason (full disk, read-only) stays as it is, and the boards are
// kept in memory for this run.
#pragma once

#include <filesystem>
#include <memory>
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

    bool persistent() const { return persistent_; }
    // Where a damaged file found at opening was moved; empty when none was.
    const std::filesystem::path& movedAsideTo() const { return movedAside_; }

private:
    bool open(const std::string& name, std::string& error, int& code);
    void report(const std::string& what);

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    bool persistent_ = false;
    bool initialized_ = false;
    bool reported_ = false;
};

}  // namespace zantiro

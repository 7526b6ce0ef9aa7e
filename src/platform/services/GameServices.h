// The game-services facility: leaderboards (a score reported under a leaderboard id; each board
// keeps the player's best) and the signed-in ("initialised") flag. The game draws the
// leaderboard and achievements screens itself (ui/BoardView), from rows it has. Reports never fail
// the caller: a backend whose file cannot take one keeps it in memory (read back by bestScores),
// says so through fault(), and writes it when flush() or a later report finds the file writable.
#pragma once

#include <string>
#include <vector>

#include "platform/prefs/StoreFault.h"

namespace zantiro {

struct LeaderboardScore {
    std::string leaderboardId;
    long long score = 0;
    bool operator==(const LeaderboardScore&) const = default;
};

class GameServices {
public:
    virtual ~GameServices() = default;

    virtual bool isInitialized() const = 0;
    virtual void initialize() = 0;

    virtual void reportScore(const std::string& leaderboardId, long long score) = 0;
    // The best score of every board that has one, ordered by leaderboard id.
    virtual std::vector<LeaderboardScore> bestScores() = 0;

    virtual StoreFault fault() const { return StoreFault::None; }
    virtual void flush() {}  // writes what waits in memory, if the file takes it now
};

}  // namespace zantiro

// Game services kept in memory: the headless backend, and what tests inspect.
#pragma once

#include <map>
#include <vector>

#include "platform/services/GameServices.h"

namespace zantiro {

class MemoryGameServices final : public GameServices {
public:
    bool isInitialized() const override { return initialized_; }
    void initialize() override { initialized_ = true; }
    void reportScore(const std::string& leaderboardId, long long score) override {
        reports_.push_back({leaderboardId, score});
        // try_emplace() leaves an existing entry alone, so a known board changes only for a higher
        // score. Reports of 50, 30 and 80 leave three entries in reports_, while the best goes 50,
        // 50, 80.
        auto [it, fresh] = best_.try_emplace(leaderboardId, score);
        if (!fresh && score > it->second) it->second = score;
    }
    // Built from the map on each call, so there is one entry per board, in order of id.
    std::vector<LeaderboardScore> bestScores() override {
        std::vector<LeaderboardScore> out;
        for (auto& [id, s] : best_) out.push_back({id, s});
        return out;
    }

    const std::vector<LeaderboardScore>& reports() const { return reports_; }

private:
    bool initialized_ = false;
    std::vector<LeaderboardScore> reports_;
    std::map<std::string, long long> best_;
};

}  // namespace zantiro

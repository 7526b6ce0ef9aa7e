// The run's score and the best score of the current level and level type. One per process.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"

namespace zantiro {

class ScoreManager : public Component, public FirstWins<ScoreManager> {
public:
    static Event<int>& ScoreUpdated();
    static Event<int>& HighscoreUpdated();

    int Score = 0;
    int HighScore = 0;
    bool HasNewHighScore = false;
    int TypeOfLevel = 1;
    int LevelNo = 1;

    void Reset();
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);

    // "HIGHSCORE" + level + type for a built-in level; empty for any other level (999 included).
    static std::string highScoreKey(int level, int type);

    void Awake() override;
    void Start() override;
};

}  // namespace zantiro

// The run's score and the best score of the current level and level type. One per process.
// The level and type are the stored choice until a run begins, then the run's own.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"
#include "run/RunSetup.h"

namespace zantiro {

class ScoreManager : public Component, public FirstWins<ScoreManager> {
public:
    static Event<int>& ScoreUpdated();
    static Event<int>& HighscoreUpdated();

    int Score = 0;
    int HighScore = 0;
    bool HasNewHighScore = false;
    int TypeOfLevel = 1;  // the chosen level type (the choice the screens store)

    // A new score, and the best of the chosen level ("LevelNumber") and type.
    void Reset();
    // A new score, and the best of the run's level and type: the run keeps them to its end.
    void beginRun(const RunSetup& run);
    void AddScore(int amount);
    void UpdateHighScore(int newHighScore);

    // "HIGHSCORE" + level + type for a built-in level; empty for any other level (999 included).
    static std::string highScoreKey(int level, int type);

    void Awake() override;
    void Start() override;

private:
    void resetFor(int level, int type);
    int level_ = 1, type_ = 1;  // whose best is kept
};

}  // namespace zantiro

/*
 * Keeps the running score beside the best for one level and type, which resetFor fixes as the pair
 * that later writes go to. AddScore announces the new score and, when it beats the best, passes it
 * to UpdateHighScore, which stores and announces it. A reset must therefore come before the points
 * of a new run.
 */
#include "core/ScoreManager.h"

#include "core/Platform.h"
#include "platform/files/StoragePaths.h"

namespace zantiro {

Event<int>& ScoreManager::ScoreUpdated() {
    static Event<int> e = Event<int>::withNoOp();
    return e;
}

Event<int>& ScoreManager::HighscoreUpdated() {
    static Event<int> e = Event<int>::withNoOp();
    return e;
}

std::string ScoreManager::highScoreKey(int level, int type) {
    // Every built-in level keeps its best (the game ships more than ten); the imported song's level
    // 999 has none of its own here.
    if (level < 1 || level >= 999) return {};
    // Level 12 with type 2 gives "HIGHSCORE122".
    return "HIGHSCORE" + std::to_string(level) + std::to_string(type);
}

void ScoreManager::Awake() { claimInstance(); }

void ScoreManager::Start() {
    Reset();
    if (StoragePaths* sp = engine().services().storage) Prefs().SetString("currentDirectory", sp->storageRoot());
}

void ScoreManager::Reset() { resetFor(Prefs().GetInt("LevelNumber", 0), TypeOfLevel); }

void ScoreManager::beginRun(const RunSetup& run) { resetFor(run.level, run.type); }

void ScoreManager::resetFor(int level, int type) {
    Score = 0;
    level_ = level;
    type_ = type;
    std::string key = highScoreKey(level_, type_);
    if (!key.empty()) HighScore = Prefs().GetInt(key, 0);
    HasNewHighScore = false;
}

void ScoreManager::AddScore(int amount) {
    Score += amount;
    // Score listeners run before the best is raised, so HighScore still holds the old best during
    // this call.
    ScoreUpdated()(Score);
    if (Score > HighScore) {
        UpdateHighScore(Score);
        HasNewHighScore = true;
    } else {
        HasNewHighScore = false;
    }
}

void ScoreManager::UpdateHighScore(int v) {
    if (HighScore < v) {
        HighScore = v;
        std::string key = highScoreKey(level_, type_);
        if (!key.empty()) Prefs().SetInt(key, v);
        // Announced after the field and the preference are set, so a listener reading either finds
        // the new best.
        HighscoreUpdated()(v);
    }
}

}  // namespace zantiro

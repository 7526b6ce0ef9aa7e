// The run's state machine values (stored and logged as these numbers).
#pragma once

#include <cstdint>

namespace zantiro {

enum class GameState : int32_t { Prepare = 0, Playing = 1, Paused = 2, PreGameOver = 3, GameOver = 4 };

inline const char* gameStateName(GameState s) {
    switch (s) {
        case GameState::Prepare: return "Prepare";
        case GameState::Playing: return "Playing";
        case GameState::Paused: return "Paused";
        case GameState::PreGameOver: return "PreGameOver";
        case GameState::GameOver: return "GameOver";
    }
    return "?";
}

}  // namespace zantiro

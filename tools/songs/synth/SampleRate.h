#pragma once

namespace zantiro::songs {

// Everything is rendered at the rate the game's songs are played at.
inline constexpr int kSampleRate = 44100;
inline constexpr float kSampleRateF = 44100.0f;

}  // namespace zantiro::songs

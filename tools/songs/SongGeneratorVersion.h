// Version of the generated songs. Bump it whenever a change alters the audio the generator writes:
// the shipped rhythm data records the version it was analysed from, and the build refuses a
// mismatch so that the road never drifts from the music.
#pragma once

namespace zantiro::songs {

inline constexpr int kSongGeneratorVersion = 1;

}  // namespace zantiro::songs

/*
 * Lists the modes that select scale steps and chord progressions.
 */
#pragma once

namespace zantiro::songs {

enum class Mode { Major, Minor, Dorian, Mixolydian };

}  // namespace zantiro::songs

#pragma once

#include "songs/compose/SongPlan.h"

namespace zantiro::songs {

class SongPlanner {
public:
    // Form, tempo map and chords from the recipe's seed; the length lands in 2..4 minutes.
    static SongPlan plan(const SongRecipe& recipe);

    static constexpr double kMinSeconds = 140;
    static constexpr double kMaxSeconds = 225;
};

}  // namespace zantiro::songs

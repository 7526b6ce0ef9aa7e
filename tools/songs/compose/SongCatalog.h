// The eighteen built-in songs, level 1 first.
#pragma once

#include <vector>

#include "songs/compose/SongRecipe.h"

namespace zantiro::songs {

class SongCatalog {
public:
    static constexpr int kLevelCount = 18;
    static const std::vector<SongRecipe>& recipes();
    static const SongRecipe& level(int level);  // 1..kLevelCount
};

}  // namespace zantiro::songs

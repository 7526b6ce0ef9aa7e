// What a run starts from, as one value: the level, its type's rules, the vehicle, whether it
// is the player's very first run and the song it loads. It is built once as the run begins, from the choice the screens
// stored, and everything the run does reads it there; a choice stored while the run goes on (the
// type panel opened over the results) leaves the run as it began.
#pragma once

#include "run/LevelRules.h"
#include "run/SongSource.h"

namespace zantiro {

struct RunSetup {
    static constexpr int kImportedLevel = 999;  // the player's own song

    int level = 0;                      // 1.. a built-in level; kImportedLevel; 0 none chosen
    int type = 0;                       // the level type as chosen (logs; may be no level type)
    const LevelRules* rules = nullptr;  // the type's row; null: no level type, no road is laid
    int vehicle = 0;                    // the chosen model, an index into the vehicle templates
    bool firstRun = false;              // the how-to has not been seen: the gentle start
    // What the song source is asked for, built with the rest as the run begins (core/RunSong.h);
    // empty in a set-up that only names the choice (GameManager::chosenRun).
    SongSource::Request song;

    static RunSetup of(int level, int type, int vehicle = 0, bool firstRun = false) {
        return {level, type, LevelRules::of(type), vehicle, firstRun};
    }
    bool imported() const { return level == kImportedLevel; }
    bool endless() const { return rules && rules->endless; }
};

}  // namespace zantiro

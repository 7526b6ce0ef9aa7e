// What the catalogue fixes about one built-in song; everything else follows from its seed.
#pragma once

#include <cstdint>
#include <string>

#include "songs/compose/Mode.h"
#include "songs/compose/Section.h"
#include "songs/compose/Style.h"

namespace zantiro::songs {

struct SongRecipe {
    int level = 1;
    std::string title;
    Style style = Style::House;
    int rootPitchClass = 0;  // 0 = C
    Mode mode = Mode::Major;
    double bpm = 120;
    double swing = 0;  // see TempoMap
    double swingUnitBeats = 0.25;
    // A second tempo from the start of the given occurrence (0-based; the last one when there are
    // fewer) of a section kind on. 0 bpm: one tempo throughout.
    double changeBpm = 0;
    SectionKind changeAt = SectionKind::Chorus;
    int changeOccurrence = 1;
    uint64_t seed = 1;

    std::string fileName() const;  // "song07.mp3"
};

}  // namespace zantiro::songs

// The composition plan of one song: key, tempo map, form and harmony. Cheap to make (no audio),
// and it fixes the song's exact length.
#pragma once

#include <vector>

#include "songs/compose/Chord.h"
#include "songs/compose/Scale.h"
#include "songs/compose/Section.h"
#include "songs/compose/SongRecipe.h"
#include "songs/compose/TempoMap.h"

namespace zantiro::songs {

struct SongPlan {
    static constexpr int kSampleRate = 44100;
    // The last chord rings out and the reverb dies away after the final bar.
    static constexpr double kTailSeconds = 3.0;

    SongRecipe recipe;
    Scale scale{0, Mode::Major};
    TempoMap tempo;
    std::vector<Section> sections;
    int barsPerChord = 1;  // two at fast tempos, so the harmony does not rush
    int totalBars = 0;
    std::vector<Chord> verseChords, chorusChords, bridgeChords;  // four chords each
    double endSeconds = 0;                                      // end of the last bar
    long long frames = 0;                                       // whole song with the tail

    int phraseBars() const { return 4 * barsPerChord; }
    double lengthSeconds() const { return static_cast<double>(frames) / kSampleRate; }
    const std::vector<Chord>& chordsFor(SectionKind kind) const;
};

}  // namespace zantiro::songs

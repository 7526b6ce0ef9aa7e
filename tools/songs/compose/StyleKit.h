// The musical figures of one style. Patterns are one bar of sixteen sixteenth steps.
// Drums: 'X' accent, 'x' normal, 'o' soft, 'g' ghost, '.' rest.
// Bass: 'R' root, 'O' octave above, '5' fifth, '3' third, 'A' step into the next chord's root,
//       'g' dead note, '-' hold, '.' rest.
// Keys: 'x' chord hit, '-' hold, '.' rest.
#pragma once

#include <string>
#include <vector>

#include "songs/compose/Section.h"
#include "songs/compose/Style.h"

namespace zantiro::songs {

struct PatternSet {
    std::vector<std::string> low;   // verses, bridges, outros
    std::vector<std::string> high;  // choruses
};

struct FormPart {
    SectionKind kind;
    int phrases;
};

struct StyleKit {
    PatternSet kick, snare, clap, hatClosed, hatOpen, shaker;
    PatternSet bass;
    PatternSet keys;          // no patterns: no keys
    bool pads = true;         // sustained chords under everything
    bool arpVerse = false;
    bool arpChorus = false;
    bool verseLead = true;    // otherwise the lead waits for the chorus
    bool sevenths = false;
    bool powerChords = false; // keys play root, fifth and octave only
    int leadDensity = 1;      // 0 sparse .. 2 busy, in the chorus; verses one step sparser
    bool drumIntro = false;   // the band plays from bar one instead of building up
    bool introKick = false;   // a bare kick under the intro (club style)
    double arpStepBeats = 0.25;
    std::vector<std::vector<FormPart>> forms;

    static const StyleKit& of(Style style);
};

}  // namespace zantiro::songs

// A diatonic chord named by its root degree, optionally with a seventh, and with the raised third
// that turns the minor v into the major V of a minor key.
#pragma once

#include <vector>

#include "songs/compose/Scale.h"

namespace zantiro::songs {

struct Chord {
    int degree = 0;
    bool seventh = false;
    bool majorThird = false;

    // Chord tones as degrees: root, third, fifth and the seventh when present.
    std::vector<int> toneDegrees() const;
    bool hasTone(int degree) const;  // octave-blind
    // Pitch of any scale degree heard over this chord: the raised third applies to melody too.
    int pitch(const Scale& scale, int degree, int octave) const;
};

}  // namespace zantiro::songs

/*
 * Spells chords as scale degrees and turns degrees into pitches, ignoring octaves when it compares
 * degrees.
 */
#include "songs/compose/Chord.h"

namespace zantiro::songs {

namespace {
// In C++ % keeps the sign, so the extra + 7 turns degree -1 into 6.
int mod7(int d) { return ((d % 7) + 7) % 7; }
}  // namespace

std::vector<int> Chord::toneDegrees() const {
    std::vector<int> tones{degree, degree + 2, degree + 4};
    if (seventh) tones.push_back(degree + 6);
    return tones;
}

bool Chord::hasTone(int d) const {
    for (int t : toneDegrees()) {
        if (mod7(t) == mod7(d)) return true;
    }
    return false;
}

int Chord::pitch(const Scale& scale, int d, int octave) const {
    int p = scale.midi(d, octave);
    // With root degree 4, degrees 6 and -1 both count as its third.
    if (majorThird && mod7(d - degree) == 2) ++p;
    return p;
}

}  // namespace zantiro::songs

// A key: tonic pitch class and mode. Degrees count scale steps from the tonic and may be
// negative or beyond 6 (they wrap into neighbouring octaves).
#pragma once

#include <array>
#include <string>

#include "songs/compose/Mode.h"

namespace zantiro::songs {

class Scale {
public:
    Scale(int rootPitchClass, Mode mode);

    int rootPitchClass() const { return root_; }
    Mode mode() const { return mode_; }
    bool minorTonic() const { return mode_ == Mode::Minor || mode_ == Mode::Dorian; }

    // MIDI note of `degree`, counted from the tonic of MIDI octave `octave` (octave 4 holds 60..71).
    int midi(int degree, int octave) const;
    // The degree (relative to the tonic of `octave`) whose pitch is nearest `midiNote`.
    int degreeNear(int midiNote, int octave) const;
    std::string name() const;  // "A minor"

private:
    int root_;
    Mode mode_;
    std::array<int, 7> steps_;
};

}  // namespace zantiro::songs

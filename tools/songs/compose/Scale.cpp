/*
 * Turns scale degrees into MIDI notes and back. The constructor wraps the root into 0..11 and
 * stores the mode's semitone steps, which midi reads and degreeNear searches through midi.
 */
#include "songs/compose/Scale.h"

#include <cstdlib>

namespace zantiro::songs {

namespace {

std::array<int, 7> stepsOf(Mode mode) {
    switch (mode) {
        case Mode::Major: return {0, 2, 4, 5, 7, 9, 11};
        case Mode::Minor: return {0, 2, 3, 5, 7, 8, 10};
        case Mode::Dorian: return {0, 2, 3, 5, 7, 9, 10};
        case Mode::Mixolydian: return {0, 2, 4, 5, 7, 9, 10};
    }
    return {0, 2, 4, 5, 7, 9, 11};
}

// Rounds towards minus infinity for a positive b, so degree -1 falls in octave -1, not 0.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Scale::Scale(int rootPitchClass, Mode mode) : root_(((rootPitchClass % 12) + 12) % 12), mode_(mode), steps_(stepsOf(mode)) {}

// In C major at octave 4, degree -1 gives oct -1 and index 6, hence 48 + 11 = 59.
int Scale::midi(int degree, int octave) const {
    int oct = floorDiv(degree, 7);
    int index = degree - 7 * oct;
    return 12 * (octave + 1 + oct) + root_ + steps_[static_cast<size_t>(index)];
}

int Scale::degreeNear(int midiNote, int octave) const {
    int best = 0;
    int bestDistance = 1 << 20;
    for (int d = -28; d <= 28; ++d) {
        int distance = std::abs(midi(d, octave) - midiNote);
        // The strict comparison keeps the lower degree on a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = d;
        }
    }
    return best;
}

std::string Scale::name() const {
    static const char* names[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    const char* mode = mode_ == Mode::Major ? "major" : mode_ == Mode::Minor ? "minor" : mode_ == Mode::Dorian ? "dorian" : "mixolydian";
    return std::string(names[root_]) + " " + mode;
}

}  // namespace zantiro::songs

// Renders one note of one voice into a scratch buffer. Every voice is synthesised here from
// oscillators, noise, filters and envelopes; nothing is sampled.
#pragma once

#include <vector>

#include "songs/compose/NoteEvent.h"
#include "songs/compose/Rng.h"
#include "songs/synth/VoicePreset.h"

namespace zantiro::songs {

class Voices {
public:
    // Writes the note from its start into `left` and `right` (resized as needed) and returns the
    // number of frames it lasts, ring-out included.
    static int render(const VoicePreset& preset, const NoteEvent& note, std::vector<float>& left, std::vector<float>& right, Rng& rng);

private:
    // DrumVoices.cpp
    static int drum(const VoicePreset& preset, const NoteEvent& note, std::vector<float>& left, std::vector<float>& right, Rng& rng);
    // ToneVoices.cpp
    static int tone(const VoicePreset& preset, const NoteEvent& note, std::vector<float>& left, std::vector<float>& right, Rng& rng);
};

}  // namespace zantiro::songs

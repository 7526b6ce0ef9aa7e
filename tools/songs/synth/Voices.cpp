/*
 * Sends a note to the drum or the pitched renderer according to its voice. None yields zero frames
 * without touching the buffers. A voice not listed as a drum goes to tone, so a new drum must be
 * added here.
 */
#include "songs/synth/Voices.h"

namespace zantiro::songs {

int Voices::render(const VoicePreset& preset, const NoteEvent& note, std::vector<float>& left, std::vector<float>& right, Rng& rng) {
    switch (preset.voice) {
        case Voice::None: return 0;
        case Voice::Kick:
        case Voice::KickChip:
        case Voice::Snare:
        case Voice::SnareChip:
        case Voice::Rim:
        case Voice::Clap:
        case Voice::HatClosed:
        case Voice::HatOpen:
        case Voice::HatChip:
        case Voice::Crash:
        case Voice::Tom:
        case Voice::Shaker:
        case Voice::Riser: return drum(preset, note, left, right, rng);
        default: return tone(preset, note, left, right, rng);
    }
}

}  // namespace zantiro::songs

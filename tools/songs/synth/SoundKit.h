// The sounds of a style: a voice per track and where it sits in the mix.
#pragma once

#include <array>
#include <cstddef>

#include "songs/compose/Style.h"
#include "songs/compose/Track.h"
#include "songs/synth/VoicePreset.h"

namespace zantiro::songs {

struct TrackSound {
    VoicePreset voice;
    float gainDb = 0;
    float pan = 0;     // -1 left .. 1 right
    float reverb = 0;  // send levels
    float delay = 0;
    float duck = 0;    // how far the kick pushes this track down (0..1)
};

struct SoundKit {
    std::array<TrackSound, kTrackCount> tracks{};
    float roomSize = 0.6f;  // 0..1
    float damping = 0.45f;
    float reverbReturn = 1.0f;
    float delayFeedback = 0.35f;
    double delayBeats = 0.75;  // dotted eighth

    TrackSound& operator[](Track t) { return tracks[static_cast<size_t>(t)]; }
    const TrackSound& operator[](Track t) const { return tracks[static_cast<size_t>(t)]; }

    static SoundKit of(Style style);
};

}  // namespace zantiro::songs

// Analysis stage 7: which metrical level of a beat track is the beat a listener taps.
//
// The tempo and beat stages find a regular pulse, but a pulse at half or twice the beat (or,
// in a triple feel, at two-thirds of it) explains the onsets almost as well. The level is
// decided from where the accents fall against the found beats, in an envelope that weighs the
// low registers (kick, bass, snare body) above the treble:
//  - half the tempo when nothing falls between the found beats (at their halves, quarters or
//    thirds) and they alternate in strength: they were the beat and its off-beat eighth, the
//    finest level in the music;
//  - twice the tempo when the midpoints between the found beats are accented at least half as
//    much as the beats and the quarter points are accented too: the music moves in four notes
//    per found beat with a backbeat between the found beats, which were every other beat;
//    a one-drop or half-time feel doubles too: the midpoints are weak there, but the chords
//    strike the quarter points as hard as the beats; and where the midpoints are as strong as
//    the beats, the level nearer 120 BPM wins;
//  - three-halves the tempo when the accents between the beats fall at one third and two
//    thirds of the interval in turn (three beats were found as two).
// A change must keep the tempo inside the range listeners tap. The result is the factor by
// which to scale the beat period's tempo; the beat stage then runs again at the chosen level.
#pragma once

#include <vector>

namespace zantiro {

class MetricalLevel {
public:
    struct Settings {
        double upQuarters = 0.2;    // quarter points / beats above this (and midpoints above upMidpoints): double
        double upMidpoints = 0.5;
        double chordQuarters = 0.8;  // Evidence::middleQuarters above this: double
        double evenMidpoints = 0.95; // midpoints this strong: the tempo nearer tapBpm wins
        double tapBpm = 120;
        double downMidpoints = 0.33;  // every point between the beats / beats below this, and alternate beats unequal: halve
        double downAlternation = 0.9; // weaker / stronger alternate beats
        double tripleRatio = 0.8;   // alternating third-points / beats above this: 3/2 the tempo
        double minBpm = 55;         // the range listeners tap
        double maxBpm = 205;
        double slackSeconds = 0.03;  // an accent this close to a grid point counts for it
    };

    struct Evidence {
        double onBeat = 0, midpoint = 0, quarters = 0, between = 0, evenBeats = 0, oddBeats = 0, thirdsA = 0, thirdsB = 0;
        // Filled by the caller: the larger, over the middle registers (chords, 200 Hz - 4 kHz) each
        // in its own envelope, of quarter-point accents / beat accents.
        double middleQuarters = 0;
    };

    MetricalLevel() = default;
    explicit MetricalLevel(Settings s) : settings_(s) {}

    // `envelope` is the prepared beat envelope; `beatFrames` ascending beat positions in frames.
    Evidence evidence(const std::vector<float>& envelope, double frameRateHz, const std::vector<double>& beatFrames) const;
    // Tempo factor: 1, 2, 0.5 or 1.5, given the beats' median tempo.
    double factor(const Evidence& e, double bpm) const;

private:
    Settings settings_;
};

}  // namespace zantiro

// Analysis stage 5: beat and downbeat activation → beats and bars, by Viterbi decoding of a
// bar-position model.
//
// A hidden state per frame is (beat period τ in frames, metre 3 or 4, frames since the bar
// began). The position advances by one each frame; every τ frames a beat falls, and the bar's
// first beat is its downbeat. At the end of a bar the period may change a little (the closer the
// ratio to 1, the likelier) and, rarely, the metre; more rarely still a bar is broken off after
// one of its beats and one of any tempo begins. A beat state explains the beat activation
// there and every other state its absence, as if a beat were `beatShare` times less likely than
// no beat at a frame; a downbeat state explains the downbeat activation likewise, weighed by
// `barWeight`. So the tempo, the metrical level and the phase come from the network's evidence
// together: a path at twice the beat would put its bars where the network hears half-bars, a path
// on the off-beats would miss the bar lines. The most likely path through the clip gives the beats
// and the bars.
#pragma once

#include <vector>

namespace zantiro {

class BeatDecoder {
public:
    struct Settings {
        double minBpm = 55;
        double maxBpm = 215;
        double tempoChangeLambda = 100;  // log-probability -λ·|τ'/τ - 1| of a period change at a bar line
        double beatShare = 8;            // activation above 1/beatShare is evidence for a beat
        double barWeight = 1;            // the weight of the downbeat evidence (0: bars unheard)
        double downShare = 4;            // downbeat activation above 1/downShare is evidence for a bar line
        double barSwitchLogP = -10;      // a change of metre
        double barBreakLogP = -30;       // a bar broken off after one of its beats, and a new one at any tempo
        // Weight per second of music of the log tempo evidence (how much likelier than even the
        // clip's tempo evidence finds the path's tempo). Per second, not per beat, so that twice
        // the tempo does not collect the evidence twice as often.
        double tempoWeight = 1;
        // The share of the tempo evidence at 3/2 of a tempo that counts for it. A compound beat
        // (three pulses to the beat, as in 12/8) leads the network's tempo output to read two
        // pulses as the beat, 3/2 of the tempo, while its beat output hears the beat itself: with
        // the evidence shared, the beats decide between the two.
        double compoundShare = 0.5;
        // A broad prior over tempo, also per second: -priorWeight·½·(log2(bpm / priorBpm) / priorOctaves)².
        double priorBpm = 120;
        double priorOctaves = 1;
        double priorWeight = 0;
    };

    struct Decoded {
        std::vector<long long> beats;  // frames, ascending
        std::vector<bool> downbeats;   // per beat: whether it begins a bar
    };

    BeatDecoder() = default;
    explicit BeatDecoder(Settings s) : settings_(s) {}

    // `beatActivation` and `downbeatActivation` per frame (the same length; an empty downbeat
    // activation is no bar evidence). `tempoBpm` and `tempoEvidence` (optional, the same length):
    // how likely each tempo is for the clip; each bar then also pays for how unlikely its tempo is.
    Decoded decode(const std::vector<float>& beatActivation, const std::vector<float>& downbeatActivation,
                   double frameRateHz, const std::vector<double>& tempoBpm = {},
                   const std::vector<float>& tempoEvidence = {}) const;

private:
    double tempoLogEvidence(double bpm, const std::vector<double>& bins, const std::vector<float>& evidence) const;

    Settings settings_;
};

}  // namespace zantiro

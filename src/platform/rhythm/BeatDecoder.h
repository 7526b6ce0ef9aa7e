// Analysis stage 5: beat activation → beats and bars, by Viterbi decoding of a bar-position model.
//
// Beats: a hidden state per frame is (beat period τ in frames, frames since the last beat). The
// position advances by one each frame; at the end of a period a beat falls and the period may
// change a little (the closer the ratio to 1, the likelier). The state at position 0 is the beat
// and explains the activation there; every other state explains its absence, as if a beat were
// `beatShare` times less likely than no beat at a frame. The most likely path through the whole clip gives the beats: tempo, metrical level
// and phase together, all from the network's evidence.
// Bars: a second, small model over the beats found (metre 3 or 4, position in the bar) explains
// the downbeat activation at each beat; the path gives the downbeats.
#pragma once

#include <vector>

namespace zantiro {

class BeatDecoder {
public:
    struct Settings {
        double minBpm = 55;
        double maxBpm = 215;
        double tempoChangeLambda = 100;  // log-probability -λ·|τ'/τ - 1| of a period change at a beat
        double beatShare = 8;            // activation above 1/beatShare is evidence for a beat
        double barSwitchLogP = -10;      // a change of metre
        // Weight per second of music of the log tempo evidence (how much likelier than even the
        // clip's tempo evidence finds the path's tempo). Per second, not per beat, so that twice
        // the tempo does not collect the evidence twice as often.
        double tempoWeight = 1;
        // A broad prior over tempo, also per second: -priorWeight·½·(log2(bpm / priorBpm) / priorOctaves)².
        double priorBpm = 120;
        double priorOctaves = 1;
        double priorWeight = 0;
    };

    BeatDecoder() = default;
    explicit BeatDecoder(Settings s) : settings_(s) {}

    // Beat frames, ascending. `tempoBpm` and `tempoEvidence` (optional, same length): how likely
    // each tempo is for the clip; each beat then also pays for how unlikely its tempo is.
    std::vector<long long> beats(const std::vector<float>& activation, double frameRateHz,
                                 const std::vector<double>& tempoBpm = {}, const std::vector<float>& tempoEvidence = {}) const;
    // For each beat, whether it begins a bar.
    std::vector<bool> downbeats(const std::vector<long long>& beatFrames, const std::vector<float>& downbeatActivation) const;

private:
    Settings settings_;
};

}  // namespace zantiro

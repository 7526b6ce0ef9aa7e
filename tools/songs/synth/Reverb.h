// A stereo room: parallel damped comb filters into series all-passes per side (the Schroeder-Moorer
// design), fed from a mono send with a short pre-delay and the low end cut to keep it clear.
#pragma once

#include <cstddef>
#include <vector>

namespace zantiro::songs {

class Reverb {
public:
    Reverb(float roomSize, float damping);
    // Adds the reverberated `send` into `left` and `right`, scaled by `level`.
    void process(const float* send, float* left, float* right, size_t frames, float level);

private:
    struct Comb {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buffer;
        size_t index = 0;
    };
    Comb combs_[2][8];
    AllPass allPasses_[2][4];
    float feedback_;
    float damping_;
};

}  // namespace zantiro::songs

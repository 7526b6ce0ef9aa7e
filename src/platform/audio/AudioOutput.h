// Where the mix goes: a sound card, or nothing (a sample clock the frame loop moves). The Mixer
// owns one output and does everything else itself; an output only moves sound and time.
//
// A device output calls the render function from its own thread, with the output's lock held;
// the mixer takes the same lock around every change it makes. A clocked output (headless)
// renders nothing and instead says, each frame, how many frames its clock moved.
#pragma once

#include <functional>

namespace zantiro {

class AudioOutput {
public:
    // Mixes `frames` interleaved stereo float frames into `out` and moves the mix on.
    using Render = std::function<void(float* out, int frames)>;

    virtual ~AudioOutput() = default;

    virtual int sampleRate() const = 0;
    // Begins pulling sound through `render` (a device); a clocked output keeps it unused.
    virtual void start(Render render) = 0;
    // Stops pulling: no render call runs once this returns.
    virtual void stop() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Device frames the output's own clock moved in `realSeconds` of the frame loop; only a
    // clocked output has them (a device moves through render instead).
    virtual long long clockFrames(double realSeconds) = 0;
    // From rendering a sample to its reaching the speaker.
    virtual double latencySeconds() const = 0;
    // A device's position moves in whole buffers on its own thread: between two moves the
    // position is carried on by the game clock, at most this far. 0 for a clocked output.
    virtual double carryOverSeconds() const = 0;
};

}  // namespace zantiro

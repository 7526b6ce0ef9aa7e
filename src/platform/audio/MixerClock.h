// Moves a mixer's clock with each frame's real time, first in the frame (the engine's clock
// hook): a headless output's music "plays" on the simulated clock exactly as on a sound card.
#pragma once

#include "platform/audio/Mixer.h"
#include "platform/engine/EngineSystem.h"

namespace zantiro {

class MixerClock final : public EngineSystem {
public:
    explicit MixerClock(Mixer& mixer) : mixer_(mixer) {}
    void advanceClock(double realSeconds) override { mixer_.advance(realSeconds); }

private:
    Mixer& mixer_;
};

}  // namespace zantiro

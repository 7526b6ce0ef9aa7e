// A mixer on the headless output, for tests, tools and runs without a sound card.
#pragma once

#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/audio/headless/HeadlessOutput.h"

namespace zantiro {

class HeadlessMixer final : public Mixer {
public:
    explicit HeadlessMixer(int sampleRate = 48000) : Mixer(std::make_unique<HeadlessOutput>(sampleRate)) {}

    // Device frames the clock has moved since construction.
    long long clockFrames() const { return static_cast<const HeadlessOutput&>(output()).totalFrames(); }
    HeadlessOutput& headlessOutput() { return static_cast<HeadlessOutput&>(output()); }
};

}  // namespace zantiro

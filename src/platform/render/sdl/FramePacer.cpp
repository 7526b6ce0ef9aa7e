#include "platform/render/sdl/FramePacer.h"

#include <SDL2/SDL.h>

namespace zantiro {

FramePacer::FramePacer()
    : last_(SDL_GetPerformanceCounter()), frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

float FramePacer::next(int targetFps, float maxStep) {
    auto since = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - last_) / frequency_; };
    if (targetFps > 0) {
        const double frame = 1.0 / targetFps;
        // Sleep in whole milliseconds while far off, then spin the last one for accuracy.
        while (frame - since() > 0.002) SDL_Delay(1);
        while (since() < frame) {
        }
    }
    double dt = since();
    last_ = SDL_GetPerformanceCounter();
    return static_cast<float>(dt < maxStep ? dt : maxStep);
}

}  // namespace zantiro

/*
 * Opens an SDL audio device and lets its callback thread pull sound from a render function
 * supplied by the caller. The device opens paused; start() installs the function and sets it
 * running, and stop() undoes both. The function is swapped only under the device lock, which SDL
 * also holds around the callback.
 */
#include "platform/audio/sdl/SdlAudioOutput.h"

#include <SDL.h>

#include <cstring>

namespace zantiro {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(std::string* error, int preferredRate, int bufferFrames) {
    // The constructor is private, so make_unique cannot be used. The object's heap address is what
    // the callback receives, and it stays valid when the unique_ptr is moved.
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    auto fail = [&](const std::string& why) {
        if (error) *error = why + SDL_GetError();
        return nullptr;
    };
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("audio subsystem: ");
        // Only a subsystem started here is shut down again; one that was already running is left
        // to its owner.
        out->ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = preferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlAudioOutput::callback;
    want.userdata = out.get();
    SDL_AudioSpec have{};
    // SDL converts format and channel count for us; the rate we take as given and resample to.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (dev == 0) return fail("audio device: ");  // the destructor quits the subsystem
    out->rate_ = have.freq;
    out->bufferFrames_ = have.samples;
    out->device_ = dev;
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::start(Render render) {
    lock();
    render_ = std::move(render);
    unlock();
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioOutput::stop() {
    if (device_) SDL_PauseAudioDevice(device_, 1);
    // Taking the lock waits for a callback in progress, so after stop() returns none is still
    // inside the old function.
    lock();
    render_ = nullptr;
    unlock();
}

void SdlAudioOutput::lock() {
    if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudioOutput::unlock() {
    if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::callback(void* self, uint8_t* stream, int len) {
    auto* o = static_cast<SdlAudioOutput*>(self);
    // A stereo float frame is 8 bytes, so a buffer of 8192 bytes holds 1024 frames.
    const int frames = len / static_cast<int>(2 * sizeof(float));
    if (o->render_) o->render_(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<size_t>(len));
    o->rendered_.fetch_add(frames, std::memory_order_relaxed);
}

double SdlAudioOutput::latencySeconds() const {
    // One buffer's length: 1024 frames at 48000 Hz are about 21 ms.
    return device_ ? static_cast<double>(bufferFrames_) / rate_ : 0.0;
}

}  // namespace zantiro

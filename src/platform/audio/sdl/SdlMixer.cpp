/*
 * Plays the mixing core through an SDL audio device. Two threads share the core: SDL's callback
 * renders from it, while the public methods change or query it under the device's callback lock.
 * Time moves only as the callback renders. Clips that are no longer needed are collected under the
 * lock but let go after it is released, so that freeing a large clip never holds up the sound.
 */
#include "platform/audio/sdl/SdlMixer.h"

#include <SDL.h>

#include <vector>

namespace zantiro {

// Holds the device's callback lock for one call; does nothing before the device is open.
class SdlMixer::Lock {
public:
    explicit Lock(const SdlMixer& m) : device_(m.device_) {
        if (device_) SDL_LockAudioDevice(device_);
    }
    ~Lock() {
        if (device_) SDL_UnlockAudioDevice(device_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    // A copy of the id, so the destructor unlocks the same device the constructor locked.
    SDL_AudioDeviceID device_;
};

SdlMixer::SdlMixer() : core_(48000) {}

SdlMixer::~SdlMixer() { close(); }

bool SdlMixer::open(int preferredRate, int bufferFrames) {
    // A second call keeps the running device and ignores the new arguments.
    if (device_) return true;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error_ = std::string("audio subsystem: ") + SDL_GetError();
            return false;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = preferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlMixer::callback;
    // The callback keeps this address, so the object must stay where it is while the device is
    // open.
    want.userdata = this;
    SDL_AudioSpec have{};
    // SDL converts format and channel count for us; the rate we take as given and resample to.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (dev == 0) {
        error_ = std::string("audio device: ") + SDL_GetError();
        // Has to be undone here, because close() returns early while there is no device id.
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    // No lock is needed yet: SDL opens the device paused, and the callback first runs after the
    // unpause below. The rate must be set before then, since voices step through their clips by
    // it.
    core_.setDeviceRate(have.freq);
    bufferFrames_ = have.samples;
    device_ = dev;
    error_.clear();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlMixer::close() {
    if (!device_) return;
    // Closing comes first so that the callback can no longer touch the core when the members are
    // destroyed.
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
}

void SdlMixer::callback(void* self, uint8_t* stream, int len) {
    auto* m = static_cast<SdlMixer*>(self);
    const int frames = len / static_cast<int>(2 * sizeof(float));
    m->core_.render(reinterpret_cast<float*>(stream), frames);
    // Relaxed order is enough, as the counter stands alone and no other data is published through
    // it.
    m->rendered_.fetch_add(frames, std::memory_order_relaxed);
}

void SdlMixer::reapOutsideLock() {
    // Declared outside the inner block so that it outlives the lock; the clips are dropped when
    // the method returns.
    std::vector<ClipPtr> released;
    {
        Lock lock(*this);
        core_.reap(released);
    }
    // Clips freed here, not in the callback.
}

ChannelId SdlMixer::openChannel(const std::string& name) {
    Lock lock(*this);
    return core_.openChannel(name);
}

void SdlMixer::play(ChannelId ch, ClipPtr clip, bool loop) {
    {
        Lock lock(*this);
        core_.play(ch, std::move(clip), loop);
    }
    // Collects the main clip that the new one may have replaced.
    reapOutsideLock();
}

void SdlMixer::pause(ChannelId ch) {
    Lock lock(*this);
    core_.pause(ch);
}

void SdlMixer::resume(ChannelId ch) {
    Lock lock(*this);
    core_.resume(ch);
}

void SdlMixer::stop(ChannelId ch) {
    {
        Lock lock(*this);
        core_.stop(ch);
    }
    reapOutsideLock();
}

bool SdlMixer::isPlaying(ChannelId ch) const {
    Lock lock(*this);
    return core_.isPlaying(ch);
}

bool SdlMixer::isPaused(ChannelId ch) const {
    Lock lock(*this);
    return core_.isPaused(ch);
}

long long SdlMixer::positionFrames(ChannelId ch) const {
    Lock lock(*this);
    return static_cast<long long>(core_.positionClipFrames(ch));
}

double SdlMixer::positionSeconds(ChannelId ch) const {
    Lock lock(*this);
    return core_.positionSeconds(ch);
}

void SdlMixer::seekSeconds(ChannelId ch, double seconds) {
    Lock lock(*this);
    core_.seekSeconds(ch, seconds);
}

void SdlMixer::playOneShot(ChannelId ch, ClipPtr clip, float volumeScale) {
    // The order of these two declarations matters: locals are destroyed in reverse, so the lock is
    // released before the collected clips are freed.
    std::vector<ClipPtr> released;
    Lock lock(*this);
    core_.reap(released);  // makes room in the voice pool
    // The result is ignored, so a sound that finds the pool still full is dropped without notice.
    core_.playOneShot(ch, std::move(clip), volumeScale);
}

int SdlMixer::activeOneShots(ChannelId ch) const {
    Lock lock(*this);
    return core_.activeOneShots(ch);
}

void SdlMixer::setMuted(ChannelId ch, bool muted) {
    Lock lock(*this);
    core_.setMuted(ch, muted);
}

bool SdlMixer::isMuted(ChannelId ch) const {
    Lock lock(*this);
    return core_.isMuted(ch);
}

void SdlMixer::setVolume(ChannelId ch, float volume) {
    Lock lock(*this);
    core_.setVolume(ch, volume);
}

// The time passed in is unused because the callback moves the clock. Regular calls still matter:
// they release the clips of ended voices when no other call does.
void SdlMixer::advance(double) { reapOutsideLock(); }

double SdlMixer::outputLatencySeconds() const {
    // The length of one device buffer, or zero while no device is open.
    return device_ ? static_cast<double>(bufferFrames_) / core_.deviceRate() : 0.0;
}

}  // namespace zantiro

// An audio output in the scene (the music player, the effect players): a mixer channel with a
// clip, loop and mute flags. Scene data names the channel; the mixer comes from the services.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/Component.h"

namespace zantiro {

class AudioSource : public Component {
public:
    std::string channel = "sfx";  // mixer channel name, for logs
    bool loop = false;
    ClipPtr clip;

    void Awake() override;
    void Play();  // the main clip from the start
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(const ClipPtr& c, float volumeScale = 1);
    bool isPlaying() const;
    bool isPaused() const;
    double time() const;  // playback position of the main clip, seconds (mixer sample clock)
    // The position of the main clip the player hears at game time t (Mixer::heardSeconds).
    double heardAt(double gameTime) const;
    bool heardPlaying() const;  // isPlaying as the run hears it (Mixer::heardPlaying)
    void setMute(bool m);
    bool mute() const;
    ChannelId channelId() const { return id_; }

private:
    Mixer* mixer() const;
    ChannelId id_ = -1;
};

}  // namespace zantiro

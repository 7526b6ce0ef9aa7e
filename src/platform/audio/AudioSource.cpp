/*
 * Passes a scene component's playback calls on to its channel in the engine's mixer, which is
 * fetched anew on each call. Awake opens the channel, so it has to run before the calls that use
 * id_. With no mixer, commands do nothing and queries answer false or 0.
 */
#include "platform/audio/AudioSource.h"


#include "platform/engine/Engine.h"

namespace zantiro {

Mixer* AudioSource::mixer() const { return engine().services().mixer; }

void AudioSource::Awake() {
    if (Mixer* m = mixer()) id_ = m->openChannel(channel);
}

void AudioSource::Play() {
    // Without a clip the call is dropped, and what the channel was playing goes on.
    if (Mixer* m = mixer(); m && clip) m->play(id_, clip, loop);
}
void AudioSource::Pause() {
    if (Mixer* m = mixer()) m->pause(id_);
}
void AudioSource::UnPause() {
    if (Mixer* m = mixer()) m->resume(id_);
}
void AudioSource::Stop() {
    if (Mixer* m = mixer()) m->stop(id_);
}
void AudioSource::PlayOneShot(const ClipPtr& c, float volumeScale) {
    if (Mixer* m = mixer(); m && c) m->playOneShot(id_, c, volumeScale);
}
bool AudioSource::isPlaying() const {
    Mixer* m = mixer();
    return m && m->isPlaying(id_);
}
bool AudioSource::isPaused() const {
    Mixer* m = mixer();
    return m && m->isPaused(id_);
}
double AudioSource::time() const {
    Mixer* m = mixer();
    return m ? m->positionSeconds(id_) : 0;
}
double AudioSource::heardAt(double gameTime) const {
    Mixer* m = mixer();
    return m ? m->heardSeconds(id_, gameTime) : 0;
}
// Unlike isPlaying, this can move the mix on to a recorded clock's count before it answers.
bool AudioSource::heardPlaying() const {
    Mixer* m = mixer();
    return m && m->heardPlaying(id_);
}
void AudioSource::setMute(bool mu) {
    if (Mixer* m = mixer()) m->setMuted(id_, mu);
}
bool AudioSource::mute() const {
    Mixer* m = mixer();
    return m && m->isMuted(id_);
}

}  // namespace zantiro

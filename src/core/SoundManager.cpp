/*
 * Plays effects and music through audio sources and ties their mute state to two stored
 * preferences. Effects run as routines that count the copies of a slot, which limits and softens
 * overlapping plays. Music goes through one source, with musicState deciding whether a pause or
 * resume applies. The song slot for a run is picked here by its rules and level.
 */
#include "core/SoundManager.h"

#include "core/Platform.h"

namespace zantiro {

void SoundManager::Awake() { claimInstance(); }

void SoundManager::Start() {
    // Writing the stored choice back applies it to the sources' mute; a stored 0 or 1 does not
    // change, so no listener is called.
    SetMusicOn(!IsMusicOff());
    SetSoundOn(!IsSoundOff());
}

void SoundManager::PlaySound(const SoundPtr& sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale) {
    if (!sound) return;
    StartRoutine(playSoundRoutine(sound, isSpecialSound, autoScaleVolume, maxVolumeScale));
}

// The slot is taken by value so that the routine keeps it alive through the wait, until the count
// is lowered.
Routine SoundManager::playSoundRoutine(SoundPtr sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale) {
    // A play over the limit is dropped, not queued.
    if (sound->simultaneousPlayCount >= maxSimultaneousSounds) co_return;
    sound->simultaneousPlayCount += 1;
    float volumeScale = maxVolumeScale;
    // The count already includes this play: with a maximum of 1, the first copy plays at 1, the
    // second at 0.5 and the third at about 0.33.
    if (autoScaleVolume && sound->simultaneousPlayCount >= 1) volumeScale = maxVolumeScale / sound->simultaneousPlayCount;
    AudioSource* out = (isSpecialSound && specialSfxSource) ? specialSfxSource.get() : sfxSource.get();
    if (out) out->PlayOneShot(sound->clip, volumeScale);
    float length = sound->clip ? static_cast<float>(sound->clip->lengthSeconds()) : 0;
    // A copy counts for only the first fifth of its clip: a 2 s clip frees its place after 0.4 s.
    // Without a clip the wait is 0.
    co_await WaitForSeconds{0.2f * length};
    sound->simultaneousPlayCount -= 1;
}

SoundPtr SoundManager::songSlot(const RunSetup& run) const {
    const LevelRules* rules = run.rules;
    if (!rules) return nullptr;
    if (rules->songSlot == LevelRules::SongSlot::Imported) return Easybackground;
    const std::vector<SoundPtr>& list = rules->songSlot == LevelRules::SongSlot::Hard ? Hardbackground : background;
    // Levels count from 1 and the list from 0, so level 3 takes list[2]; level 0 or one past the
    // end gives null.
    if (run.level < 1 || static_cast<size_t>(run.level) > list.size()) return nullptr;
    return list[static_cast<size_t>(run.level - 1)];
}

void SoundManager::PlayMusic(const SoundPtr& music, bool loop) {
    if (!bgmSource || !music) return;
    bgmSource->clip = music->clip;
    bgmSource->loop = loop;
    bgmSource->Play();
    musicState = PlayingState::Playing;
}

void SoundManager::PauseMusic() {
    // Only playing music can be paused, so a later ResumeMusic cannot restart music that was
    // stopped.
    if (musicState != PlayingState::Playing) return;
    if (bgmSource) bgmSource->Pause();
    musicState = PlayingState::Paused;
}

void SoundManager::ResumeMusic() {
    if (musicState != PlayingState::Paused) return;
    if (bgmSource) bgmSource->UnPause();
    musicState = PlayingState::Playing;
}

void SoundManager::StopMusic() {
    if (bgmSource) bgmSource->Stop();
    musicState = PlayingState::Stopped;
}

bool SoundManager::IsMusicOff() { return Prefs().GetInt("MusicPreference", 1) == 0; }
bool SoundManager::IsSoundOff() { return Prefs().GetInt("SoundPreference", 1) == 0; }

void SoundManager::SetMusicOn(bool isOn) {
    // Read before the write below, which would otherwise hide whether the choice changed;
    // listeners hear changes only.
    int before = Prefs().GetInt("MusicPreference", 1);
    Prefs().SetInt("MusicPreference", isOn ? 1 : 0);
    if (bgmSource) bgmSource->setMute(!isOn);
    if (before != (isOn ? 1 : 0) && MusicStatusChanged.hasListeners()) MusicStatusChanged(isOn);
}

void SoundManager::SetSoundOn(bool isOn) {
    int before = Prefs().GetInt("SoundPreference", 1);
    Prefs().SetInt("SoundPreference", isOn ? 1 : 0);
    if (sfxSource) sfxSource->setMute(!isOn);
    if (specialSfxSource) specialSfxSource->setMute(!isOn);
    if (before != (isOn ? 1 : 0) && SoundStatusChanged.hasListeners()) SoundStatusChanged(isOn);
}

void SoundManager::ToggleMusic() {
    if (IsMusicOff()) {
        SetMusicOn(true);
        if (musicState == PlayingState::Paused) ResumeMusic();
    } else {
        SetMusicOn(false);
        // Turning music off also pauses it, so turning it on again continues from the same
        // position.
        if (musicState == PlayingState::Playing) PauseMusic();
    }
}

// Sound being off is exactly the case in which it should go on, so the test serves as the new
// value.
void SoundManager::ToggleSound() { SetSoundOn(IsSoundOff()); }

}  // namespace zantiro

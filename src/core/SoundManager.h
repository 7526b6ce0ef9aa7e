// Background music with a three-state player, one-shot effects with a per-slot limit on
// overlapping copies, and the player's music/sound switches. One per process.
#pragma once

#include <string>
#include <vector>

#include "core/Sound.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Ref.h"
#include "run/RunSetup.h"

namespace zantiro {

class SoundManager : public Component, public FirstWins<SoundManager> {
public:
    static inline Event<bool> MusicStatusChanged;
    static inline Event<bool> SoundStatusChanged;

    int maxSimultaneousSounds = 7;
    std::vector<SoundPtr> background;  // per built-in level (index = level number - 1), types 2, 3, 5
    SoundPtr Easybackground;           // type 1 and imported songs
    std::vector<SoundPtr> Hardbackground;  // per built-in level, type 4
    SoundPtr coin, gameOver, gameComplete, tick, rewarded, unlock, jump, button;
    SoundPtr crash, collect, countdown, star;  // crash, colour collected, revive countdown, results star
    std::vector<std::string> LevelSongname;
    bool WatchVideo = false;
    Ref<AudioSource> bgmSource;
    Ref<AudioSource> sfxSource;
    Ref<AudioSource> specialSfxSource;
    PlayingState musicState = PlayingState::Stopped;

    void PlaySound(const SoundPtr& sound, bool isSpecialSound = false, bool autoScaleVolume = true,
                   float maxVolumeScale = 1);
    // The slot a run's song plays from (type 1: Easybackground; 2, 3, 5: background[level - 1];
    // 4: Hardbackground[level - 1]); null for no level type or a level without a slot.
    SoundPtr songSlot(const RunSetup& run) const;
    void PlayMusic(const SoundPtr& music, bool loop);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic();
    bool IsMusicOff();
    void SetMusicOn(bool isOn);
    void ToggleMusic();
    bool IsSoundOff();
    void SetSoundOn(bool isOn);
    void ToggleSound();

    void Awake() override;
    void Start() override;

private:
    Routine playSoundRoutine(SoundPtr sound, bool isSpecialSound, bool autoScaleVolume, float maxVolumeScale);
};

}  // namespace zantiro

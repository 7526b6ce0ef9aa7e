// The level list's song previews: one control per built-in level (entry k plays song index k,
// level number k + 1). A tap streams that song from the song server through the audio request
// and plays it once as menu music, with the download progress ("37%") on the control's
// "SongProgress" label; a second tap, or a tap on another preview, stops it. Nothing is cached:
// every tap fetches afresh. Taps within 0.2 s of the last are ignored.
//
// The control's look: its child named by `Play` is shown while stopped, the one named by `Pause`
// while downloading or playing. While the song plays, the child named by `Played` (a faint ring) is
// shown, and its child "Fill" (a ring with a radial fill) fills with the part heard so far; when the song ends the control is back to its
// stopped look. A control tagged "White" keeps its colour; the others take the preview colour on
// every tap and reset.
//
// A preview belongs to the list: it stops when the list closes (BACK, or a run starting), so the
// run's music is never disturbed by a download that finishes late.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Image;

class LevelSong : public Component {
public:
    std::vector<Ref<SceneObject>> LevelPlayBtns;
    std::string Play = "PlayIcon", Pause = "PauseIcon", Played = "Played";
    std::vector<bool> IsPlaying;
    bool PlaySound = false;

    static constexpr Color kPreviewColour{0.1647059f, 1, 1, 1};
    static constexpr float kTapGuardSeconds = 0.2f;

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    void PlayLevelSong(int no);
    // The progress label's text for a fetched fraction: whole percent, truncated ("37%").
    static std::string progressText(float fraction);

private:
    void StartAgain() { PlaySound = false; }
    void ResetButtons();
    Routine PlayAudioClip(int no);
    void showLook(int k, bool playing);
    void colour(int k);
    void hideProgress(int k);
    SceneObject* played(int k) const;
    Image* playedFill(int k) const;
};

}  // namespace zantiro

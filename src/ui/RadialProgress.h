// The revive countdown on the revive offer panel: 5 seconds of real time with a draining ring,
// the skip control from the third second, the coin and video controls hidden once their revives
// are used up, and the game-over screen (UIManager::SaveMeSkip) when the time is up. Real time,
// so it runs on while the game is paused. It starts afresh whenever the panel is shown and
// stops when the panel is hidden; its counters live for one scene life, so for one run.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Button;
class Image;
class Label;

class RadialProgress : public Component {
public:
    Ref<Label> ProgressIndicator;  // seconds left
    Ref<Image> LoadingBar;         // the ring, 1 -> 0 over the five seconds
    Ref<SceneObject> Skip;         // the skip control
    Ref<Button> Video, Coins;      // revive by video, by coins

    int VideoCount = 0;  // videos shown through the secondary ad service in this scene life
    int CoinCount = 0;   // revives bought with coins in this scene life
    int CountSecond = 5;

    static constexpr int kSeconds = 5;
    static constexpr int kRevivesPerKind = 3;

    void OnEnable() override;
    void OnDisable() override { StopAllRoutines(); }
    // Freezes the ring and the seconds without hiding anything.
    void StopCount() { StopAllRoutines(); }

private:
    Routine WaitForRealTime(float delay);
    Routine FillProgress(float delay);
    void knock();  // the countdown sound
};

}  // namespace zantiro

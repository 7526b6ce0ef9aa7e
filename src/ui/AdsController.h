// The bridge to the secondary rewarded-video service, kept for the whole app run (the first
// instance wins). It also initialises the primary service once. When a secondary video is
// closed, the visible panel decides what it was for: the level-type panel (the level type opens
// and the run starts), the home menu (play-my-song unlocks) or the revive offer (a revive, or
// the game-over screen when the reward was not earned).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/services/AdService.h"

namespace zantiro {

class AdsController : public Component, public FirstWins<AdsController> {
public:
    bool Isrewarded = false;                // the reward of the video being shown was earned
    bool testMode = true;                   // passed to the primary service
    AdService* rewardBasedVideo = nullptr;  // the secondary service

    static constexpr float kRequestDelay = 0.2f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Shows a secondary video when one is loaded (stopping the revive countdown and counting it
    // toward the run's video revives); nothing otherwise.
    void ShowRewardAds();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedVideoClosed(AdResult result);

private:
    void RequestRewardBasedVideo();
    std::string unitId_;
    bool registered_ = false;
};

}  // namespace zantiro

// The interface manager of the game scene: holds every panel, label, control and progress image
// of the interface (bound by name from the scene data), so any subsystem can write into them.
// The newest instance wins. Screen flow and revive are in ScreenFlow.cpp.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/VideoPlayer.h"

namespace zantiro {

class ComponentRegistry;

class UIManager : public Component, public NewestWins<UIManager> {
public:
    using Panel = Ref<SceneObject>;

    // ---- element references
    Panel mainCanvas, characterSelectionUI, header;
    Ref<Label> score, bestScore, Overscore, OverbestScore, Lbl_LevelNo, coinText, SettingcoinText;
    Panel newBestScore, playBtn, restartBtn, MainButtons, BottomPanel;
    Panel CharacterScroll, RoadScroll, CharacterButtons, RoadButtons;
    Panel SaveMEUI, GameOverUI, Title_over, Title_complete, NewRewardUI, GameOptions, Browser, PermissionPopup,
        SettingScreen, LanguageUI;
    Ref<Label> LblDistance, LblDistanceOver, GameOverCoins, GameViewCoins, SaveMeViewCoins, MainSongName, LbLMiss,
        LbLGetScore;
    Panel OverStar1, OverStar2, OverStar3, bestbadge;
    Panel ImgNormal, ImgExpert, ImgEndless, TextNormal, TextExpert, TextEndless;
    Ref<Label> GameCollect;
    Ref<Button> BtnHome, BtnCar, BtnShop, BtnCoins, BtnShopCar, BtnShopRoad;
    Panel loadingScreen, Internet;
    Ref<Label> Collected, LevelName;
    Panel SwipeToBegin;
    Ref<Button> ButtonOver1;
    Panel BtnPlayMySong, PlayMySong, HowToPlay;
    Ref<VideoPlayer> video;
    Ref<Label> Progress;
    Ref<Image> Musicslider, ShieldFill;
    Panel MusicsliderBg;

    // ---- state (one scene life)
    int StoreLevel = 0;
    int SaveCountFromCoin = 1;
    int SaveCount = 0;
    int interval = 3;
    bool Isloading = false;
    Ref<UIAnimator> scoreAnimator;

    void Awake() override { claimInstance(); }

    static void registerFields(ComponentRegistry& registry);
};

}  // namespace zantiro

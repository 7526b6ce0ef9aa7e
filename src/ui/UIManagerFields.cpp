// Scene-data bindings of the interface manager's element references.
#include "ui/UIManager.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/Toast.h"

namespace zantiro {

// Tells the component registry which UIManager members scene data may fill, and under what names.
// The registry returns a binder for the type, and a short macro hands it each member twice, as
// text and as a member pointer, so the key in the data is exactly the spelling in the class.
// Renaming a member therefore also changes the key that scenes must use.
void UIManager::registerFields(ComponentRegistry& registry) {
    auto b = registry.add<UIManager>("UIManager");
// clang-format off
#define F(name) b.field(#name, &UIManager::name)
    // F works on the local b, so F(score) becomes b.field("score", &UIManager::score). A name that
    // is not a member stops the build, and mixed spellings such as LbLMiss beside LblDistance
    // count to the letter.
    F(mainCanvas); F(characterSelectionUI); F(header);
    F(score); F(bestScore); F(Overscore); F(OverbestScore); F(Lbl_LevelNo); F(coinText); F(SettingcoinText);
    F(newBestScore); F(playBtn); F(restartBtn); F(MainButtons); F(BottomPanel);
    F(CharacterScroll); F(RoadScroll); F(CharacterButtons); F(RoadButtons);
    F(SaveMEUI); F(GameOverUI); F(Title_over); F(Title_complete); F(NewRewardUI); F(GameOptions); F(Browser);
    F(PermissionPopup); F(SettingScreen); F(LanguageUI);
    F(LblDistance); F(LblDistanceOver); F(GameOverCoins); F(RunCoins); F(GameViewCoins); F(SaveMeViewCoins); F(MainSongName);
    F(LbLMiss); F(LbLGetScore);
    F(OverStar1); F(OverStar2); F(OverStar3); F(bestbadge);
    F(ImgNormal); F(ImgExpert); F(ImgEndless); F(TextNormal); F(TextExpert); F(TextEndless);
    F(GameCollect);
    F(BtnHome); F(BtnCar); F(BtnShop); F(BtnCoins); F(BtnShopCar); F(BtnShopRoad);
    F(loadingScreen); F(Internet); F(Collected); F(LevelName); F(SwipeToBegin); F(ButtonOver1);
    F(BtnPlayMySong); F(PlayMySong); F(HowToPlay); F(Progress); F(Musicslider); F(ShieldFill);
    F(MusicsliderBg); F(CollectIcon);
    F(LevelList); F(NotEnoughCoins); F(NotEnoughCoinsText);
    F(SensitivityOnBtn); F(SensitivityOffBtn); F(VibrationOnBtn); F(VibrationOffBtn);
    F(soundOnBtn); F(soundOffBtn); F(musicOnBtn); F(musicOffBtn); F(ColourBlindOnBtn); F(ColourBlindOffBtn);
    F(BtnRateApp); F(BtnMoreApp); F(BtnPrivacyPolicy); F(BtnFacebook); F(BtnTwitter); F(AudioOffsetText); F(CalibrationUI);
    F(toast); F(LastPlayed); F(UnlockMySong); F(PauseMenu); F(BtnResume); F(BtnPauseRestart); F(BtnPauseHome);
    F(interval);
#undef F
    // clang-format on
}

}  // namespace zantiro

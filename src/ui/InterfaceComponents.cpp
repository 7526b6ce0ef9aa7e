/*
 * Ties the interface component classes to the names scene data uses for them. Each add call names
 * a component type, and the field calls chained to it pair a string key with a pointer to the
 * member it fills. Members that a component finds or computes at run time are left out.
 */
#include "ui/InterfaceComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "ui/Achievements.h"
#include "ui/AdsController.h"
#include "ui/AppInfo.h"
#include "ui/CalibrationPanel.h"
#include "ui/DailyRewards.h"
#include "ui/DisplayStars.h"
#include "ui/LevelManage.h"
#include "ui/LevelScroller.h"
#include "ui/LevelSong.h"
#include "ui/DragHint.h"
#include "ui/RadialProgress.h"
#include "ui/StoreNotice.h"
#include "ui/Toast.h"
#include "ui/UIButtonAction.h"
#include "ui/UIManager.h"
#include "ui/VisibilityLink.h"

namespace zantiro {

// A new component, or a new member to be set from scene data, needs its entry here or in the
// class's own registerFields. Key and member name are separate: renaming a member leaves the key
// as it was, while changing the string changes what scene data has to say.
void registerInterfaceComponents(ComponentRegistry& r) {
    // These two classes list their fields in a static function of their own.
    UIManager::registerFields(r);
    UIButtonAction::registerFields(r);
    r.add<RadialProgress>("RadialProgress")
        .field("ProgressIndicator", &RadialProgress::ProgressIndicator)
        .field("LoadingBar", &RadialProgress::LoadingBar)
        .field("Skip", &RadialProgress::Skip)
        .field("Video", &RadialProgress::Video)
        .field("Coins", &RadialProgress::Coins);
    r.add<AdsController>("AdsController").field("testMode", &AdsController::testMode);
    // The length of rewards sets the cycle: nextDay() starts again at 1 after the last entry.
    // onClaimPrize is static, shared by the class, and so is not a field.
    r.add<DailyRewards>("DailyRewards")
        .field("rewards", &DailyRewards::rewards)
        .field("claimButton", &DailyRewards::claimButton)
        .field("closeButton", &DailyRewards::closeButton)
        .field("dayLabel", &DailyRewards::dayLabel)
        .field("reminderButton", &DailyRewards::reminderButton)
        .field("reminderLabel", &DailyRewards::reminderLabel);
    // The collected taps and the pending start are private running state and stay out.
    r.add<CalibrationPanel>("CalibrationPanel")
        .field("metronome", &CalibrationPanel::metronome)
        .field("tapButton", &CalibrationPanel::tapButton)
        .field("restartButton", &CalibrationPanel::restartButton)
        .field("countText", &CalibrationPanel::countText)
        .field("resultText", &CalibrationPanel::resultText);
    // The key "toast" is used by StoreNotice too; keys belong to the component they are chained
    // to.
    r.add<Achievements>("Achievements")
        .field("toast", &Achievements::toast)
        .field("checkSeconds", &Achievements::checkSeconds);
    // The start time and home position are missing on purpose of use: DragHint takes them itself
    // in OnEnable and its first Update.
    r.add<DragHint>("DragHint").field("amplitude", &DragHint::amplitude).field("period", &DragHint::period);
    r.add<Toast>("Toast").field("text", &Toast::text).field("seconds", &Toast::seconds);
    r.add<StoreNotice>("StoreNotice")
        .field("toast", &StoreNotice::toast)
        .field("waitBehind", &StoreNotice::waitBehind)
        .field("retrySeconds", &StoreNotice::retrySeconds)
        .field("showSeconds", &StoreNotice::showSeconds);
    r.add<AppInfo>("AppInfo")
        .field("PLAYSTORE_LINK", &AppInfo::PLAYSTORE_LINK)
        .field("APPSTORE_LINK", &AppInfo::APPSTORE_LINK)
        .field("PLAYSTORE_HOMEPAGE", &AppInfo::PLAYSTORE_HOMEPAGE)
        .field("APPSTORE_HOMEPAGE", &AppInfo::APPSTORE_HOMEPAGE)
        .field("FACEBOOK_LINK", &AppInfo::FACEBOOK_LINK)
        .field("TWITTER_LINK", &AppInfo::TWITTER_LINK)
        .field("PRIVACY_POLICY_LINK", &AppInfo::PRIVACY_POLICY_LINK);
    // No fields: the item reads its level number from its object's name and finds its labels,
    // marks and buttons among its children by name.
    r.add<LevelManage>("LevelManage");
    // The two lists are paired by index, so their order matters: entry i is level type i + 2, and
    // coinText[i] is the price label of levelsTypes[i]. The star and button members are looked up
    // by Fill() for each slot.
    r.add<DisplayStars>("DisplayStars")
        .field("levelsTypes", &DisplayStars::levelsTypes)
        .field("coinText", &DisplayStars::coinText);
    // "selectButon" is spelled like its member; a change to the string alone would change the key
    // for scene data.
    r.add<LevelScroller>("LevelScroller")
        .field("Title", &LevelScroller::Title)
        .field("LblEquipped", &LevelScroller::LblEquipped)
        .field("totalCoins", &LevelScroller::totalCoins)
        .field("priceText", &LevelScroller::priceText)
        .field("priceImg", &LevelScroller::priceImg)
        .field("selectButon", &LevelScroller::selectButon)
        .field("unlockButton", &LevelScroller::unlockButton)
        .field("lockButton", &LevelScroller::lockButton)
        .field("lockColor", &LevelScroller::lockColor);
    r.add<Levels>("Levels").field("LevelName", &Levels::LevelName).field("isFree", &Levels::isFree);
    r.add<LevelSong>("LevelSong")
        .field("LevelPlayBtns", &LevelSong::LevelPlayBtns)
        .field("Play", &LevelSong::Play)
        .field("Pause", &LevelSong::Pause)
        .field("Played", &LevelSong::Played);
    r.add<VisibilityLink>("VisibilityLink")
        .field("source", &VisibilityLink::source)
        .field("followers", &VisibilityLink::followers);
}

}  // namespace zantiro

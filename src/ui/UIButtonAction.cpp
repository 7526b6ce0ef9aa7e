/*
 * Turns a name and a number from the scene data into a call on UIManager. One table maps each
 * accepted name to a small function: loading checks the name against it, and a click looks the
 * name up again and calls what it finds. Awake subscribes Run to the Button found beside this
 * component, and OnDestroy takes the subscription back. As the check and the call share the table,
 * a name accepted at load is still found at the click unless action is changed in between.
 */
#include "ui/UIButtonAction.h"

#include <functional>
#include <map>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "ui/UIManager.h"

namespace zantiro {

namespace {

using Action = std::function<void(UIManager&, int)>;

// Built on the first call and shared from then on. The entries have one signature, so Run need not
// know which operations take a number: StartGame and WhichTypeGame pass it on, the others drop it.
// With "WhichTypeGame" and 4 the call is u.WhichTypeGame(4). A new operation can be named in scene
// data only once it has an entry here.
const std::map<std::string, Action>& actions() {
    static const std::map<std::string, Action> table = {
        {"StartGame", [](UIManager& u, int n) { u.StartGame(n); }},
        {"StartGameFromLastPlayed", [](UIManager& u, int) { u.StartGameFromLastPlayed(); }},
        {"WhichTypeGame", [](UIManager& u, int n) { u.WhichTypeGame(n); }},
        {"HideGameOptions", [](UIManager& u, int) { u.HideGameOptions(); }},
        {"SaveMeWithCoin", [](UIManager& u, int) { u.SaveMeWithCoin(); }},
        {"ShowVideoAds", [](UIManager& u, int) { u.ShowVideoAds(); }},
        {"SaveMeSkip", [](UIManager& u, int) { u.SaveMeSkip(); }},
        {"EndGame", [](UIManager& u, int) { u.EndGame(); }},
        {"RestartGame", [](UIManager& u, int) { u.RestartGame(); }},
        {"StartGameFromShop", [](UIManager& u, int) { u.StartGameFromShop(); }},
        {"ShowHomeUI", [](UIManager& u, int) { u.ShowHomeUI(); }},
        {"PauseRun", [](UIManager& u, int) { u.PauseRun(); }},
        {"WatchUnlockVideo", [](UIManager& u, int) { u.WatchUnlockVideo(); }},
        {"HideUnlockMySong", [](UIManager& u, int) { u.HideUnlockMySong(); }},
        {"ResumeRun", [](UIManager& u, int) { u.ResumeRun(); }},
        {"PauseRestart", [](UIManager& u, int) { u.PauseRestart(); }},
        {"PauseHome", [](UIManager& u, int) { u.PauseHome(); }},
        {"ShowStartUI", [](UIManager& u, int) { u.ShowStartUI(); }},
        {"hideHowToPlay", [](UIManager& u, int) { u.hideHowToPlay(); }},
        {"ShowLevelList", [](UIManager& u, int) { u.ShowLevelList(); }},
        {"HideLevelList", [](UIManager& u, int) { u.HideLevelList(); }},
        {"HideNotEnoughCoins", [](UIManager& u, int) { u.HideNotEnoughCoins(); }},
        {"ShowLeaderboardUI", [](UIManager& u, int) { u.ShowLeaderboardUI(); }},
        {"ShowAchievementsUI", [](UIManager& u, int) { u.ShowAchievementsUI(); }},
        {"ShowSetting", [](UIManager& u, int) { u.ShowSetting(); }},
        {"HideSetting", [](UIManager& u, int) { u.HideSetting(); }},
        {"UpdateSensitivityButton", [](UIManager& u, int) { u.UpdateSensitivityButton(); }},
        {"UpdateVibrateButton", [](UIManager& u, int) { u.UpdateVibrateButton(); }},
        {"UpdateColourBlindButton", [](UIManager& u, int) { u.UpdateColourBlindButton(); }},
        {"ToggleSound", [](UIManager& u, int) { u.ToggleSound(); }},
        {"ToggleMusic", [](UIManager& u, int) { u.ToggleMusic(); }},
        {"ShowLanguage", [](UIManager& u, int) { u.ShowLanguage(); }},
        {"HideLanguage", [](UIManager& u, int) { u.HideLanguage(); }},
        {"ShowBrowser", [](UIManager& u, int) { u.ShowBrowser(); }},
        {"ShowPermission", [](UIManager& u, int) { u.ShowPermission(); }},
        {"HidePermission", [](UIManager& u, int) { u.HidePermission(); }},
        {"AskPermission", [](UIManager& u, int) { u.AskPermission(); }},
        {"OpenShare", [](UIManager& u, int) { u.OpenShare(); }},
        {"RateApp", [](UIManager& u, int) { u.RateApp(); }},
        {"MoreApp", [](UIManager& u, int) { u.MoreApp(); }},
        {"OpenPrivacyPolicy", [](UIManager& u, int) { u.OpenPrivacyPolicy(); }},
        {"OpenFacebookPage", [](UIManager& u, int) { u.OpenFacebookPage(); }},
        {"OpenTwitterPage", [](UIManager& u, int) { u.OpenTwitterPage(); }},
        {"ButtonClickSound", [](UIManager& u, int) { u.ButtonClickSound(); }},
        {"ShowCalibration", [](UIManager& u, int) { u.ShowCalibration(); }},
        {"HideCalibration", [](UIManager& u, int) { u.HideCalibration(); }},
        {"RetrySong", [](UIManager& u, int) { u.RetrySong(); }},
        {"LeaveLoading", [](UIManager& u, int) { u.LeaveLoading(); }},
        {"OpenBrowser", [](UIManager& u, int) { u.OpenBrowser(); }},
        {"HideBrowser", [](UIManager& u, int) { u.HideBrowser(); }},
        {"ShowCharacterSelectionScene", [](UIManager& u, int) { u.ShowCharacterSelectionScene(); }},
        {"ShowCharacterScroll", [](UIManager& u, int) { u.ShowCharacterScroll(); }},
        {"ShowRoadScroll", [](UIManager& u, int) { u.ShowRoadScroll(); }},
        {"CloseCharacterSelectionScene", [](UIManager& u, int) { u.CloseCharacterSelectionScene(); }},
    };
    return table;
}

}  // namespace

// The names come in the map's order, which compares bytes, so capitals sort before small letters
// and "hideHowToPlay" is last.
std::vector<std::string> UIButtonAction::actionNames() {
    std::vector<std::string> out;
    for (auto& [name, fn] : actions()) out.push_back(name);
    return out;
}

// The second argument marks this component as the owner, which is what OnDestroy unsubscribes by.
// Without a Button nothing is bound, and Run can still be called directly.
void UIButtonAction::Awake() {
    if (Button* b = GetComponent<Button>()) b->onClick.subscribe([this] { Run(); }, this);
}

// The subscribed lambda holds a bare this; left in place, a click after this component is gone
// would call into a destroyed object.
void UIButtonAction::OnDestroy() {
    if (Button* b = GetComponent<Button>()) b->onClick.unsubscribeOwner(this);
}

// The name, the number and the manager are read at each call, not bound in Awake, so later changes
// to the fields count. Without a matching entry or a manager the call does nothing.
void UIButtonAction::Run() const {
    auto it = actions().find(action);
    UIManager* ui = UIManager::Instance();
    if (it != actions().end() && ui) it->second(*ui, argument);
}

void UIButtonAction::registerFields(ComponentRegistry& registry) {
    // The action goes through a setter because it must be checked; the argument is bound straight
    // to its member, with no check against the chosen operation.
    registry.add<UIButtonAction>("UIButtonAction")
        .setter("action",
                [](UIButtonAction& a, const nlohmann::json& j, FieldContext& ctx) {
                    // Tested before get, which throws the JSON library's own type error on
                    // anything but a string. A 4 here is reported as "got number".
                    if (!j.is_string())
                        ctx.fail("expected an operation name, got " + std::string(j.type_name()));
                    std::string name = j.get<std::string>();
                    // The match is exact, including case: "HideHowToPlay" is refused, since the
                    // table spells it "hideHowToPlay".
                    if (!actions().count(name))
                        ctx.fail("the interface manager has no operation '" + name + "'");
                    a.action = std::move(name);
                })
        .field("argument", &UIButtonAction::argument);
}

}  // namespace zantiro

// Puts the current language's texts on the interface's text elements, rewrites them on every
// language change, and runs the language panel: one button per language, the current one
// tinted, and the current language's own name shown.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class Button;
class ComponentRegistry;
class Label;

class ChangeLanguage : public Component {
public:
    static constexpr Color kSelectedTint{0.1647059f, 1, 1, 1};

    std::vector<Ref<Button>> Languages;      // element i: language number i + 1
    std::vector<std::string> LanguagesName;  // element i: the own name of language i + 1
    Ref<Label> OverLanguageName;

    // The text elements, by the key whose text each receives (SetTExts).
    Ref<Label> LblDailyBonus, LblClaim, LblClose, LblClose1, LblReward;
    Ref<Label> On1, On2, On3, Off1, Off2, Off3, High, Low;
    Ref<Label> Credit, Privacy, Swipe;
    Ref<Label> LblSound, Lblmusic, Lblvibrate, Lblsensitivity, Lbllanguage, PlayMySong;
    Ref<Label> Miss, Revive, Congratulations, RunOver;
    Ref<Label> OverNormal, OPtionNormal, OverExpert, OPtionExpert, OverEndless, OPtionEndless;
    Ref<Label> OverDistance, OverScore, OverBest, Loading;
    Ref<Label> SelectFile, GoUp, Permission, PermissionText;
    Ref<Label> LblOk, VideoLblOk, LangLblOk, LblCancel, LangLblCancel;
    Ref<Label> LblLevel, TapToPlay, TapToPlay1, Equipped, Buy, Buy1, Select, Selected, Continue, NoThanks;

    void Awake() override;
    void OnEnable() override;
    void Start() override { SetTExts(); }
    void OnDisable() override;
    void OnDestroy() override;

    void OnClickChangeLanguage(int no);
    void SetTExts();
    void setSelectedLanguage(int no);
    void Reset();
    void OnScoreUpdated(int no);  // the LanguageChanged handler

    // One row per text element: its field name, the text key it shows.
    struct Element {
        const char* field;
        const char* key;
        Ref<Label> ChangeLanguage::*member;
    };
    static const std::vector<Element>& elements();
    static void registerFields(ComponentRegistry& registry);

private:
    void showName(int no);
    void orderLanguageButtons();
    Event<int>::Id sub_ = 0;
};

}  // namespace zantiro

/*
 * Fills the interface's fixed labels in the current language and runs the language panel. One
 * table of labels drives both the scene binding and the translation. Awake arranges the buttons
 * and hooks up their clicks; a click hands a language number to the text store, and the store's
 * LanguageChanged event leads back to OnScoreUpdated, which rewrites the labels, tints the chosen
 * button and shows its name. Language numbers start at 1 and index Languages and LanguagesName at
 * number minus one.
 */
#include "localisation/ChangeLanguage.h"

#include "core/Platform.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/render/text/Collation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace zantiro {

const std::vector<ChangeLanguage::Element>& ChangeLanguage::elements() {
    using C = ChangeLanguage;
    // Each row ties a scene field name to a text key and to the member holding the label.
    // registerFields() and SetTExts() both walk these rows, so a label without a row is neither
    // bound here nor translated. Keys may repeat: On1, On2 and On3 all show the text of "on".
    static const std::vector<Element> table = {
        {"LblDailyBonus", "dailybonus", &C::LblDailyBonus},
        {"LblClaim", "claim", &C::LblClaim},
        {"LblClose", "close", &C::LblClose},
        {"LblClose1", "close", &C::LblClose1},
        {"LblReward", "reward", &C::LblReward},
        {"On1", "on", &C::On1},
        {"On2", "on", &C::On2},
        {"On3", "on", &C::On3},
        {"Off1", "off", &C::Off1},
        {"Off2", "off", &C::Off2},
        {"Off3", "off", &C::Off3},
        {"High", "high", &C::High},
        {"Low", "low", &C::Low},
        {"Credit", "credit", &C::Credit},
        {"Privacy", "privacypolicy", &C::Privacy},
        {"Swipe", "swipetobegin", &C::Swipe},
        {"LblSound", "sound", &C::LblSound},
        {"Lblmusic", "music", &C::Lblmusic},
        {"Lblvibrate", "vibration", &C::Lblvibrate},
        {"Lblsensitivity", "sensitivity", &C::Lblsensitivity},
        {"Lbllanguage", "language", &C::Lbllanguage},
        {"PlayMySong", "playmysong", &C::PlayMySong},
        {"Miss", "miss", &C::Miss},
        {"Revive", "revive", &C::Revive},
        {"Congratulations", "congratulations", &C::Congratulations},
        {"RunOver", "runover", &C::RunOver},
        {"OverNormal", "normal", &C::OverNormal},
        {"OPtionNormal", "normal", &C::OPtionNormal},
        {"OverExpert", "expert", &C::OverExpert},
        {"OPtionExpert", "expert", &C::OPtionExpert},
        {"OverEndless", "endless", &C::OverEndless},
        {"OPtionEndless", "endless", &C::OPtionEndless},
        {"OverDistance", "distance", &C::OverDistance},
        {"OverScore", "score", &C::OverScore},
        {"OverBest", "best", &C::OverBest},
        {"Loading", "loading", &C::Loading},
        {"SelectFile", "selectfile", &C::SelectFile},
        {"GoUp", "goup", &C::GoUp},
        {"Permission", "permission", &C::Permission},
        {"PermissionText", "permissiontext", &C::PermissionText},
        {"LblOk", "ok", &C::LblOk},
        {"VideoLblOk", "ok", &C::VideoLblOk},
        {"LangLblOk", "ok", &C::LangLblOk},
        {"LblCancel", "cancel", &C::LblCancel},
        {"LangLblCancel", "cancel", &C::LangLblCancel},
        {"LblLevel", "level", &C::LblLevel},
        {"TapToPlay", "taptoplay", &C::TapToPlay},
        {"TapToPlay1", "taptoplay", &C::TapToPlay1},
        {"Equipped", "equipped", &C::Equipped},
        {"Buy", "buy", &C::Buy},
        {"Buy1", "buy", &C::Buy1},
        {"Select", "select", &C::Select},
        {"Selected", "selected", &C::Selected},
        {"Continue", "continue", &C::Continue},
        {"NoThanks", "nothanks", &C::NoThanks},
    };
    return table;
}

void ChangeLanguage::registerFields(ComponentRegistry& registry) {
    auto b = registry.add<ChangeLanguage>("ChangeLanguage");
    b.field("Languages", &ChangeLanguage::Languages)
        .field("LanguagesName", &ChangeLanguage::LanguagesName)
        .field("OverLanguageName", &ChangeLanguage::OverLanguageName);
    for (const Element& e : elements()) b.field(e.field, e.member);
}

void ChangeLanguage::Awake() {
    orderLanguageButtons();
    for (size_t i = 0; i < Languages.size(); ++i)
        if (Button* button = Languages[i].get()) {
            // The number comes from the button's index in Languages, not from its place on screen,
            // so arranging the buttons leaves the numbers alone: Languages[2] chooses language 3
            // wherever it stands.
            const int no = static_cast<int>(i) + 1;
            button->onClick.subscribe([this, no] { OnClickChangeLanguage(no); }, this);
        }
}

void ChangeLanguage::orderLanguageButtons() {
    // The scene places the buttons in language-number order; the panel lists them as a
    // language list does, by each name in its own script: button k takes the k-th place.
    if (LanguagesName.size() != Languages.size()) return;
    struct Place {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    // All places are copied before any button moves, since a move overwrites a place another
    // button may still need. A missing button or transform returns during this pass, with the
    // scene's layout untouched.
    std::vector<Place> places;
    for (auto& b : Languages) {
        RectTransform* rt = b ? b->GetComponent<RectTransform>() : nullptr;
        if (!rt) return;
        places.push_back({rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta});
    }
    const std::vector<size_t> order = Collation::order(LanguagesName);
    // With an order of {2, 0, 1}, button 2 takes the first place, button 0 the second and button 1
    // the third. This must run once, from the scene's layout: a second pass would take the moved
    // positions as the places and shuffle the buttons again.
    for (size_t place = 0; place < order.size(); ++place) {
        RectTransform* rt = Languages[order[place]]->GetComponent<RectTransform>();
        rt->anchorMin = places[place].anchorMin;
        rt->anchorMax = places[place].anchorMax;
        rt->pivot = places[place].pivot;
        rt->anchoredPosition = places[place].anchoredPosition;
        rt->sizeDelta = places[place].sizeDelta;
    }
}

void ChangeLanguage::OnDestroy() {
    for (auto& button : Languages)
        if (button) button->onClick.unsubscribeOwner(this);
}

void ChangeLanguage::OnEnable() {
    Reset();
    // Held only while the component is enabled, unlike the click handlers, which stay from Awake
    // to OnDestroy. sub_ is the handle OnDisable needs, and 0 there means no subscription.
    sub_ = MultiLanguageText::LanguageChanged().subscribe([this](int no) { OnScoreUpdated(no); });
    // Without a stored choice n is 0, which both calls below ignore: no button is tinted and the
    // name label keeps its text.
    const int n = Prefs().GetInt("WhichLanguage", 0);
    setSelectedLanguage(n);
    showName(n);
}

void ChangeLanguage::OnDisable() {
    if (sub_) MultiLanguageText::LanguageChanged().unsubscribe(sub_);
    sub_ = 0;
}

void ChangeLanguage::OnClickChangeLanguage(int no) {
    // The old tint has to go before SetLanguage: the new one is put on by OnScoreUpdated when the
    // language change is announced, and a later Reset would wipe it.
    Reset();
    if (MultiLanguageText* store = MultiLanguageText::Instance()) store->SetLanguage(no);
    showName(no);
}

namespace {

// "LOADING..." as the language writes a text that goes on ("読み込み中…").
std::string withEllipsis(const std::string& text) {
    // The pattern lets a language choose its own mark and where it stands. Without one, "LOADING"
    // becomes "LOADING...".
    std::string pattern = MultiLanguageText::GetStringForLabel("ellipsis");
    return FillIn(pattern.empty() ? "{1}..." : pattern, {text});
}

}  // namespace

void ChangeLanguage::SetTExts() {
    const std::string version = GameSettings().getString("appVersion");
    // Credit and Loading are picked out by member rather than by key, so the additions touch those
    // two labels alone. With appVersion "1.3", a credit text of "CREDITS" becomes "CREDITS -
    // v1.3".
    for (const Element& e : elements()) {
        Label* label = (this->*e.member).get();
        if (!label) continue;
        std::string text = MultiLanguageText::GetStringForLabel(e.key);
        // A version is a Latin identifier ("v1.3"): its digits stay as written, in Persian too
        // (Persian digits after a Latin v read as 71.3).
        if (e.member == &ChangeLanguage::Credit) text += " - v" + version;
        else if (e.member == &ChangeLanguage::Loading) text = withEllipsis(text);
        label->setText(std::move(text));
    }
}

void ChangeLanguage::setSelectedLanguage(int no) {
    // The store only ever holds 1..20; anything else tints nothing.
    if (no < 1 || no > static_cast<int>(Languages.size())) return;
    // An empty button slot or a button without an Image is passed over, so the language can still
    // change with nothing to tint.
    if (Button* b = Languages[static_cast<size_t>(no - 1)].get())
        if (Image* im = b->GetComponent<Image>()) im->color = kSelectedTint;
}

void ChangeLanguage::Reset() {
    for (auto& b : Languages)
        if (b)
            if (Image* im = b->GetComponent<Image>()) im->color = Color::white();
}

// Despite its name, this handles a language change; `no` is the language number, not a score.
void ChangeLanguage::OnScoreUpdated(int no) {
    SetTExts();
    setSelectedLanguage(no);
    showName(no);
}

void ChangeLanguage::showName(int no) {
    // Checked against LanguagesName rather than Languages, as the two lists may differ in length.
    // An unknown number leaves the name already shown.
    if (!OverLanguageName || no < 1 || no > static_cast<int>(LanguagesName.size())) return;
    OverLanguageName->setText(LanguagesName[static_cast<size_t>(no - 1)]);
}

}  // namespace zantiro

// The language panel in the game's own scene, driven through its controls: a choice rewrites the
// texts of the screen that is open, persists, and CANCEL takes it back.
#include <algorithm>
#include <cmath>

#include "UiScene.h"
#include "localisation/ChangeLanguage.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace zantiro {
namespace {

using test::UiTest;

const std::string kSettings = "Canvas/SettingScreen/Card/";
const std::string kPanel = "Canvas/LanguageUI/Card/";

class LanguagePanelTest : public UiTest {
protected:
    // Hides the base fixture's tap, which other tests give a label as well as a path. This one
    // needs the full path of an object that Find returns, and calls Click on its Button directly.
    // ASSERT_NE returns from this helper only, so the calling test carries on after a failed tap.
    void tap(const std::string& path) {
        SceneObject* o = world.engine().Find(path);
        ASSERT_NE(o, nullptr) << path << " is not shown";
        Button* b = o->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Click();
        frames(1);
    }
    void openPanel() {
        tap("Canvas/BottomPanel/BtnShop");
        tap(kSettings + "RowLanguage/BtnLanguage");
        ASSERT_TRUE(visible("Canvas/LanguageUI"));
    }
    // Returns the 1-based number of the button whose colour equals the selected tint exactly, or 0
    // if none does. With two tinted it records a failure and returns the later one.
    int tintedButton() {
        int found = 0;
        for (int i = 1; i <= 20; ++i) {
            auto* im = world.engine().FindIncludingInactive(kPanel + "Lang" + std::to_string(i))->GetComponent<Image>();
            if (im->color == ChangeLanguage::kSelectedTint) {
                EXPECT_EQ(found, 0) << "two buttons tinted";
                found = i;
            }
        }
        return found;
    }
};

// The panel is never opened here: the captions must already be right after load, each equal to the
// name the built-in table holds under the same number.
TEST_F(LanguagePanelTest, EveryButtonNamesItsLanguageInThatLanguage) {
    load();
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(text(kPanel + "Lang" + std::to_string(i) + "/Text"), TextTable::builtIn().language(i)->name);
}

// Read row by row from the reading start, the names come as an operating system lists them:
// Latin names alphabetically (accents after their letters), then Cyrillic, Arabic, Thai, Hangul,
// Japanese and Chinese; mirrored from the right in Arabic.
TEST_F(LanguagePanelTest, TheButtonsAreOrderedByEachNameInItsOwnScript) {
    const std::vector<std::string> expected = {
        "Bahasa Indonesia", "Bahasa Melayu", "Čeština", "Deutsch", "English", "Español", "Français",
        "Italiano", "Nederlands", "Português (Brasil)", "Svenska", "Tiếng Việt", "Русский", "العربية",
        "فارسی", "ไทย", "한국어", "日本語", "简体中文", "繁體中文"};
    for (int language : {TextTable::kEnglish, 1}) {
        load();
        MultiLanguageText::Instance()->SetLanguage(language);
        openPanel();
        UiSystem layout(world.engine(), nullptr, false);
        layout.buildDrawList(1280, 720);
        struct Placed {
            float row, along;
            std::string name;
        };
        std::vector<Placed> placed;
        for (int i = 1; i <= 20; ++i) {
            SceneObject* b = world.engine().Find(kPanel + "Lang" + std::to_string(i));
            const UiRect r = layout.screenRect(*b);
            const float x = (r.x0 + r.x1) / 2;
            placed.push_back({-std::round((r.y0 + r.y1) / 2), language == 1 ? -x : x,
                              TextTable::builtIn().language(i)->name});
        }
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return a.row != b.row ? a.row < b.row : a.along < b.along; });
        std::vector<std::string> names;
        for (const Placed& p : placed) names.push_back(p.name);
        EXPECT_EQ(names, expected) << "language " << language;
    }
}

TEST_F(LanguagePanelTest, AChoiceRewritesTheOpenScreensAndIsKept) {
    load();
    openPanel();
    EXPECT_EQ(tintedButton(), 8);
    EXPECT_EQ(text(kSettings + "RowLanguage/BtnLanguage/Text"), "English");
    tap(kPanel + "Lang16");
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 16);
    EXPECT_EQ(tintedButton(), 16);
    // The settings screen behind the panel and the panel itself, at once.
    EXPECT_EQ(text(kSettings + "RowSound/Caption"), "звук");
    EXPECT_EQ(text(kSettings + "RowColourBlind/Caption"), "Режим для дальтоников");
    EXPECT_EQ(text(kSettings + "RowLanguage/BtnLanguage/Text"), "Русский");
    EXPECT_EQ(text(kPanel + "Ok/Text"), "ОК");
    EXPECT_EQ(text(kPanel + "Title"), "ЯЗЫК");  // a title, not the lower-case caption of the settings row
    // Screens not open now show the language when they open.
    EXPECT_EQ(text("Canvas/GameOverUI/Card/ScoreStat/Caption"), "СЧЁТ");
    tap(kPanel + "Ok");
    EXPECT_FALSE(visible("Canvas/LanguageUI"));
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 16);
}

TEST_F(LanguagePanelTest, CancelTakesTheChoiceBack) {
    load();
    openPanel();
    // Two choices in a row tell the restore point apart: CANCEL must go back to 8, the language
    // when the panel opened, not to 11, the choice before the last.
    tap(kPanel + "Lang11");
    tap(kPanel + "Lang1");
    EXPECT_EQ(text(kSettings + "RowMusic/Caption"), "الموسيقى");
    tap(kPanel + "Cancel");
    EXPECT_FALSE(visible("Canvas/LanguageUI"));
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 8);
    EXPECT_EQ(text(kSettings + "RowMusic/Caption"), "Music");
    openPanel();
    EXPECT_EQ(tintedButton(), 8);
    tap(kPanel + "Close");
    EXPECT_FALSE(visible("Canvas/LanguageUI"));
}

}  // namespace
}  // namespace zantiro

// The translation store, the loading scene's language step, and the language panel.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "localisation/ChangeLanguage.h"
#include "localisation/FillIn.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/GameFixture.h"

namespace zantiro {
namespace {

using nlohmann::json;

// Fixture with a new world for each test, whose only object carries the store. Each test therefore
// begins with nothing stored and picks its own language.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        world.loadSceneJson(json::parse(R"({"scene": "Loading", "objects": [
            {"name": "MultiLanguageText", "components": [{"type": "MultiLanguageText"}]}]})"));
        // store() dereferences Instance() with no null check, so the scene is loaded and stepped
        // here, before a test body runs.
        world.step();
    }
    MultiLanguageText& store() { return *MultiLanguageText::Instance(); }
    test::GameWorld world;
};

TEST_F(Store, NothingUntilALanguageIsSet) {
    EXPECT_EQ(MultiLanguageText::GetStringForLabel("score"), "");
    // The default of -1 is no language number, so getting it back shows that the key was not
    // written at all.
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage", -1), -1);
}

TEST_F(Store, SetLanguageStoresTextsNumberAndTellsListeners) {
    std::vector<int> heard;
    // The event is reached without an instance and the handler holds `heard` by reference, so it
    // has to be unsubscribed before the vector goes out of scope.
    auto id = MultiLanguageText::LanguageChanged().subscribe([&](int no) { heard.push_back(no); });
    store().SetLanguage(3);
    MultiLanguageText::LanguageChanged().unsubscribe(id);
    EXPECT_EQ(MultiLanguageText::GetStringForLabel("sound"), "聲音");
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 3);
    // Comparing the whole list also proves that the change was announced once; a second call would
    // make it {3, 3}.
    EXPECT_EQ(heard, std::vector<int>{3});
    // Every key of the table is written, not only the ones a screen reads.
    for (const std::string& key : TextTable::builtIn().keys())
        EXPECT_EQ(MultiLanguageText::GetStringForLabel(key), TextTable::builtIn().text(3, key)) << key;
}

TEST_F(Store, PersianIsStoredAsWrittenInReadingOrder) {
    store().SetLanguage(14);
    EXPECT_EQ(MultiLanguageText::GetStringForLabel("sound"), "صدا");
}

TEST_F(Store, NumbersOutsideTheTableWriteNothing) {
    // Russian goes in first so that there is something to lose: a bad number that blanked or
    // replaced the texts would show up below.
    store().SetLanguage(16);
    // 0 and 21 lie just outside the valid range of 1 to 20, and -1 is the negative case.
    for (int no : {0, 21, -1}) {
        MultiLanguageText::StoreText(no);
        EXPECT_EQ(MultiLanguageText::GetStringForLabel("sound"), "звук") << no;
        EXPECT_EQ(MultiLanguageText::GetStringForLabel("cancel"), "ОТМЕНА") << no;
    }
    EXPECT_EQ(MultiLanguageText::GetStringForLabel("nosuchkey"), "");
}

TEST_F(Store, ASecondStoreRemovesItselfAndTheFirstSurvivesTheSceneChange) {
    // The pointer is taken before the scene changes so that it can be compared afterwards. The
    // first store has to outlive its scene, and the newcomer's whole object has to go.
    MultiLanguageText* first = &store();
    world.loadSceneJson(json::parse(R"({"scene": "Main", "objects": [
        {"name": "Another", "components": [{"type": "MultiLanguageText"}]}]})"));
    world.step();
    EXPECT_EQ(MultiLanguageText::Instance(), first);
    EXPECT_EQ(world.engine().Find("Another"), nullptr);
    EXPECT_NE(world.engine().Find("MultiLanguageText"), nullptr);
}

// The loading scene as shipped: store, start-up step, its two texts.
class Loading : public ::testing::Test {
protected:
    // Not done in SetUp, because some tests must write the stored language or subscribe before the
    // scene comes up.
    void start() {
        world.loadScene("Loading");
        world.step();
    }
    std::string text(const char* path) { return world.engine().Find(path)->GetComponent<Label>()->text; }
    test::GameWorld world;
};

TEST_F(Loading, FreshInstallationIsEnglish) {
    start();
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 8);
    EXPECT_EQ(text("Canvas/Loading"), "LOADING...");
    EXPECT_EQ(text("Canvas/Headphones"), "USE HEADPHONES FOR BETTER EXPERIENCE");
}

TEST_F(Loading, StoredLanguageIsTheOnlyOneApplied) {
    world.prefs().SetInt("WhichLanguage", 16);
    std::vector<int> heard;
    // Subscribed before start(), so a pass through English on the way to Russian would be heard as
    // an additional entry in the list.
    auto id = MultiLanguageText::LanguageChanged().subscribe([&](int no) { heard.push_back(no); });
    start();
    MultiLanguageText::LanguageChanged().unsubscribe(id);
    EXPECT_EQ(heard, std::vector<int>{16});
    EXPECT_EQ(text("Canvas/Loading"), "загрузка...");
    EXPECT_EQ(text("Canvas/Headphones"), "ДЛЯ ЛУЧШЕГО ЗВУКА ИСПОЛЬЗУЙТЕ НАУШНИКИ");
}

TEST_F(Loading, AStoredNumberOutsideTheTableStartsInEnglish) {
    // Both rounds share one world. After the first the stored number is 8, then -3 replaces it, so
    // the 8 found in the second round was written anew.
    for (int bad : {21, -3}) {
        world.prefs().SetInt("WhichLanguage", bad);
        start();
        EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 8) << bad;
        EXPECT_EQ(text("Canvas/Loading"), "LOADING...") << bad;
    }
}

TEST_F(Loading, TextsFollowALanguageChosenWhileItShows) {
    start();
    // No frame is stepped between the change and the check, so the label has to be rewritten
    // within the SetLanguage call itself.
    MultiLanguageText::Instance()->SetLanguage(11);
    EXPECT_EQ(text("Canvas/Loading"), "読み込み中…");  // the ellipsis as Japanese writes it
}

// A panel with 20 language buttons, the name element and one label per text element.
class Panel : public ::testing::Test {
protected:
    // The credit line ends in the version, so the setting must be there before load() starts the
    // panel: "CREDIT" becomes "CREDIT - v1.3".
    void SetUp() override { world.settings().set("appVersion", "1.3"); }
    void load(int storedLanguage) {
        json objects = json::array();
        // The JSON library turns a list of string-led pairs into an object, so the additional
        // braces are what make "components" an array holding one object.
        objects.push_back({{"name", "MultiLanguageText"}, {"components", {{{"type", "MultiLanguageText"}}}}});
        json panel = {{"name", "Panel"}, {"children", json::array()}};
        json cl = {{"type", "ChangeLanguage"}, {"Languages", json::array()}, {"LanguagesName", json::array()},
                   {"OverLanguageName", "Panel/Name"}};
        for (int i = 1; i <= 20; ++i) {
            const std::string name = "Lang" + std::to_string(i);
            panel["children"].push_back({{"name", name}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}});
            cl["Languages"].push_back("Panel/" + name);
            cl["LanguagesName"].push_back(TextTable::builtIn().language(i)->name);
        }
        panel["children"].push_back({{"name", "Name"}, {"components", {{{"type", "Label"}}}}});
        // Each label is named after its element's field, so the path given to the component and
        // the name passed to text() agree. The "?" shows up in a comparison if a label was never
        // written.
        for (const auto& e : ChangeLanguage::elements()) {
            panel["children"].push_back({{"name", e.field}, {"components", {{{"type", "Label"}, {"text", "?"}}}}});
            cl[e.field] = std::string("Panel/") + e.field;
        }
        objects.push_back(panel);
        objects.push_back({{"name", "ChangeLanguage"}, {"components", {cl}}});
        // Texts and number are both stored before the scene loads, because the panel reads them as
        // it starts. StoreText needs no instance, whereas SetLanguage is called on one.
        MultiLanguageText::StoreText(storedLanguage);
        world.prefs().SetInt("WhichLanguage", storedLanguage);
        world.loadSceneJson({{"scene", "Main"}, {"objects", objects}});
        world.step();
    }
    std::string text(const std::string& name) {
        return world.engine().Find("Panel/" + name)->GetComponent<Label>()->text;
    }
    // Gives the numbers of the tinted buttons in rising order and expects plain white on the rest,
    // so a result of {8} also says that the other 19 are untinted.
    std::vector<int> tinted() {
        std::vector<int> out;
        for (int i = 1; i <= 20; ++i) {
            const Color c = world.engine().Find("Panel/Lang" + std::to_string(i))->GetComponent<Image>()->color;
            if (c == ChangeLanguage::kSelectedTint) out.push_back(i);
            else EXPECT_EQ(c, Color::white()) << i;
        }
        return out;
    }
    void press(int no) { world.engine().Find("Panel/Lang" + std::to_string(no))->GetComponent<Button>()->Click(); }
    ChangeLanguage& component() { return *world.engine().Find("ChangeLanguage")->GetComponent<ChangeLanguage>(); }
    test::GameWorld world;
};

TEST_F(Panel, StartShowsTheStoredLanguage) {
    load(8);
    EXPECT_EQ(text("Credit"), "CREDIT - v1.3");
    EXPECT_EQ(text("Loading"), "LOADING...");
    EXPECT_EQ(text("OverScore"), "SCORE");
    EXPECT_EQ(text("Name"), "English");
    EXPECT_EQ(tinted(), std::vector<int>{8});
}

TEST_F(Panel, ChoosingALanguageRewritesEveryElement) {
    load(8);
    press(2);
    const TextTable& t = TextTable::builtIn();
    // The expected text is the table's own, apart from two labels that get a suffix: the version
    // for Credit and the ellipsis for Loading.
    for (const auto& e : ChangeLanguage::elements()) {
        std::string want = t.text(2, e.key);
        if (std::string(e.field) == "Credit") want += " - v1.3";
        if (std::string(e.field) == "Loading") want += "…";  // Chinese writes the ellipsis as one mark
        EXPECT_EQ(text(e.field), want) << e.field;
    }
    // Pins the size of the list, since the loop above would also pass on a shortened one.
    EXPECT_EQ(ChangeLanguage::elements().size(), 55u);
    EXPECT_EQ(tinted(), std::vector<int>{2});
    EXPECT_EQ(text("Name"), "简体中文");
    EXPECT_EQ(world.prefs().GetInt("WhichLanguage"), 2);
    press(2);  // the current one again: same texts, still one button tinted
    EXPECT_EQ(text("LblCancel"), "取消");
    EXPECT_EQ(tinted(), std::vector<int>{2});
}

TEST_F(Panel, EnablingTintsTheStoredLanguageWithoutRewritingTexts) {
    load(8);
    component().setEnabled(false);
    // Enabling again reads the stored number for tint and name only. The other labels stay English
    // until a button is pressed, even the button of the language already stored.
    MultiLanguageText::Instance()->SetLanguage(17);  // while disabled: texts stay
    EXPECT_EQ(text("OverBest"), "BEST");
    component().setEnabled(true);
    EXPECT_EQ(tinted(), std::vector<int>{17});
    EXPECT_EQ(text("Name"), "Español");
    EXPECT_EQ(text("OverBest"), "BEST");
    press(17);
    EXPECT_EQ(text("OverBest"), "RÉCORD");
}

}  // namespace
}  // namespace zantiro

namespace zantiro {
namespace {

TEST_F(Store, NumbersGoWhereEachLanguagePutsThem) {
    store().SetLanguage(11);
    // Values are matched by number, not by position: {1} is "3" and {2} is "+25".
    EXPECT_EQ(FillIn(MultiLanguageText::Text("daycoins"), {"3", "+25"}), "3日目：+25コイン");
    store().SetLanguage(14);  // Persian writes its own digits
    // {2} comes first and takes "7", {1} takes "12", and the digits are then written in Persian
    // because that language is current.
    EXPECT_EQ(FillIn("{2} / {1}", {"12", "7"}), "۷ / ۱۲");
    EXPECT_EQ(FillIn("{3}{1}", {"x"}), "x");  // a value not given leaves nothing
}

TEST_F(Store, CodeSetTextsFallBackToEnglishOnlyWithNothingStored) {
    // Must run before SetLanguage: with nothing stored Text gives the English, where
    // GetStringForLabel gives an empty string.
    EXPECT_EQ(MultiLanguageText::Text("copied"), "COPIED TO THE CLIPBOARD");
    store().SetLanguage(5);
    EXPECT_EQ(MultiLanguageText::Text("copied"), "GEKOPIEERD NAAR KLEMBORD");
}

}  // namespace
}  // namespace zantiro

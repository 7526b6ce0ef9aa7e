#include "UiScene.h"

#include <fstream>

#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/ui/Label.h"
#include "app/Tapper.h"
#include "ui/DailyRewards.h"

namespace zantiro::test {

using nlohmann::json;

json uiScene(int coins) {
    std::ifstream in(ZANTIRO_SOURCE_DIR "/assets/scenes/Main.json");
    const json main = json::parse(in);
    json scene = json::parse(R"({
      "scene": "Main",
      "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager",
          "playerController": "RunController", "radial": "Canvas/SaveMEUI"}]},
        {"name": "Services", "components": [
          {"type": "ScoreManager", "executionOrder": -20},
          {"type": "CoinManager", "executionOrder": -20},
          {"type": "SoundManager", "executionOrder": -20, "tick": {"clip": "synth:tick"},
           "rewarded": {"clip": "synth:rewarded"}, "button": {"clip": "synth:button"}, "gameOver": {"clip": "synth:gameOver"},
           "LevelSongname": ["First Light", "Second Wind", "Third Rail"],
           "bgmSource": "Services/Music", "sfxSource": "Services/Effects"}],
         "children": [
          {"name": "Music", "components": [{"type": "AudioSource", "channel": "music"}]},
          {"name": "Effects", "components": [{"type": "AudioSource", "channel": "sfx"}]}]},
        {"name": "MultiLanguageText", "components": [{"type": "MultiLanguageText"}]},
        {"name": "RunController", "position": [0, 0, 66],
         "components": [{"type": "PlayerController", "enabled": false}]}
      ]})");
    // Indexes follow the literal above: object 1 is Services and its component 1 is CoinManager.
    // Reordering the literal would put the coins on another component.
    scene["objects"][1]["components"][1]["initialCoins"] = coins;
    // The interface's own templates (the file browser's list item).
    scene["templates"]["BrowserItem"] = main["templates"]["BrowserItem"];
    scene["templates"]["RecentItem"] = main["templates"]["RecentItem"];
    for (const char* name : {"Canvas", "CharacterSelectionUI", "UIManager", "ChangeLanguage", "AdsController"}) {
        bool found = false;
        for (const json& o : main["objects"])
            if (o["name"] == name) {
                scene["objects"].push_back(o);
                found = true;
            }
        // EXPECT rather than ASSERT: the loop goes on, so one run reports each missing name.
        EXPECT_TRUE(found) << name << " missing from Main.json";
    }
    return scene;
}

// The flag is static and outlives a test's world, so a restart in one test would otherwise carry
// over into the next.
void UiTest::SetUp() { GameManager::isRestart = false; }

void UiTest::TearDown() {}

void UiTest::load(int coins) { load(uiScene(coins)); }

void UiTest::load(const json& scene) {
    // What the loading scene leaves behind: the English texts in the store.
    MultiLanguageText::StoreText(TextTable::kEnglish);
    // Texts and language preference are set before the scene loads, so they are in place when its
    // objects first run.
    world.prefs().SetInt("WhichLanguage", TextTable::kEnglish);
    world.loadSceneJson(scene);
    frames(1);
}

json UiTest::withVehicles(json scene) {
    std::ifstream in(ZANTIRO_SOURCE_DIR "/assets/scenes/Main.json");
    const json main = json::parse(in);
    for (auto& [key, t] : main["templates"].items())
        if (key.rfind("Car", 0) == 0) scene["templates"][key] = t;
    for (const json& o : main["objects"]) {
        if (o["name"] == "Services")
            for (const json& c : o["components"])
                if (c["type"] == "CharacterManager") scene["objects"][1]["components"].push_back(c);
        if (o["name"] == "RunController")
            for (const json& c : o["components"])
                if (c["type"] == "PlayerController") scene["objects"][3]["components"][0]["CarYpos"] = c["CarYpos"];
    }
    return scene;
}

void UiTest::startRun(int level, int type) {
    ui().StartGame(level);
    ui().WhichTypeGame(type);
    ui().HideGameOptions();  // the run controller does it once the song is ready
    frames(1);
}

bool UiTest::tap(const std::string& name) {
    std::string why;
    const bool ok = world.tapper().tap(name, &why);
    EXPECT_TRUE(ok) << why;
    // The frames are stepped even after a failed tap, so time advances equally either way.
    frames(2);
    return ok;
}

std::vector<std::string> UiTest::tappable() {
    std::vector<std::string> out;
    for (const auto& c : world.tapper().controls()) out.push_back(c.path);
    return out;
}

bool UiTest::visible(const std::string& path) {
    // Inactive objects are searched too, so a hidden one gives plain false, while a wrong path
    // also fails the test.
    SceneObject* o = world.engine().FindIncludingInactive(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
}

std::string UiTest::text(const std::string& path) {
    SceneObject* o = world.engine().FindIncludingInactive(path);
    Label* l = o ? o->GetComponent<Label>() : nullptr;
    EXPECT_NE(l, nullptr) << path;
    return l ? l->text : std::string();
}

bool UiTest::analyticsHas(const std::string& name, int value) {
    // A negative value, the default, matches the event by name alone; 0 or more must equal the
    // recorded value.
    for (const auto& e : world.analytics().events())
        if (e.name == name && (value < 0 || e.value == value)) return true;
    return false;
}

}  // namespace zantiro::test

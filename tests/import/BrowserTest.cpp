// The file browser: root mode, listings and their filter, one item per panel per frame, going
// up and the storage root, failures, the choice of a file, the vertical-axis scrolling rule.
#include <sys/stat.h>

#include <fstream>

#include "ImportFixture.h"
#include "import/DisplayText.h"
#include "platform/engine/Log.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;
using test::ImportTest;

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

bool logged(const std::string& part) {
    for (const std::string& m : Log::capturedMessages())
        if (m.find(part) != std::string::npos) return true;
    return false;
}

class BrowserTest : public ImportTest {};

TEST_F(BrowserTest, AMissingOrEmptyStoredDirectoryOpensTheRootsByTheirFullText) {
    storage.rootList = {"/", dirPath("media")};
    for (const std::string& stored : {std::string(), dirPath("gone")}) {
        SCOPED_TRACE(stored);
        open(stored);
        EXPECT_TRUE(browser().selectDrive);
        frames(3);
        EXPECT_EQ(itemTexts(browser().folderPanel), storage.rootList);
        EXPECT_TRUE(itemTexts(browser().filePanel).empty());
        // Choosing a root leaves root mode and lists it.
        browser().OnDirectorySelected(1);
        EXPECT_FALSE(browser().selectDrive);
        EXPECT_EQ(browser().currentDirectory, dirPath("media"));
    }
}

TEST_F(BrowserTest, ListsFoldersAndAcceptedFilesOneItemPerPanelPerFrame) {
    const fs::path music = dir / "music";
    for (const char* d : {"Albums", "Live", "Singles"}) fs::create_directory(music / d);
    for (const char* f : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "SONG.MP3", "notes.txt", "cover.jpg", "mix.m4a"}) touch(music / f);
    ASSERT_EQ(::mkfifo((music / "pipe.mp3").c_str(), 0644), 0);  // a FIFO is never opened, nor listed
    fs::create_directory_symlink(music / "loop", music / "loop");  // a link to itself
    open(music.string());
    Browser& b = browser();
    EXPECT_FALSE(b.selectDrive);
    EXPECT_EQ(b.directories.size(), 3u);
    EXPECT_EQ(b.files.size(), 6u) << "the scene accepts upper-case spellings and .m4a";
    // The listing started in open()'s frame: one item per panel each frame since.
    EXPECT_EQ(b.directoryItemCount(), 2);
    EXPECT_EQ(b.fileItemCount(), 2);
    frames(1);
    EXPECT_EQ(b.directoryItemCount(), 3);
    EXPECT_EQ(b.fileItemCount(), 3);
    frames(5);
    EXPECT_EQ(itemTexts(b.filePanel).size(), 6u);
    EXPECT_EQ(Selection::current(), b.upButton.get());

    // The match is exact: with only ".mp3" accepted, SONG.MP3 is not listed.
    b.extensions = {".mp3"};
    b.ClearContent();
    b.BuildContent();
    frames(6);
    std::vector<std::string> names = itemTexts(b.filePanel);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    // The folder items sit above the file items, each below the one before it.
    auto* files = b.filePanel->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(files->anchoredPosition.y, -3 * b.itemHeight);
}

TEST_F(BrowserTest, UpStopsAtTheStorageRootAndClimbsToRootModeFromOutsideIt) {
    fs::create_directories(dir / "music" / "Albums" / "One");
    open(dirPath("music/Albums/One"));
    Browser& b = browser();
    b.Up();
    EXPECT_EQ(b.currentDirectory, dirPath("music/Albums"));
    b.Up();
    EXPECT_EQ(b.currentDirectory, storage.root);
    b.Up();
    EXPECT_EQ(b.currentDirectory, storage.root) << "never above the storage root";
    EXPECT_FALSE(b.selectDrive);

    // The back key at the storage root only stores it.
    world.prefs().SetString("currentDirectory", "elsewhere");
    Selection::SetSelected(b.upButton.get());
    world.input().keyPress(Key::Escape);
    frames(2);
    EXPECT_EQ(world.prefs().GetString("currentDirectory"), storage.root);
    EXPECT_EQ(b.currentDirectory, storage.root);

    // Outside the root's tree the back key goes up, and repeated Up climbs to "/" and then
    // into root mode.
    b.currentDirectory = dirPath("music/Albums/One");
    b.Up();  // inside the tree again
    b.currentDirectory = dir.path().string();
    Selection::SetSelected(b.upButton.get());
    world.input().keyPress(Key::Escape);
    frames(2);
    EXPECT_EQ(b.currentDirectory, dir.path().parent_path().string());
    for (int climbs = 0; b.currentDirectory != "/" && climbs < 64; ++climbs) b.Up();
    EXPECT_EQ(b.currentDirectory, "/");
    b.Up();
    EXPECT_TRUE(b.selectDrive);
    EXPECT_EQ(b.currentDirectory, "/");
    frames(2);
    EXPECT_EQ(itemTexts(b.folderPanel), storage.rootList);
}

TEST_F(BrowserTest, AFailedListingShowsWhatWasReadAndSaysSo) {
    const fs::path music = dir / "music";
    for (const char* d : {"A", "B"}) fs::create_directory(music / d);
    storage.failing = {music.string()};
    open(music.string());
    frames(3);
    EXPECT_EQ(browser().directories.size(), 1u) << "what was read before the error";
    EXPECT_TRUE(browser().files.empty());
    EXPECT_TRUE(logged("Input/output error"));
    EXPECT_FALSE(message().empty());
    // Still usable: the folder that was read opens.
    browser().OnDirectorySelected(0);
    EXPECT_TRUE(message().empty());
    EXPECT_NE(browser().currentDirectory, music.string());
}

TEST_F(BrowserTest, ChoosingAFileRaisesItsFullPathAndStoresTheDirectory) {
    const fs::path music = dir / "music";
    fs::create_directory(music / "Album");
    touch(music / "Album" / "track.flac");
    open(music.string());
    std::vector<std::string> chosen;
    browser().FileSelected.subscribe([&](const std::string& p) { chosen.push_back(p); });
    browser().OnDirectorySelected(0);
    frames(2);
    // Through the item's button, as a tap does it.
    ASSERT_EQ(browser().filePanel->transform().childCount(), 1);
    SceneObject* item = &browser().filePanel->transform().children().at(0)->gameObject();
    ASSERT_NE(item->GetComponent<Button>(), nullptr);
    world.prefs().SetString("currentDirectory", "");
    browser().busy = true;  // while an import runs, choices are ignored
    item->GetComponent<Button>()->Click();
    EXPECT_TRUE(chosen.empty());
    browser().busy = false;
    browser().FileSelected.unsubscribeOwner(&importer());  // this test looks at the event alone
    item->GetComponent<Button>()->Click();
    EXPECT_EQ(chosen, std::vector<std::string>{(music / "Album" / "track.flac").string()});
    EXPECT_EQ(world.prefs().GetString("currentDirectory"), (music / "Album").string());
}

TEST_F(BrowserTest, NamesShowAsValidTextShortenedInTheMiddle) {
    const fs::path music = dir / "music";
    const std::string odd = std::string("caf\xE9 ") + "song.mp3";  // Latin-1 bytes, not UTF-8
    const std::string longName(80, 'x');
    touch(music / odd);
    touch(music / (longName + ".mp3"));
    open(music.string());
    frames(3);
    std::vector<std::string> names = itemTexts(browser().filePanel);
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "caf\xEF\xBF\xBD song.mp3");
    std::string shortened(28, 'x');  // 56 characters at most, as the scene says
    shortened += "\xE2\x80\xA6";
    shortened.append(23, 'x');
    shortened += ".mp3";
    EXPECT_EQ(names[1], shortened);
    // The path handed on keeps the original bytes.
    EXPECT_NE(std::find(browser().files.begin(), browser().files.end(), (music / odd).string()), browser().files.end());

    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"short", "short"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},        // an overlong slash
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.in), c.out);
    EXPECT_EQ(elideMiddle("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\xAD\x8C", 4),
              "\xE6\x97\xA5\xE6\x9C\xAC\xE2\x80\xA6\xE6\xAD\x8C");  // whole characters only
}

TEST_F(BrowserTest, TheVerticalAxisScrollsTowardsTheSelectedItem) {
    const fs::path music = dir / "music";
    for (const char* name : {"s0.mp3", "s1.mp3", "s2.mp3"}) touch(music / name);
    open(music.string());
    frames(4);
    Browser& b = browser();
    ScrollView& view = *b.scrollRect;
    SceneObject& item = b.filePanel->transform().children().at(0)->gameObject();
    // The item's offset from the view is its own, its panel's and the content's.
    auto placeAt = [&](float d) {
        b.filePanel->GetComponent<RectTransform>()->anchoredPosition.y = 0;
        view.content->GetComponent<RectTransform>()->anchoredPosition.y = 0;
        item.GetComponent<RectTransform>()->anchoredPosition.y = -d;
    };
    struct Case {
        float axis, d;
        MovementType mode;
        float velocityY;
    };
    const Case cases[] = {
        {0.2f, 2.0f, MovementType::Elastic, 100},  // inside the dead zone: nothing
        {0.5f, 0.4f, MovementType::Clamped, 100},  // close enough: the velocity stays
        {0.5f, 2.0f, MovementType::Clamped, 6},
        {-0.5f, -2.0f, MovementType::Clamped, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        placeAt(c.d);
        Selection::SetSelected(&item);
        world.input().axis("Vertical", c.axis);
        view.velocity = {0, 100};
        frames(1);  // no interface system here: the scroll view keeps what the tick set
        EXPECT_EQ(view.movementType, c.mode);
        EXPECT_FLOAT_EQ(view.velocity.y, c.velocityY);
        b.scrolling = false;
    }
    // Letting go at an end stops the movement.
    b.scrolling = true;
    world.input().axis("Vertical", 0);
    view.normalizedPosition = {0, 1};
    view.velocity = {0, 50};
    frames(1);
    EXPECT_FALSE(b.scrolling);
    EXPECT_FLOAT_EQ(view.velocity.y, 0);
}

// Folders and files come sorted as people look for a name (the file system's order is none).
TEST(BrowserOrder, NamesSortCaseAsideAndNumbersByValue) {
    std::vector<std::string> names = {"/m/track10.mp3", "/m/Track2.mp3", "/m/b song.mp3", "/m/A song.mp3",
                                      "/m/zeta", "/m/Beta", "/m/alpha", "/m/track02.mp3"};
    std::sort(names.begin(), names.end(), Browser::namedBefore);
    const std::vector<std::string> expected = {"/m/A song.mp3", "/m/alpha", "/m/b song.mp3", "/m/Beta",
                                               "/m/Track2.mp3", "/m/track02.mp3", "/m/track10.mp3", "/m/zeta"};
    EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace zantiro

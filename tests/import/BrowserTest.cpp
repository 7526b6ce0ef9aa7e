// The file browser: root mode, listings read on a worker and their filter, the virtual list (rows
// only for what shows, handed on as it scrolls, keys stepping past the view), going up and the
// storage root, failures, the choice of a file, the vertical-axis scrolling rule.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <thread>

#include "ImportFixture.h"
#include "import/DisplayText.h"
#include "localisation/MultiLanguageText.h"
#include "platform/engine/Log.h"
#include "platform/input/scripted/ScriptedInput.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selection.h"
#include "platform/ui/UiSystem.h"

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

TEST_F(BrowserTest, ListsFoldersAndAcceptedFilesSorted) {
    const fs::path music = dir / "music";
    for (const char* d : {"Singles", "Albums", "Live"}) fs::create_directory(music / d);
    for (const char* f : {"d.mp3", "b.mp3", "c.mp3", "a.mp3", "SONG.MP3", "notes.txt", "cover.jpg", "mix.m4a"}) touch(music / f);
    ASSERT_EQ(::mkfifo((music / "pipe.mp3").c_str(), 0644), 0);  // a FIFO is never opened, nor listed
    fs::create_directory_symlink(music / "loop", music / "loop");  // a link to itself
    world.ui();  // laid out as on screen: the rows follow the list's height
    open(music.string());
    Browser& b = browser();
    EXPECT_FALSE(b.selectDrive);
    auto names = [](const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const std::string& p : paths) out.push_back(StoragePaths::fileName(p));
        return out;
    };
    EXPECT_EQ(names(b.directories), (std::vector<std::string>{"Albums", "Live", "Singles"}));
    EXPECT_EQ(names(b.files), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3", "mix.m4a", "SONG.MP3"}))
        << "the scene accepts upper-case spellings and .m4a";
    // The rows show them in that order, as far as the list's view reaches.
    EXPECT_EQ(itemTexts(b.folderPanel), names(b.directories));
    EXPECT_EQ(itemTexts(b.filePanel), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    EXPECT_EQ(Selection::current(), b.upButton.get());

    // The match is exact: with only ".mp3" accepted, SONG.MP3 is not listed.
    b.extensions = {".mp3"};
    b.ClearContent();
    b.BuildContent();
    listed();
    EXPECT_EQ(names(b.files), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    // The folder rows sit above the file rows, each below the one before it.
    auto* files = b.filePanel->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(files->anchoredPosition.y, -3 * b.itemHeight);
    const auto& rows = b.filePanel->transform().children();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_FLOAT_EQ(rows[0]->gameObject().GetComponent<RectTransform>()->anchoredPosition.y -
                        rows[1]->gameObject().GetComponent<RectTransform>()->anchoredPosition.y,
                    b.itemHeight);
}

// A folder on a slow drive holds up no frame, and one left before it was read never shows.
TEST_F(BrowserTest, AFolderIsReadOffTheFrameAndOneLeftMeanwhileNeverShows) {
    const fs::path music = dir / "music";
    fs::create_directory(music / "slow");
    touch(music / "here.mp3");
    touch(music / "slow" / "late.mp3");
    const std::string slow = (music / "slow").string();
    storage.hold(slow);
    open(slow);
    Browser& b = browser();
    frames(10);  // the frames go on while the folder is read
    EXPECT_TRUE(b.reading());
    EXPECT_EQ(b.fileItemCount(), 0);
    EXPECT_EQ(message(), "");
    frames(20);  // a read that takes its time says so
    EXPECT_EQ(message(), MultiLanguageText::Text("folderreading"));
    b.Up();
    listed();
    EXPECT_EQ(b.currentDirectory, music.string());
    EXPECT_EQ(message(), "");
    storage.letGo(slow);
    for (int i = 0; i < 30; ++i) {  // time for the late listing to come back
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        frames(1);
    }
    EXPECT_EQ(itemTexts(b.filePanel), std::vector<std::string>{"here.mp3"});
    EXPECT_EQ(itemTexts(b.folderPanel), std::vector<std::string>{"slow"});
}

// Only the rows that show exist; scrolling hands them to the entries coming into view. The list
// fills its card, so a tall portrait screen shows more rows than a landscape one.
TEST_F(BrowserTest, OnlyTheRowsInViewExistAndScrollingHandsThemOn) {
    const fs::path music = dir / "music";
    for (int i = 0; i < 4; ++i) fs::create_directory(music / ("Folder " + std::to_string(i)));
    for (int i = 0; i < 300; ++i) touch(music / ("Track " + std::to_string(i) + ".mp3"));
    world.ui();  // laid out as on screen: the list's height follows its card
    float landscapeView = 0;
    for (auto [w, hh] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hh));
        world.engine().screenWidth = w;
        world.engine().screenHeight = hh;
        open(music.string());
        frames(1);
        Browser& b = browser();
        auto* content = b.scrollRect->content->GetComponent<RectTransform>();
        const float h = b.itemHeight;
        const float view = b.scrollRect->viewSize.y;
        ASSERT_GT(view, 5 * h);
        if (w > hh) landscapeView = view;
        else EXPECT_GT(view, 1.5f * landscapeView) << "the list fills the taller card";
        // Each row shows the entry its place stands for: folders, then files, by name.
        auto expectRowsFrom = [&](float offset) {
            SCOPED_TRACE(offset);
            content->anchoredPosition.y = offset;
            frames(1);
            std::set<int> shown;
            for (const auto& [panel, folders] : {std::pair{b.folderPanel, true}, std::pair{b.filePanel, false}}) {
                const float panelTop = -panel->GetComponent<RectTransform>()->anchoredPosition.y;
                for (Transform* t : panel->transform().children()) {
                    if (!t->gameObject().activeSelf()) continue;
                    const float top = panelTop - t->gameObject().GetComponent<RectTransform>()->anchoredPosition.y - 4;
                    const int entry = static_cast<int>(std::lround(top / h));
                    const int local = folders ? entry : entry - 4;
                    ASSERT_GE(local, 0);
                    const std::string& path =
                        folders ? b.directories.at(static_cast<size_t>(local)) : b.files.at(static_cast<size_t>(local));
                    EXPECT_EQ(t->gameObject().GetComponentInChildren<Label>(true)->text, StoragePaths::fileName(path));
                    shown.insert(entry);
                }
            }
            // Every entry in view has its row, and one more beyond each end.
            const int first = std::max(0, static_cast<int>(std::floor(offset / h)) - 1);
            const int last = std::min(304, static_cast<int>(std::ceil((offset + view) / h)) + 1);
            for (int e = first; e < last; ++e) EXPECT_TRUE(shown.count(e)) << e;
            EXPECT_LE(static_cast<int>(shown.size()), static_cast<int>(view / h) + 4);
        };
        auto made = [&] {
            int n = 0;
            for (const auto& panel : {b.folderPanel, b.filePanel})
                for (Transform* t : panel->transform().children()) n += !t->gameObject().destroyed();
            return n;
        };
        for (float offset : {0.0f, h * 2.5f, h * 100.3f, h * 296.0f, h * 3.0f}) expectRowsFrom(offset);
        // A ring of rows per panel, made as needed and reused however far the list scrolls.
        const int ring = 2 * (static_cast<int>(view / h) + 5);
        EXPECT_LE(made(), ring);
        for (float offset : {h * 150.0f, h * 1.2f, 0.0f}) expectRowsFrom(offset);
        EXPECT_LE(made(), ring) << "rows are reused";
        EXPECT_EQ(b.files.size(), 300u);
        EXPECT_EQ(StoragePaths::fileName(b.files[2]), "Track 2.mp3");
    }
}

// The keys (or a pad's stick) step on past the last row in view, left to right and right to left
// alike; the list scrolls with them and the chosen row opens its own file.
TEST_F(BrowserTest, KeysStepPastTheViewInEitherReadingDirection) {
    const fs::path music = dir / "music";
    for (int i = 0; i < 40; ++i) touch(music / ("Track " + std::to_string(i) + ".mp3"));
    struct Case {
        bool rtl, pad;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "rtl " << c.rtl << " pad " << c.pad);
        const bool rtl = c.rtl;
        UiSystem& ui = world.ui();
        open(music.string());
        Browser& b = browser();
        for (Canvas* c : world.engine().FindObjectsOfType<Canvas>()) c->rightToLeft = rtl;
        frames(1);
        SceneObject* first = &b.filePanel->transform().children().at(0)->gameObject();
        Selection::SetSelected(first);
        for (int step = 0; step < 30; ++step) {
            if (c.pad) {
                world.input().axis("Vertical", -1);
                frames(1);
                world.input().axis("Vertical", 0);
                frames(1);
            } else {
                world.input().keyPress(Key::Down);
                frames(2);
            }
        }
        SceneObject* sel = Selection::current();
        ASSERT_NE(sel, nullptr);
        ASSERT_NE(sel->GetComponentInChildren<Label>(true), nullptr);
        EXPECT_EQ(sel->GetComponentInChildren<Label>(true)->text, "Track 30.mp3");
        const UiRect row = ui.screenRect(*sel), list = ui.screenRect(b.scrollRect->gameObject());
        EXPECT_GE(row.y0, list.y0 - 0.5f);
        EXPECT_LE(row.y1, list.y1 + 0.5f);
        EXPECT_GE(row.x0, list.x0);
        EXPECT_LE(row.x1, list.x1);
        std::vector<std::string> chosen;
        b.FileSelected.unsubscribeOwner(&importer());
        b.FileSelected.subscribe([&](const std::string& p) { chosen.push_back(p); });
        world.input().keyPress(Key::Return);
        frames(2);
        EXPECT_EQ(chosen, std::vector<std::string>{(music / "Track 30.mp3").string()});
    }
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
    listed();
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

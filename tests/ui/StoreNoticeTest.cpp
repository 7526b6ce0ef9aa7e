// A store that cannot write its file is told on screen once, in the player's language, and so is
// its recovery; a run's coins earned on a full disk are kept and reach the file once it has room.
#include "UiScene.h"
#include "app/LanguageFonts.h"
#include "localisation/MultiLanguageText.h"
#include "localisation/TextTable.h"
#include "platform/engine/Log.h"
#include "platform/prefs/memory/MemoryPreferenceStore.h"
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"
#include "platform/render/text/TextRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"
#include "ui/StoreNotice.h"
#include "ui/Toast.h"

namespace zantiro {
namespace {

using test::UiTest;

// The memory store with a fault the test chooses, counting the saves asked of it.
class FaultyStore final : public PreferenceStore {
public:
    StoreFault now = StoreFault::None;
    int saves = 0;

    int GetInt(const std::string& k, int d) override { return m_.GetInt(k, d); }
    float GetFloat(const std::string& k, float d) override { return m_.GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) override { return m_.GetString(k, d); }
    void SetInt(const std::string& k, int v) override { m_.SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { m_.SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { m_.SetString(k, v); }
    bool HasKey(const std::string& k) override { return m_.HasKey(k); }
    void DeleteKey(const std::string& k) override { m_.DeleteKey(k); }
    void DeleteAll() override { m_.DeleteAll(); }
    void Save() override { ++saves; }
    void beginBatch() override { m_.beginBatch(); }
    void endBatch() override { m_.endBatch(); }
    StoreFault fault() const override { return now; }

private:
    MemoryPreferenceStore m_;
};

// Boards whose fault the test chooses, counting the flushes asked of them.
class FaultyBoards final : public GameServices {
public:
    StoreFault now = StoreFault::None;
    int flushes = 0;

    bool isInitialized() const override { return true; }
    void initialize() override {}
    void reportScore(const std::string&, long long) override {}
    std::vector<LeaderboardScore> bestScores() override { return {}; }
    StoreFault fault() const override { return now; }
    void flush() override { ++flushes; }
};

class StoreNoticeTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Log::captureEvents(true);
        Log::clearCaptured();
    }
    void TearDown() override {
        Log::captureEvents(false);
        UiTest::TearDown();
    }
    int logged(const std::string& event) {
        int n = 0;
        for (const auto& e : Log::captured()) n += e.value("event", "") == event;
        return n;
    }
    std::string shown() { return visible("Canvas/StoreToast") ? text("Canvas/StoreToast/Text") : ""; }
};

TEST_F(StoreNoticeTest, AFaultIsToldOnceInThePlayersLanguageAndSoIsItsEnd) {
    FaultyStore store;
    world.engine().services().prefs = &store;
    load();
    frames(2);
    EXPECT_EQ(shown(), "");
    store.now = StoreFault::DiskFull;
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("storefull"));
    EXPECT_NE(shown(), "");
    // It goes after a while and does not come back while the fault lasts; meanwhile the store
    // is asked now and then to write what waits.
    seconds(16);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(logged("store_fault"), 1);
    EXPECT_GE(store.saves, 2);
    EXPECT_LE(store.saves, 4);

    MultiLanguageText::Instance()->SetLanguage(6);  // French
    store.now = StoreFault::ReadOnly;
    frames(1);
    EXPECT_EQ(shown(), TextTable::builtIn().text(6, "storereadonly"));
    store.now = StoreFault::None;
    frames(1);
    EXPECT_EQ(shown(), TextTable::builtIn().text(6, "storesaved"));
    const int saves = store.saves;
    seconds(12);
    EXPECT_EQ(store.saves, saves) << "nothing waits: nothing to retry";
    EXPECT_EQ(logged("store_fault"), 2);
    EXPECT_EQ(logged("store_saved"), 1);

    // A store that could not be opened at start is told too, and never retried.
    store.now = StoreFault::Unopened;
    frames(1);
    EXPECT_EQ(shown(), TextTable::builtIn().text(6, "storeunopened"));
    seconds(12);
    EXPECT_EQ(store.saves, saves);
}

// The leaderboards' faults go through the same toast: told once however many stores it hits,
// each store retried while it waits, and "saved" only once both have written what waited.
TEST_F(StoreNoticeTest, TheLeaderboardsFaultIsToldOnTheSameToast) {
    FaultyStore store;
    FaultyBoards boards;
    world.engine().services().prefs = &store;
    world.engine().services().gameServices = &boards;
    load();
    frames(2);
    boards.now = StoreFault::DiskFull;
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("storefull"));
    store.now = StoreFault::DiskFull;  // the same disk, under the other store
    seconds(11);
    EXPECT_EQ(logged("store_fault"), 1);
    EXPECT_GE(boards.flushes, 2);
    EXPECT_GE(store.saves, 1);
    store.now = StoreFault::None;
    frames(1);
    EXPECT_EQ(logged("store_saved"), 0) << "the boards still wait";
    const int flushes = boards.flushes, saves = store.saves;
    seconds(6);
    EXPECT_GT(boards.flushes, flushes);
    EXPECT_EQ(store.saves, saves);
    boards.now = StoreFault::None;
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("storesaved"));
    EXPECT_EQ(logged("store_saved"), 1);
    world.engine().services().gameServices = &world.gameServices();
}

// The toast does not cover a dialog that reaches the top of the screen: its message waits until
// the dialog closes, and a fault that began and ended behind it is not told at all.
TEST_F(StoreNoticeTest, TheMessageWaitsBehindADialogThatReachesTheTop) {
    FaultyStore store;
    world.engine().services().prefs = &store;
    load();
    frames(2);
    SceneObject* settings = world.engine().FindIncludingInactive("Canvas/SettingScreen");
    ASSERT_NE(settings, nullptr);
    settings->SetActive(true);
    store.now = StoreFault::DiskFull;
    seconds(2);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(logged("store_fault"), 1) << "logged when it happens";
    settings->SetActive(false);
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("storefull"));
    // A dialog opened over the message hides it until it closes.
    frames(30);
    settings->SetActive(true);
    frames(1);
    EXPECT_EQ(shown(), "");
    settings->SetActive(false);
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("storefull"));
    seconds(7);
    // Its end, told behind the dialog, waits as well.
    settings->SetActive(true);
    store.now = StoreFault::None;
    frames(3);
    EXPECT_EQ(shown(), "");
    settings->SetActive(false);
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("storesaved"));
    seconds(7);

    settings->SetActive(true);
    store.now = StoreFault::ReadOnly;
    frames(3);
    store.now = StoreFault::None;
    frames(3);
    settings->SetActive(false);
    seconds(2);
    EXPECT_EQ(shown(), "");
}

// A cache that could not be written is told once a session, and not over a store's own fault.
TEST_F(StoreNoticeTest, ACacheThatCouldNotBeWrittenIsToldOnce) {
    FaultyStore store;
    world.engine().services().prefs = &store;
    load();
    frames(2);
    CacheWrites::failed();
    frames(1);
    EXPECT_EQ(shown(), MultiLanguageText::Text("cachenotkept"));
    EXPECT_NE(shown(), "");
    seconds(7);
    CacheWrites::failed();
    seconds(1);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(logged("store_fault"), 1);
}

// The coins of a run that ends on a full disk: the wallet keeps them, the player is told, and
// they are in the file once the disk has room again, without another write by the game.
TEST_F(StoreNoticeTest, CoinsEarnedOnAFullDiskAreKeptAndReachTheFileLater) {
    test::TempDir dir;
    const std::filesystem::path db = dir / "prefs.db";
    {
        SqlitePreferenceStore before(db);
        before.SetInt(CoinManager::kCoinsKey, 100);
    }
    {
        test::FaultVfs disk(0, 0);
        SqlitePreferenceStore store(db);
        world.engine().services().prefs = &store;
        load(100);
        frames(2);
        ASSERT_EQ(wallet(), 100);
        disk.setErrors(0, SQLITE_FULL);
        CoinManager::Instance()->AddCoins(27);  // a run's coins at its end
        frames(1);
        EXPECT_EQ(wallet(), 127);
        EXPECT_EQ(store.GetInt(CoinManager::kCoinsKey), 127);
        EXPECT_EQ(shown(), MultiLanguageText::Text("storefull"));
        seconds(6);
        EXPECT_EQ(store.fault(), StoreFault::DiskFull);
        disk.setErrors(0, 0);  // room again
        seconds(6);
        EXPECT_EQ(store.fault(), StoreFault::None);
        EXPECT_EQ(shown(), MultiLanguageText::Text("storesaved"));
        world.engine().services().prefs = &world.prefs();
    }
    EXPECT_EQ(SqlitePreferenceStore(db).GetInt(CoinManager::kCoinsKey), 127);
}

TEST_F(StoreNoticeTest, EveryMessageFitsItsBoxInEveryLanguage) {
    load();
    UiSystem layout(world.engine(), nullptr, true);
    if (!layout.text() || !layout.text()->available()) GTEST_SKIP() << "no interface fonts installed";
    Toast* toast = ui().gameObject().GetComponent<StoreNotice>()->toast.get();
    ASSERT_NE(toast, nullptr);
    for (int no = 1; no <= TextTable::kLanguageCount; ++no) {
        layout.text()->setDefaultHanVariant(hanVariantForLanguage(no));
        for (const char* key : {"storefull", "storereadonly", "storefailed", "storeunopened", "cachenotkept", "songnotkept"}) {
            toast->Show(TextTable::builtIn().text(no, key), 6);
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
                layout.buildDrawList(w, h);
                for (const SceneObject* o : layout.overflowingLabels())
                    ADD_FAILURE() << TextTable::builtIn().language(no)->code << " " << w << "x" << h << ": " << o->name()
                                  << " \"" << o->GetComponent<Label>()->text << "\" does not fit";
            }
        }
    }
}

}  // namespace
}  // namespace zantiro

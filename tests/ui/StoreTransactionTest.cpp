// Every change that moves coins together with another key (a garage purchase, a level type
// opened with coins, the daily reward) is one transaction: the game is killed before each
// write and each commit of the change in turn, and the store read back afterwards holds either
// all of it or none of it.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "UiScene.h"
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"
#include "selection/ShopItem.h"
#include "support/TempDir.h"
#include "ui/DailyRewards.h"

namespace zantiro {
namespace {

using test::UiTest;

// The SQLite store, with the process killed (_exit: no destructor, no commit) just before the
// armed count of writes and commits has been reached.
class KillingStore final : public PreferenceStore {
public:
    explicit KillingStore(const std::filesystem::path& file) : s_(file) {}
    void arm(int killBefore) { left_ = killBefore; }

    int GetInt(const std::string& k, int d) override { return s_.GetInt(k, d); }
    float GetFloat(const std::string& k, float d) override { return s_.GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) override { return s_.GetString(k, d); }
    void SetInt(const std::string& k, int v) override { step(), s_.SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { step(), s_.SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { step(), s_.SetString(k, v); }
    bool HasKey(const std::string& k) override { return s_.HasKey(k); }
    void DeleteKey(const std::string& k) override { step(), s_.DeleteKey(k); }
    void DeleteAll() override { step(), s_.DeleteAll(); }
    void Save() override { s_.Save(); }
    void beginBatch() override { ++depth_, s_.beginBatch(); }
    void endBatch() override {
        if (--depth_ == 0) step();  // the commit
        s_.endBatch();
    }

private:
    void step() {
        if (left_ > 0 && --left_ == 0) _exit(kKilled);
    }
    SqlitePreferenceStore s_;
    int left_ = 0;
    int depth_ = 0;

public:
    static constexpr int kKilled = 9, kFinished = 0;
};

class Neon final : public ShopItem {
public:
    int& sequenceNumber() override { return n_; }
    std::string& displayName() override { return name_; }

private:
    int n_ = 1;
    std::string name_ = "NEON";
};

class StoreTransactionTest : public UiTest {
protected:
    struct Change {
        const char* what;
        std::function<void(PreferenceStore&)> before;  // the store as the game left it
        std::function<void()> act;
        // Given the store read back: true when it holds the whole change or none of it.
        std::function<bool(PreferenceStore&, std::string&)> allOrNothing;
    };

    // Runs the change in a child process killed before its k-th write or commit, for k = 1, 2,
    // ... until a child finishes the change without being killed.
    void killAtEveryWrite(const Change& c) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k < 20; ++k) {
            const std::filesystem::path file = dir_ / ("prefs" + std::to_string(k) + ".db");
            {
                SqlitePreferenceStore s(file);
                c.before(s);
            }
            fflush(nullptr);
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                KillingStore store(file);
                world.engine().services().prefs = &store;
                load();
                CoinManager::Instance()->Reset();
                store.arm(k);
                c.act();
                _exit(KillingStore::kFinished);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status)) << "k=" << k;
            SqlitePreferenceStore after(file);
            std::string state;
            EXPECT_TRUE(c.allOrNothing(after, state)) << "killed before write " << k << ": " << state;
            if (WEXITSTATUS(status) == KillingStore::kFinished) {
                EXPECT_GT(k, 2) << "the change writes coins and its own key";
                return;
            }
            ASSERT_EQ(WEXITSTATUS(status), KillingStore::kKilled);
        }
        ADD_FAILURE() << "the change never finished";
    }

    test::TempDir dir_;
};

TEST_F(StoreTransactionTest, AKillBetweenTheWritesOfAChangeLosesNothing) {
    const long long day = 1709290800;  // 2024-03-01, late morning
    const std::string lock = UIManager::lockKey(2, 4), price = UIManager::priceKey(2, 4);
    const Change changes[] = {
        {"a garage purchase",
         [](PreferenceStore& p) { p.SetInt("KESTO_COINS", 500); },
         [this] {
             SceneObject* o = world.engine().CreateObject("Neon");
             auto* item = o->AddComponent<Neon>();
             item->price = 300;
             item->Unlock();
         },
         [](PreferenceStore& p, std::string& s) {
             const int coins = p.GetInt("KESTO_COINS"), flag = p.GetInt("NEON"), count = p.GetInt("GaragePurchases");
             s = "coins " + std::to_string(coins) + ", bought " + std::to_string(flag) + ", count " + std::to_string(count);
             return (coins == 500 && flag == 0 && count == 0) || (coins == 200 && flag == 1 && count == 1);
         }},
        {"a level type opened with coins",
         [&](PreferenceStore& p) {
             p.SetInt("KESTO_COINS", 500);
             p.SetInt(lock, 2);
             p.SetInt(price, 300);
         },
         [this] {
             ui().StartGame(2);
             ui().WhichTypeGame(4);
         },
         [&](PreferenceStore& p, std::string& s) {
             const int coins = p.GetInt("KESTO_COINS"), state = p.GetInt(lock);
             s = "coins " + std::to_string(coins) + ", lock " + std::to_string(state);
             return (coins == 500 && state == 2) || (coins == 200 && state == 0);
         }},
        {"the daily reward",
         [](PreferenceStore& p) { p.SetInt("KESTO_COINS", 500); },
         [this, day] {
             world.calendar(day);
             ui().NewRewardUI->SetActive(true);
             ui().NewRewardUI->GetComponent<DailyRewards>()->ClaimPrize();
         },
         [](PreferenceStore& p, std::string& s) {
             const int coins = p.GetInt("KESTO_COINS"), dayNo = p.GetInt("DailyRewardDay");
             const std::string claimed = p.GetString("DailyRewardClaimed");
             s = "coins " + std::to_string(coins) + ", day " + std::to_string(dayNo) + ", claimed '" + claimed + "'";
             return (coins == 500 && dayNo == 0 && claimed.empty()) ||
                    (coins > 500 && dayNo == 1 && claimed == "2024-03-01");
         }},
    };
    for (const Change& c : changes) killAtEveryWrite(c);
}

}  // namespace
}  // namespace zantiro

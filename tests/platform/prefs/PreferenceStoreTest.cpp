// The store's contract, run against every backend.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/prefs/memory/MemoryPreferenceStore.h"
#include "platform/prefs/sqlite/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

struct Backend {
    const char* name;
    // Takes the test's folder so that a backend with a file has a place for it; the memory backend
    // ignores it.
    std::function<std::unique_ptr<PreferenceStore>(const test::TempDir&)> make;
};

const Backend kBackends[] = {
    {"memory", [](const test::TempDir&) { return std::make_unique<MemoryPreferenceStore>(); }},
    {"sqlite", [](const test::TempDir& d) { return std::make_unique<SqlitePreferenceStore>(d / "prefs.db"); }},
};

class PreferenceStoreTest : public testing::TestWithParam<Backend> {
protected:
    test::TempDir dir;
    // Declared after dir because its initializer uses dir. It is also destroyed first, so the
    // store closes while the folder object still exists.
    std::unique_ptr<PreferenceStore> store = GetParam().make(dir);
};

TEST_P(PreferenceStoreTest, AbsentKeysGiveTheDefault) {
    EXPECT_EQ(store->GetInt("KESTO_COINS"), 0);
    EXPECT_EQ(store->GetInt("MusicPreference", 1), 1);
    EXPECT_EQ(store->GetFloat("f", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("PlayDate"), "");
    EXPECT_EQ(store->GetString("PlayDate", "none"), "none");
    // Asked after the reads above, so it also shows that reading with a default stores nothing.
    EXPECT_FALSE(store->HasKey("KESTO_COINS"));
}

TEST_P(PreferenceStoreTest, ValuesReadBackExactly) {
    store->SetInt("max", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
    // literal of its own.
    store->SetInt("min", -2147483647 - 1);
    // One third has no exact binary or decimal form, so a store that went through rounded text
    // would fail the exact comparison.
    store->SetFloat("third", 1.0f / 3.0f);
    // The length is given because the text holds a zero byte, where a plain C string would end: 6
    // bytes up to the space, 3 for the next character, 1 zero and 4 for "tail" make 14.
    store->SetString("text", std::string("caf\xc3\xa9 \xe4\xb8\xad\0tail", 14));
    store->SetString("empty", "");
    EXPECT_EQ(store->GetInt("max"), 2147483647);
    EXPECT_EQ(store->GetInt("min"), -2147483647 - 1);
    EXPECT_EQ(store->GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(store->GetString("text"), std::string("caf\xc3\xa9 \xe4\xb8\xad\0tail", 14));
    // A stored empty string is a value, not an absent key, so the default must not appear.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_TRUE(store->HasKey("empty"));
}

TEST_P(PreferenceStoreTest, AKeyOfAnotherTypeReadsAsTheDefault) {
    store->SetFloat("f", 3.0f);
    store->SetString("s", "7");
    store->SetInt("i", 7);
    EXPECT_EQ(store->GetInt("f", -1), -1);
    // Nothing is converted: even the text "7" does not read as a number.
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("i", -1), -1);
    EXPECT_EQ(store->GetString("i", "d"), "d");
    // Setting another type replaces the value and its type.
    store->SetInt("f", 4);
    EXPECT_EQ(store->GetInt("f"), 4);
    EXPECT_EQ(store->GetFloat("f", -1), -1);
}

TEST_P(PreferenceStoreTest, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetString("b", "x");
    store->DeleteKey("a");
    // Deleting an absent key is allowed and must leave the other keys alone.
    store->DeleteKey("never-set");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
}

TEST_P(PreferenceStoreTest, ValuesSetInsideABatchReadBackBeforeItEnds) {
    {
        PreferenceBatch outer(*store);
        store->SetInt("a", 1);
        {
            // Batches nest. Ending this one leaves the outer batch open, and its value must be
            // readable at that point.
            PreferenceBatch inner(*store);
            store->SetInt("b", 2);
        }
        EXPECT_EQ(store->GetInt("b"), 2);
        store->Save();  // inside a batch: keeps the batch whole
    }
    // Both batches have ended, so this call has none to close. The write of "c" below shows that
    // the store still works normally afterwards.
    store->endBatch();  // unbalanced: ignored
    EXPECT_EQ(store->GetInt("a"), 1);
    store->SetInt("c", 3);
    EXPECT_EQ(store->GetInt("c"), 3);
}

// Runs each test once per backend and puts the backend's name into the test's name, so a failure
// tells which store broke the contract.
INSTANTIATE_TEST_SUITE_P(Backends, PreferenceStoreTest, testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zantiro

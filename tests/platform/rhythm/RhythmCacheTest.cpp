/*
 * Exercises the on-disk rhythm cache: storing and loading by song digest, deletion of entries that
 * no longer parse, and trimming by entry count and by total bytes. Each test opens a cache inside
 * a fresh temporary folder, fills it with small synthetic songs and then checks what load returns
 * and which files remain. Trimming goes by last use, so that test sets the modification times by
 * hand before the store that passes the bound.
 */
#include "platform/rhythm/RhythmCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

// Callers pass only hex digits, so the result has the shape of a 256-bit hash written in hex.
std::string digest(char c) { return std::string(64, c); }

RhythmData song(int onsets) {
    OnsetTrack o;
    BeatTrack b;
    // Onsets fall at 0.1, 0.6, 1.1 s and so on, a tenth of a second behind the eight beats at 0.0
    // to 3.5 s.
    for (int i = 0; i < onsets; ++i) o.add({0.5f * static_cast<float>(i) + 0.1f, 0.5f});
    for (int i = 0; i < 8; ++i) b.add({0.5f * static_cast<float>(i), 120.0f});
    RhythmData d;
    d.addTrack(std::move(o));
    d.addTrack(std::move(b));
    return d;
}

// Older modification times for entries written in order, so the trimming order is known.
void age(const fs::path& f, int secondsAgo) {
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

TEST(RhythmCache, KeepsWhatItStoresUnderTheDigestAndTheAnalyserVersion) {
    test::TempDir dir;
    RhythmCache cache(dir / "cache");
    EXPECT_EQ(cache.load(digest('a')), nullptr);
    std::string error;
    ASSERT_TRUE(cache.store(digest('a'), song(5), error)) << error;
    auto back = cache.load(digest('a'));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->onsetTrack()->size(), 5u);
    EXPECT_EQ(back->beatTrack()->size(), 8u);
    EXPECT_NE(cache.entryFile(digest('a')).filename().string().find(RhythmCache::analyzerVersion()), std::string::npos);
    // What another analyser version left for the same song goes when this one stores it.
    const fs::path old = dir / "cache" / (digest('a') + "-oldversion.json");
    // The unnamed stream closes at the end of the statement, so the file is on disk before store
    // looks for leftovers.
    std::ofstream(old) << "{}";
    ASSERT_TRUE(cache.store(digest('a'), song(5), error));
    EXPECT_FALSE(fs::exists(old));
    // Nothing but a song digest names an entry.
    EXPECT_FALSE(cache.store("../../etc/passwd", song(1), error));
    EXPECT_EQ(cache.load("../x"), nullptr);
}

TEST(RhythmCache, ADamagedEntryIsRemoved) {
    test::TempDir dir;
    RhythmCache cache(dir / "cache");
    std::string error;
    ASSERT_TRUE(cache.store(digest('b'), song(5), error));
    const fs::path file = cache.entryFile(digest('b'));
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Cut-off JSON, valid JSON without its tracks, and an empty file must all count as damage.
    for (const std::string& bad : {text.substr(0, text.size() / 2), std::string("{\"version\":1}"), std::string()}) {
        std::ofstream(file, std::ios::trunc) << bad;
        bool damaged = false;
        EXPECT_EQ(cache.load(digest('b'), &damaged), nullptr);
        EXPECT_TRUE(damaged);
        EXPECT_FALSE(fs::exists(file));
        // The failed load deleted the entry, so the next round needs a new one to spoil.
        ASSERT_TRUE(cache.store(digest('b'), song(5), error));
    }
}

TEST(RhythmCache, PastItsBoundsTheLeastRecentlyUsedGo) {
    test::TempDir dir;
    RhythmCache byCount(dir / "count", RhythmCache::kMaxBytes, 3);
    std::string error;
    for (char c : {'1', '2', '3'}) ASSERT_TRUE(byCount.store(digest(c), song(4), error));
    age(byCount.entryFile(digest('1')), 30);
    age(byCount.entryFile(digest('2')), 20);
    age(byCount.entryFile(digest('3')), 10);
    ASSERT_NE(byCount.load(digest('1')), nullptr);  // used now: no longer the oldest
    // The order of last use is now 2, 3, 1. A fourth entry passes the limit of three, so 2 goes.
    ASSERT_TRUE(byCount.store(digest('4'), song(4), error));
    EXPECT_NE(byCount.load(digest('1')), nullptr);
    EXPECT_EQ(byCount.load(digest('2')), nullptr);
    EXPECT_NE(byCount.load(digest('3')), nullptr);
    EXPECT_NE(byCount.load(digest('4')), nullptr);

    const long long entryBytes = static_cast<long long>(song(200).toJson().size());
    // Room for two and a half entries: two fit, and the third forces out the oldest. The count
    // limit stays at its maximum so that only bytes decide.
    RhythmCache byBytes(dir / "bytes", entryBytes * 2 + entryBytes / 2, RhythmCache::kMaxEntries);
    for (char c : {'a', 'b'}) ASSERT_TRUE(byBytes.store(digest(c), song(200), error));
    age(byBytes.entryFile(digest('a')), 20);
    age(byBytes.entryFile(digest('b')), 10);
    ASSERT_TRUE(byBytes.store(digest('c'), song(200), error));
    EXPECT_EQ(byBytes.load(digest('a')), nullptr);
    EXPECT_NE(byBytes.load(digest('b')), nullptr);
    EXPECT_NE(byBytes.load(digest('c')), nullptr);
}

}  // namespace
}  // namespace zantiro

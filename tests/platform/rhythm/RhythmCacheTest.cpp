/*
 * Exercises the on-disk store of analysed rhythms, each test in a temporary directory of its own.
 * A rhythm goes in through store under a song digest and comes back through load, which also takes
 * the song's length in seconds and rejects an entry that cannot fit it. The tests go behind the
 * cache's back to overwrite, stretch, age or add files, then check what the next call returns and
 * what is left on disk. Trimming to the bounds happens during store, so several tests store one
 * more song to set it off.
 */
#include "platform/rhythm/RhythmCache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

// A stand-alone name of digest length for each character; the callers here pass hex digits only.
std::string digest(char c) { return std::string(64, c); }

// The onset count sets both the size of the entry and where it ends, with the last onset at 0.5 *
// (onsets - 1) + 0.1 s. song(50) ends at 24.6 s and fits the 30 s given to load, while song(200)
// ends at 99.6 s and needs a longer song.
RhythmData song(int onsets) {
    OnsetTrack o;
    BeatTrack b;
    for (int i = 0; i < onsets; ++i) o.add({0.5f * static_cast<float>(i) + 0.1f, 0.5f});
    for (int i = 0; i < 8; ++i) b.add({0.5f * static_cast<float>(i), 120.0f});
    RhythmData d;
    d.addTrack(std::move(o));
    d.addTrack(std::move(b));
    return d;
}

// Older modification times for entries written in order, so the trimming order is known.
void age(const fs::path& f, int secondsAgo) {
    // Uses the clock of the file times themselves, whose epoch need not be that of system_clock.
    fs::last_write_time(f, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

TEST(RhythmCache, KeepsWhatItStoresUnderTheDigestAndTheAnalyserVersion) {
    test::TempDir dir;
    RhythmCache cache(dir / "cache");
    EXPECT_EQ(cache.load(digest('a'), 30), nullptr);
    std::string error;
    ASSERT_TRUE(cache.store(digest('a'), song(5), error)) << error;
    auto back = cache.load(digest('a'), 30);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->onsetTrack()->size(), 5u);
    EXPECT_EQ(back->beatTrack()->size(), 8u);
    // With the version in the file name, a changed analyser looks for another file instead of
    // loading the old result.
    EXPECT_NE(cache.entryFile(digest('a')).filename().string().find(RhythmCache::analyzerVersion()), std::string::npos);
    // What another analyser version left for the same song goes when this one stores it.
    const fs::path old = dir / "cache" / (digest('a') + "-oldversion.json");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // store looks at the directory.
    std::ofstream(old) << "{}";
    ASSERT_TRUE(cache.store(digest('a'), song(5), error));
    EXPECT_FALSE(fs::exists(old));
    // Nothing but a song digest names an entry.
    EXPECT_FALSE(cache.store("../../etc/passwd", song(1), error));
    EXPECT_EQ(cache.load("../x", 30), nullptr);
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
    // Three kinds of damage: JSON cut in half, valid JSON without its tracks, and an empty file.
    for (const std::string& bad : {text.substr(0, text.size() / 2), std::string("{\"version\":1}"), std::string()}) {
        std::ofstream(file, std::ios::trunc) << bad;
        // load returns null for a missing entry too; the flag shows that one was found and
        // rejected.
        bool damaged = false;
        EXPECT_EQ(cache.load(digest('b'), 30, &damaged), nullptr);
        EXPECT_TRUE(damaged);
        EXPECT_FALSE(fs::exists(file));
        ASSERT_TRUE(cache.store(digest('b'), song(5), error));
    }
}

// Entries that load but could not be played: each is taken as damaged, removed, and the song
// analysed again, instead of being used again every time.
TEST(RhythmCache, AnEntryThatCannotBeASongsRhythmIsRemoved) {
    test::TempDir dir;
    RhythmCache cache(dir / "cache");
    std::string error;
    // Writes an entry by hand, so that it can hold values no analysis would give. Onset i is at
    // 0.1 + i * onsetStep and beat i at 0.5 * i. The inner parentheses build a std::string first,
    // because two character pointers cannot be added.
    auto entry = [](int onsets, double onsetStep, int beats, double bpm) {
        std::string t = "{\"version\":1,\"onsets\":[";
        for (int i = 0; i < onsets; ++i) t += (i ? "," : "") + ("[" + std::to_string(0.1 + i * onsetStep) + ",0.5]");
        t += "],\"beats\":[";
        for (int i = 0; i < beats; ++i) t += (i ? "," : "") + ("[" + std::to_string(0.5 * i) + "," + std::to_string(bpm) + "]");
        return t + "]}";
    };
    // The same with a loudness track of `levels` levels `hop` apart.
    auto withLoudness = [](std::string t, double hop, int levels) {
        std::string l = R"(,"loudness":{"hopSeconds":)" + std::to_string(hop) + R"(,"levels":[)";
        for (int i = 0; i < levels; ++i) l += i ? ",0.5" : "0.5";
        // Inserts before the last character, the brace that closes the entry. The added "]}"
        // closes the levels and the loudness object, and the old brace still closes the whole, so
        // t must end in it.
        return t.insert(t.size() - 1, l + "]}");
    };
    struct Case {
        const char* what;
        std::string text;  // empty: a sparse file of `bytes`
        long long bytes;
    };
    // These are judged against the 30 s passed to load: ten onsets 20 s apart end at 180.1 s, and
    // 60 levels 1 s apart cover about a minute.
    const Case cases[] = {
        {"tempo of 1 BPM", entry(10, 0.5, 8, 1), 0},
        {"tempo of 0.01 BPM", entry(10, 0.5, 8, 0.01), 0},
        {"tempo of 1000 BPM", entry(10, 0.5, 8, 1000), 0},
        {"no beats", entry(10, 0.5, 0, 120), 0},
        {"no onsets", entry(0, 0.5, 8, 120), 0},
        {"more onsets than a song can hold", entry(2000, 0.01, 8, 120), 0},  // 100 a second
        {"onsets long after the song", entry(10, 20, 8, 120), 0},
        {"loudness long after the song", withLoudness(entry(10, 0.5, 8, 120), 1.0, 60), 0},
        {"60 MB entry", "", 60LL << 20},
        {"1 GB entry", "", 1LL << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The load of the previous round removed the file, so each case starts from a fresh proper
        // entry.
        ASSERT_TRUE(cache.store(digest('e'), song(5), error)) << error;
        const fs::path file = cache.entryFile(digest('e'));
        if (c.text.empty()) {
            // Stretches the entry just stored, so the file begins with a proper rhythm and goes on
            // in zero bytes.
            fs::resize_file(file, static_cast<uintmax_t>(c.bytes));  // sparse: no disk used
        } else {
            std::ofstream(file, std::ios::trunc) << c.text;
        }
        bool damaged = false;
        EXPECT_EQ(cache.load(digest('e'), 30, &damaged), nullptr);
        EXPECT_TRUE(damaged);
        EXPECT_FALSE(fs::exists(file));
    }
    // The same song's proper rhythm still loads.
    ASSERT_TRUE(cache.store(digest('e'), song(5), error));
    EXPECT_NE(cache.load(digest('e'), 30), nullptr);
    // The counterpart to the cases above: 300 levels 0.1 s apart cover just the 30 s. That it
    // loads shows the hand-written format is accepted, so the rejections come from the values.
    std::ofstream(cache.entryFile(digest('e')), std::ios::trunc) << withLoudness(entry(10, 0.5, 8, 120), 0.1, 300);
    EXPECT_NE(cache.load(digest('e'), 30), nullptr);
    EXPECT_TRUE(RhythmCache::implausible(song(5), 30).empty());
}

// A writer killed mid-write leaves "<entry>.tmp-<pid>": removed at start, and until then its
// bytes count against the bound (they go first).
TEST(RhythmCache, TemporaryFilesAreRemovedAndCountedAgainstTheBound) {
    test::TempDir dir;
    const long long entryBytes = static_cast<long long>(song(50).toJson().size());
    // The bound holds three entries. The first song takes one, the leftover two and the second
    // song one, four in all; dropping the leftover alone brings it to two, so both songs stay.
    RhythmCache cache(dir / "cache", entryBytes * 3, RhythmCache::kMaxEntries);
    std::string error;
    ASSERT_TRUE(cache.store(digest('a'), song(50), error));
    const fs::path tmp = cache.entryFile(digest('b')).string() + ".tmp-4242";
    std::ofstream(tmp) << std::string(static_cast<size_t>(entryBytes * 2), ' ');
    ASSERT_TRUE(cache.store(digest('c'), song(50), error));  // over the bound with the leftover
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_NE(cache.load(digest('a'), 30), nullptr);
    EXPECT_NE(cache.load(digest('c'), 30), nullptr);

    std::ofstream(tmp) << "half an entry";
    // Reports bare file names, not paths, and leaves finished entries alone.
    EXPECT_EQ(cache.removeTemporaryFiles(), std::vector<std::string>{tmp.filename().string()});
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_NE(cache.load(digest('a'), 30), nullptr);
}

TEST(RhythmCache, PastItsBoundsTheLeastRecentlyUsedGo) {
    test::TempDir dir;
    RhythmCache byCount(dir / "count", RhythmCache::kMaxBytes, 3);
    std::string error;
    for (char c : {'1', '2', '3'}) ASSERT_TRUE(byCount.store(digest(c), song(4), error));
    // The three stores may follow too closely for their file times to differ, so the ages are set
    // apart by hand.
    age(byCount.entryFile(digest('1')), 30);
    age(byCount.entryFile(digest('2')), 20);
    age(byCount.entryFile(digest('3')), 10);
    ASSERT_NE(byCount.load(digest('1'), 30), nullptr);  // used now: no longer the oldest
    // The load above renewed the first entry, which leaves the second, 20 s old, as the oldest
    // when the fourth goes past the bound of three.
    ASSERT_TRUE(byCount.store(digest('4'), song(4), error));
    EXPECT_NE(byCount.load(digest('1'), 30), nullptr);
    EXPECT_EQ(byCount.load(digest('2'), 30), nullptr);
    EXPECT_NE(byCount.load(digest('3'), 30), nullptr);
    EXPECT_NE(byCount.load(digest('4'), 30), nullptr);

    const long long entryBytes = static_cast<long long>(song(200).toJson().size());
    // Room for two and a half entries: two fit and a third does not, so the store of the third has
    // to drop exactly one.
    RhythmCache byBytes(dir / "bytes", entryBytes * 2 + entryBytes / 2, RhythmCache::kMaxEntries);
    for (char c : {'a', 'b'}) ASSERT_TRUE(byBytes.store(digest(c), song(200), error));
    age(byBytes.entryFile(digest('a')), 20);
    age(byBytes.entryFile(digest('b')), 10);
    ASSERT_TRUE(byBytes.store(digest('c'), song(200), error));
    EXPECT_EQ(byBytes.load(digest('a'), 300), nullptr);
    EXPECT_NE(byBytes.load(digest('b'), 300), nullptr);
    EXPECT_NE(byBytes.load(digest('c'), 300), nullptr);
}

// A song's print is kept beside its entry and only there: none without the entry, one whose
// entry went is dropped with the next store, and a damaged one reads as missing.
TEST(RhythmCache, AFingerprintIsKeptBesideItsEntryAndGoesWithIt) {
    test::TempDir dir;
    RhythmCache cache(dir / "cache", RhythmCache::kMaxBytes, 2);
    std::string error;
    std::vector<uint32_t> print;
    EXPECT_FALSE(cache.storeFingerprint(digest('a'), {1, 2}, error)) << "no entry to keep it beside";
    ASSERT_TRUE(cache.store(digest('a'), song(5), error)) << error;
    EXPECT_FALSE(cache.fingerprint(digest('a'), print)) << "an entry without a print";
    // An empty print is a stored value, not a missing one. On the second round print still holds
    // the first round's numbers, so the comparison also shows that reading replaces them.
    for (const std::vector<uint32_t>& kept : {std::vector<uint32_t>{0xdeadbeef, 7, 0}, std::vector<uint32_t>{}}) {
        ASSERT_TRUE(cache.storeFingerprint(digest('a'), kept, error)) << error;
        ASSERT_TRUE(cache.fingerprint(digest('a'), print));
        EXPECT_EQ(print, kept);
    }
    const fs::path printFile = dir / "cache" / (digest('a') + ".print");
    // Each value is written as eight hex digits, so both a letter beyond f and a text of seven
    // characters must fail.
    std::ofstream(printFile) << "0000000g";
    EXPECT_FALSE(cache.fingerprint(digest('a'), print)) << "not hex";
    std::ofstream(printFile) << "0000000";
    EXPECT_FALSE(cache.fingerprint(digest('a'), print)) << "cut short";

    // Storing again replaces the damaged print, so that the check at the end sees a good one go
    // with its entry.
    ASSERT_TRUE(cache.storeFingerprint(digest('a'), {1}, error));
    age(cache.entryFile(digest('a')), 100);
    ASSERT_TRUE(cache.store(digest('b'), song(5), error));
    ASSERT_TRUE(cache.store(digest('c'), song(5), error));  // past two entries: a's goes, and its print
    EXPECT_FALSE(fs::exists(cache.entryFile(digest('a'))));
    EXPECT_FALSE(fs::exists(printFile));
    EXPECT_FALSE(cache.fingerprint(digest('a'), print));
}

}  // namespace
}  // namespace zantiro

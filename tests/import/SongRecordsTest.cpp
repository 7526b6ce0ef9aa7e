// The records on the player's own songs: found again by bytes or by sound, best kept, bounded.
#include "import/SongRecords.h"

#include <cmath>
#include <random>

#include "ImportFixture.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"
#include "platform/prefs/memory/MemoryPreferenceStore.h"

namespace zantiro {
namespace {

std::vector<uint32_t> randomPrint(unsigned seed, size_t n = 240) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> p(n);
    for (uint32_t& v : p) v = rng();
    return p;
}

TEST(SongRecords, TheSameSongKeepsItsRecordWhateverTheFile) {
    MemoryPreferenceStore prefs;
    SongRecords records(prefs);
    const std::vector<uint32_t> print = randomPrint(1);
    SongRecords::Record first = records.play(std::string(64, 'a'), print, 500, 2);
    EXPECT_EQ(first.index, 0);
    EXPECT_TRUE(first.newBest);
    // The same bytes: found by digest, the lower score leaves the best alone.
    SongRecords::Record again = records.play(std::string(64, 'a'), print, 300, 3);
    EXPECT_EQ(again.index, 0);
    EXPECT_EQ(again.best, 500);
    EXPECT_EQ(again.stars, 3);
    EXPECT_FALSE(again.newBest);
    // Another encoding: other bytes, a fingerprint a little off and shifted by two items.
    std::vector<uint32_t> other(print.begin() + 2, print.end());
    std::mt19937 rng(7);
    for (uint32_t& v : other) v ^= (1u << (rng() % 32)) | (1u << (rng() % 32));
    SongRecords::Record encoded = records.play(std::string(64, 'b'), other, 900, 1);
    EXPECT_EQ(encoded.index, 0);
    EXPECT_EQ(encoded.best, 900);
    EXPECT_EQ(encoded.stars, 3);
    // Another song: a record of its own.
    EXPECT_EQ(records.play(std::string(64, 'c'), randomPrint(2), 10, 0).index, 1);
    // Nothing to recognise a song by: no record.
    EXPECT_EQ(records.play("", {}, 10, 0).index, -1);
    EXPECT_EQ(SongRecords::decode(SongRecords::encode(print)), print);
    EXPECT_TRUE(SongRecords::decode("not hex!").empty());
}

TEST(SongRecords, PastTheLimitTheSongPlayedLongestAgoMakesRoom) {
    MemoryPreferenceStore prefs;
    SongRecords records(prefs);
    for (int i = 0; i < SongRecords::kMaxSongs; ++i) records.play(std::to_string(i), randomPrint(100 + static_cast<unsigned>(i)), i, 0);
    records.play("0", randomPrint(100), 1, 0);  // song 0 played again: now song 1 is the oldest
    SongRecords::Record fresh = records.play("new", randomPrint(99), 5, 0);
    EXPECT_EQ(fresh.index, 1);
    EXPECT_EQ(fresh.best, 5);
    EXPECT_EQ(prefs.GetInt("MySongCount"), SongRecords::kMaxSongs);
    EXPECT_EQ(records.find("0", randomPrint(100)).index, 0);
}

// A damaged count is not trusted: the records there are found again and none is overwritten.
TEST(SongRecords, ADamagedCountLosesNoRecord) {
    for (int damaged : {-5, SongRecords::kMaxSongs + 7, 1 << 30}) {
        SCOPED_TRACE(damaged);
        MemoryPreferenceStore prefs;
        SongRecords records(prefs);
        records.play(std::string(64, 'a'), randomPrint(1), 500, 2);
        records.play(std::string(64, 'b'), randomPrint(2), 300, 1);
        prefs.SetInt("MySongCount", damaged);
        EXPECT_EQ(records.find(std::string(64, 'a'), randomPrint(1)).best, 500);
        SongRecords::Record fresh = records.play(std::string(64, 'c'), randomPrint(3), 100, 0);
        EXPECT_EQ(fresh.index, 2);
        EXPECT_EQ(records.find(std::string(64, 'a'), randomPrint(1)).best, 500);
        EXPECT_EQ(records.find(std::string(64, 'b'), randomPrint(2)).best, 300);
        EXPECT_EQ(records.find(std::string(64, 'c'), randomPrint(3)).best, 100);
        EXPECT_EQ(prefs.GetInt("MySongCount"), 3);
    }
}

TEST(SongRecords, FingerprintsOfTwoEncodingsMatchAndOfTwoSongsDoNot) {
    test::TempDir dir;
    ChromaprintFingerprinter prints;
    test::writeWav(dir / "a.wav", 30, 22050);
    test::writeMp3(dir / "a.mp3", 30, 22050);
    DecodeResult wav = AudioDecoder::decodeFile(dir / "a.wav");
    DecodeResult mp3 = AudioDecoder::decodeFile(dir / "a.mp3");
    ASSERT_TRUE(wav.ok() && mp3.ok());
    // Another song: a rising sweep.
    auto other = std::make_shared<AudioClip>();
    other->sampleRate = 22050;
    for (int i = 0; i < 22050 * 30; ++i) {
        const double t = i / 22050.0;
        other->samples.push_back(static_cast<float>(0.4 * std::sin(2 * M_PI * (200 + 30 * t) * t)));
    }
    const auto a = prints.fingerprint(*wav.clip), b = prints.fingerprint(*mp3.clip), c = prints.fingerprint(*other);
    ASSERT_FALSE(a.empty());
    EXPECT_GE(SongRecords::similarity(a, b), SongRecords::kSameSong);
    EXPECT_LT(SongRecords::similarity(a, c), SongRecords::kSameSong);
}

}  // namespace
}  // namespace zantiro

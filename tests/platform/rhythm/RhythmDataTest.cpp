/*
 * Checks the tracks that hold a song's rhythm and the JSON they are saved as. Onset and beat
 * tracks keep their features in time order and answer window queries; RhythmData gathers the
 * tracks and turns them into text and back, directly or through a file. Loading and saving report
 * failure through their result and a message in error, which the tests for bad input read. One
 * test reads the data shipped in the source tree, while the others make their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/rhythm/RhythmData.h"

namespace zantiro {
namespace {

// The strength is the same throughout, as the tests using this look only at times and counts.
OnsetTrack onsetsAt(std::initializer_list<float> times) {
    OnsetTrack t;
    for (float s : times) t.add({s, 0.5f});
    return t;
}

// Half-open windows can follow one another without giving a feature twice or losing it: over the
// track below, 0 to 1 holds 0.5 and 1 to 2 holds both features at 1.0.
TEST(TimedTrack, WindowHoldsStartAndExcludesEnd) {
    const OnsetTrack track = onsetsAt({0.5f, 1.0f, 1.0f, 2.0f, 3.5f});
    struct Case {
        float start, end;
        std::vector<float> expected;
    } cases[] = {
        {0.0f, 10.0f, {0.5f, 1.0f, 1.0f, 2.0f, 3.5f}},
        {1.0f, 2.0f, {1.0f, 1.0f}},      // start is in, end is out
        {1.0f, 2.0001f, {1.0f, 1.0f, 2.0f}},
        {2.1f, 3.5f, {}},
        {3.5f, 3.5f, {}},                // empty window
        {3.0f, 1.0f, {}},                // reversed window
        {-5.0f, 0.5f, {}},
    };
    for (const Case& c : cases) {
        // The one element already there is why the sizes below differ by one and the results start
        // at index 1.
        std::vector<Onset> out{{9.0f, 1.0f}};  // appended to, not replaced
        track.getFeatures(out, c.start, c.end);
        ASSERT_EQ(out.size(), c.expected.size() + 1) << c.start << ".." << c.end;
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(out[i + 1].timeSeconds, c.expected[i]);
    }
}

TEST(TimedTrack, KeepsAscendingOrderWhateverTheArrivalOrder) {
    // The two beats at time 1 differ in bpm, 121 before 123, which makes their arrival order
    // visible after sorting.
    std::vector<Beat> shuffled{{3, 120}, {1, 121}, {2, 122}, {1, 123}};
    BeatTrack track(shuffled);
    // The constructor has to sort a whole list, while add has to find the place for a single
    // feature: this one goes into the middle, the next to the front.
    track.add({1.5f, 124});
    track.add({0.0f, 125});
    std::vector<float> times;
    for (const Beat& b : track.features()) times.push_back(b.timeSeconds);
    EXPECT_EQ(times, (std::vector<float>{0, 1, 1, 1.5f, 2, 3}));
    EXPECT_EQ(track.features()[1].bpm, 121);  // equal times keep arrival order
    EXPECT_EQ(track.features()[2].bpm, 123);
}

// Tracks of both types are added in turn. The two onset tracks differ in size and the two beat
// tracks in tempo, so the checks tell which one the lookup gave.
TEST(RhythmData, TrackLookupGivesTheFirstOfItsType) {
    RhythmData data;
    EXPECT_EQ(data.onsetTrack(), nullptr);
    EXPECT_EQ(data.beatTrack(), nullptr);
    data.addTrack(BeatTrack(std::vector<Beat>{{1, 100}}));
    data.addTrack(onsetsAt({1}));
    data.addTrack(onsetsAt({1, 2}));
    data.addTrack(BeatTrack(std::vector<Beat>{{1, 90}, {2, 90}}));
    ASSERT_NE(data.onsetTrack(), nullptr);
    EXPECT_EQ(data.onsetTrack()->size(), 1u);
    ASSERT_NE(data.beatTrack(), nullptr);
    EXPECT_EQ(data.beatTrack()->features()[0].bpm, 100);
}

// Gives each test a directory with a random name, so that test processes running side by side do
// not meet. TearDown removes it even after a failed assertion.
class RhythmDataFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zantiro-rhythm-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes with the statement, so the returned path names a
        // complete file. An existing file of that name is replaced.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    std::filesystem::path dir_;
};

TEST_F(RhythmDataFile, RoundTripKeepsTracks) {
    RhythmData data;
    // Covers both ends of the strength range, two onsets at the same time, and values such as
    // 7.1234 that may be rounded when written.
    data.addTrack(OnsetTrack(std::vector<Onset>{{0.25f, 0.0f}, {1.5f, 0.625f}, {1.5f, 1.0f}, {7.1234f, 0.333f}}));
    data.addTrack(BeatTrack(std::vector<Beat>{{0.5f, 120.0f}, {1.0f, 119.5f}}));
    std::string error;
    ASSERT_TRUE(data.saveFile(dir_ / "song.json", error)) << error;
    auto loaded = RhythmData::loadFile(dir_ / "song.json", error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_NE(loaded->onsetTrack(), nullptr);
    ASSERT_NE(loaded->beatTrack(), nullptr);
    const auto& a = data.onsetTrack()->features();
    const auto& b = loaded->onsetTrack()->features();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The text may carry fewer digits than the numbers in memory, hence a tolerance here. The
        // comparison of the two texts at the end is exact.
        EXPECT_NEAR(a[i].timeSeconds, b[i].timeSeconds, 1e-4);
        EXPECT_NEAR(a[i].strength, b[i].strength, 1e-3);
    }
    ASSERT_EQ(loaded->beatTrack()->size(), 2u);
    EXPECT_NEAR(loaded->beatTrack()->features()[1].bpm, 119.5, 1e-2);
    // What was written reads back to the same text.
    EXPECT_EQ(loaded->toJson(), data.toJson());
}

// The loudness track is optional: a file from before it loads with none, and one that has it
// keeps it through a save.
TEST_F(RhythmDataFile, LoudnessTrackIsOptionalAndRoundTrips) {
    std::string error;
    auto old = RhythmData::fromJson(R"({"version":1,"onsets":[[0.5,0.9]],"beats":[[0.5,120]]})", "old", error);
    ASSERT_TRUE(old) << error;
    EXPECT_EQ(old->loudnessTrack(), nullptr);
    // Without a loudness track the key is left out altogether, so saving an old file does not give
    // it an empty track.
    EXPECT_EQ(old->toJson().find("loudness"), std::string::npos);

    RhythmData data = *old;
    data.addTrack(LoudnessTrack(0.1, {0.0f, 0.25f, 1.0f, 0.5f}));
    auto loaded = RhythmData::fromJson(data.toJson(), "new", error);
    ASSERT_TRUE(loaded) << error;
    const LoudnessTrack* l = loaded->loudnessTrack();
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->hopSeconds(), 0.1);
    // Exact comparison works because these levels are short binary fractions, which come through
    // decimal text unchanged.
    EXPECT_EQ(l->levels(), (std::vector<float>{0.0f, 0.25f, 1.0f, 0.5f}));
    EXPECT_EQ(loaded->toJson(), data.toJson());
    // Read between grid points and held past either end.
    struct Case {
        double t;
        float level;
    } cases[] = {{-1, 0}, {0, 0}, {0.05, 0.125f}, {0.2, 1}, {0.25, 0.75f}, {0.3, 0.5f}, {99, 0.5f}};
    // Level i stands at i * 0.1 s. At 0.05 the result is halfway from 0 to 0.25, so 0.125; at 0.25
    // halfway from 1 to 0.5, so 0.75. Before the first and after the last level, at 0.3 s, the end
    // value holds.
    for (const Case& c : cases) EXPECT_NEAR(l->at(c.t), c.level, 1e-5) << c.t;
    // A track without levels has no end value to hold and reads as 0.
    EXPECT_EQ(LoudnessTrack().at(1), 0);
}

// The shipped levels' data carries the loudness the road is drawn from, over the whole song
// (a regeneration with an analyser that has no loudness stage would drop it without a word).
TEST(RhythmData, ShippedLevelsCarryLoudnessOverTheirSong) {
    int files = 0;
    // Takes in everything in the directory, so any file put there has to load as rhythm data.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZANTIRO_SOURCE_DIR) / "assets/rhythm")) {
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        auto data = RhythmData::loadFile(entry.path(), error);
        ASSERT_TRUE(data) << error;
        const LoudnessTrack* l = data->loudnessTrack();
        ASSERT_NE(l, nullptr);
        // Must stop the test when it fails, since back() on an empty list below is undefined.
        ASSERT_FALSE(data->onsetTrack()->empty());
        EXPECT_GE(l->lengthSeconds(), data->onsetTrack()->features().back().timeSeconds);
        EXPECT_GT(*std::max_element(l->levels().begin(), l->levels().end()), 0.95f) << "scaled to the song's own range";
        ++files;
    }
    // Without the count an empty directory would pass, as the loop would check nothing. It has to
    // change whenever a level's file is added or removed.
    EXPECT_EQ(files, 18);
}

TEST_F(RhythmDataFile, EmptyTracksRoundTrip) {
    // No track is added, yet the text still has both lists, as fromJson rejects text without them.
    // What comes back therefore has two empty tracks where this object has none.
    RhythmData empty;
    std::string error;
    auto loaded = RhythmData::fromJson(empty.toJson(), "empty", error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_NE(loaded->onsetTrack(), nullptr);
    EXPECT_TRUE(loaded->onsetTrack()->empty());
    EXPECT_TRUE(loaded->beatTrack()->empty());
}

TEST_F(RhythmDataFile, BadFilesAreErrorsNamingTheFile) {
    const std::string good = R"({"version":1,"onsets":[[0.5,0.9],[1.0,0.2]],"beats":[[0.5,120]]})";
    // After the first few, which are not a JSON object at all, most cases break one rule in
    // otherwise valid text. The nested one is well-formed JSON, 10000 levels deep, which must end
    // in an error and not in an exhausted stack.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"not json", "onsets: 1, 2"},
        {"array", "[1,2]"},
        {"no version", R"({"onsets":[],"beats":[]})"},
        {"version 2", R"({"version":2,"onsets":[],"beats":[]})"},
        {"version text", R"({"version":"1","onsets":[],"beats":[]})"},
        {"no beats", R"({"version":1,"onsets":[]})"},
        {"onsets not a list", R"({"version":1,"onsets":{},"beats":[]})"},
        {"short pair", R"({"version":1,"onsets":[[0.5]],"beats":[]})"},
        {"long pair", R"({"version":1,"onsets":[[0.5,0.5,0.5]],"beats":[]})"},
        {"text in pair", R"({"version":1,"onsets":[["0.5",0.5]],"beats":[]})"},
        {"strength above 1", R"({"version":1,"onsets":[[0.5,1.5]],"beats":[]})"},
        {"negative strength", R"({"version":1,"onsets":[[0.5,-0.1]],"beats":[]})"},
        {"negative time", R"({"version":1,"onsets":[[-0.5,0.5]],"beats":[]})"},
        {"huge time", R"({"version":1,"onsets":[[1e300,0.5]],"beats":[]})"},
        {"descending", R"({"version":1,"onsets":[[2,0.5],[1,0.5]],"beats":[]})"},
        {"zero bpm", R"({"version":1,"onsets":[],"beats":[[1,0]]})"},
        {"loudness not an object", R"({"version":1,"onsets":[],"beats":[],"loudness":[0.5]})"},
        {"loudness without hop", R"({"version":1,"onsets":[],"beats":[],"loudness":{"levels":[0.5]}})"},
        {"loudness zero hop", R"({"version":1,"onsets":[],"beats":[],"loudness":{"hopSeconds":0,"levels":[]}})"},
        {"loudness above 1", R"({"version":1,"onsets":[],"beats":[],"loudness":{"hopSeconds":0.1,"levels":[0.5,1.5]}})"},
        {"loudness text", R"({"version":1,"onsets":[],"beats":[],"loudness":{"hopSeconds":0.1,"levels":["1"]}})"},
        {"loudness too long", R"({"version":1,"onsets":[],"beats":[],"loudness":{"hopSeconds":9e6,"levels":[0,0]}})"},
        {"nested", std::string(10000, '[') + std::string(10000, ']')},
    };
    for (const auto& [what, text] : cases) {
        std::string error;
        // All cases share one file name; each write replaces the text of the case before.
        auto path = write("bad.json", text);
        EXPECT_FALSE(RhythmData::loadFile(path, error)) << what;
        // The message must name the file, so that a failure among many songs can be traced to its
        // data.
        EXPECT_NE(error.find("bad.json"), std::string::npos) << what << ": " << error;
    }
}

TEST_F(RhythmDataFile, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(RhythmData::loadFile(dir_ / "absent.json", error));
    EXPECT_NE(error.find("absent.json"), std::string::npos);
}

TEST_F(RhythmDataFile, UnwritablePathIsAnError) {
    std::string error;
    // Saving does not create missing parent directories; it returns false and fills in the
    // message.
    EXPECT_FALSE(RhythmData().saveFile(dir_ / "no-such-dir" / "x.json", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zantiro

// Rendering, mastering and encoding of the built-in songs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/audio/AudioDecoder.h"
#include "songs/SongGenerator.h"
#include "songs/compose/Composer.h"
#include "songs/compose/SongCatalog.h"
#include "songs/compose/SongPlanner.h"
#include "songs/encode/Mp3Encoder.h"
#include "songs/synth/Limiter.h"
#include "songs/synth/SongRenderer.h"

namespace zantiro::songs {
namespace {

// Drives the song pipeline from recipe to MP3 and measures the samples that come out. A recipe
// becomes a plan, the plan a score, and the two together are rendered; renderLevel is used where
// the mastered result matters. The limiter is tested on its own with synthetic signals, while the
// MP3 test encodes a rendered song, decodes it from a temporary file and compares the two.
// Loudness limits are checked through peakDb, in decibels relative to a sample value of 1.
float peakDb(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    // The floor keeps zero out of log10: a silent buffer reads as -240 dB instead of minus
    // infinity.
    return 20.0f * std::log10(std::max(peak, 1e-12f));
}

TEST(SongRender, SameSeedGivesIdenticalSamplesAndAnotherSeedDifferentOnes) {
    SongRecipe recipe = SongCatalog::level(8);
    auto render = [](const SongRecipe& r) {
        SongPlan plan = SongPlanner::plan(r);
        return SongRenderer::render(plan, Composer::compose(plan), 8.0);
    };
    RenderedSong a = render(recipe), b = render(recipe);
    ASSERT_EQ(a.frames(), 8 * 44100);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    recipe.seed += 1;
    // Only the seed differs here, so unequal samples show that it reaches the output.
    EXPECT_NE(render(recipe).left, a.left);
}

TEST(SongRender, AWholeSongHasHeadroomAndIsNotSilent) {
    // The shortest song, rendered and mastered in full.
    int shortest = 1;
    for (const auto& r : SongCatalog::recipes()) {
        // The strict comparison keeps the earlier song when two have the same length.
        if (SongPlanner::plan(r).frames < SongPlanner::plan(SongCatalog::level(shortest)).frames) shortest = r.level;
    }
    SongPlan plan = SongPlanner::plan(SongCatalog::level(shortest));
    RenderedSong song = SongGenerator::renderLevel(shortest);
    ASSERT_EQ(song.frames(), plan.frames);
    EXPECT_TRUE(std::all_of(song.left.begin(), song.left.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_LE(peakDb(song.left), -1.0f);
    EXPECT_LE(peakDb(song.right), -1.0f);
    EXPECT_GT(song.rmsDb, -24.0f);
    // The ending fades out rather than stopping on a sample far from zero.
    EXPECT_LT(std::fabs(song.left.back()), 1e-3f);
}

TEST(Limiter, KeepsEveryPeakUnderTheCeilingAndLeavesQuietAudioAlone) {
    const float ceiling = 0.8f;
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 0.5f);
    struct Case {
        const char* name;
        std::function<float(size_t)> signal;
    };
    const Case cases[] = {
        {"loud sine", [](size_t n) { return 1.6f * std::sin(0.05f * n); }},
        {"lone spikes", [](size_t n) { return n % 4000 == 100 ? 3.0f : 0.1f; }},
        {"spike at the start", [](size_t n) { return n == 0 ? -2.0f : 0.0f; }},
        {"noise", [&](size_t) { return noise(random); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> left(44100), right(44100);
        // The chained assignment calls the signal once per frame, so both channels get the same
        // value even in the noise case, whose generator advances on each call.
        for (size_t n = 0; n < left.size(); ++n) left[n] = right[n] = c.signal(n);
        Limiter::process(left.data(), right.data(), left.size(), ceiling);
        for (size_t n = 0; n < left.size(); ++n) {
            // ASSERT ends the test at the first sample over the ceiling, where EXPECT could report
            // thousands of them.
            ASSERT_LE(std::fabs(left[n]), ceiling) << n;
            ASSERT_LE(std::fabs(right[n]), ceiling) << n;
        }
    }
    std::vector<float> left(44100), right(44100);
    // The peak of 0.7 lies below the 0.8 ceiling, so the samples must come back exactly equal and
    // not merely close.
    for (size_t n = 0; n < left.size(); ++n) left[n] = right[n] = 0.7f * std::sin(0.01f * n);
    std::vector<float> original = left;
    EXPECT_FLOAT_EQ(Limiter::process(left.data(), right.data(), left.size(), ceiling), 0.0f);
    EXPECT_EQ(left, original);
}

TEST(SongMp3, DecodesToTheRenderedLengthAlignedSampleForSample) {
    RenderedSong song = SongGenerator::renderLevel(2, 12.0);
    std::string error;
    std::vector<uint8_t> mp3 = Mp3Encoder::encode(song.left.data(), song.right.data(), song.left.size(), 44100, {"Test", "Zantiro", "", 2}, error);
    ASSERT_FALSE(mp3.empty()) << error;
    // 160 kbps constant: about 20 kB per second.
    EXPECT_NEAR(static_cast<double>(mp3.size()) / 12.0, 20000.0, 1500.0);

    auto dir = std::filesystem::temp_directory_path() / ("zantiro-songs-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "round-trip.mp3";
    // The temporary stream closes at the end of the statement, so the decoder finds the complete
    // file.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    DecodeResult decoded = AudioDecoder::decodeFile(file);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    ASSERT_EQ(decoded.clip->channels, 2);
    EXPECT_EQ(decoded.clip->sampleRate, 44100);
    ASSERT_EQ(decoded.clip->frames(), song.frames());
    EXPECT_LE(peakDb(decoded.clip->samples), -1.0f);

    // Gapless: the encoder's delay is gone, so the decoded audio lines up with the original at
    // lag zero and not at the encoder's usual offsets.
    const auto& s = decoded.clip->samples;
    auto correlation = [&](long lag) {
        double sum = 0;
        // Decoded samples are interleaved, so index 2 * (n + lag) is the left channel. Summing
        // from second 1 to second 10 of a 12-second clip keeps n + lag in range for the lags used
        // below, up to 1152 frames.
        for (long n = 44100; n < 44100 * 10; ++n) sum += static_cast<double>(s[static_cast<size_t>(2 * (n + lag))]) * song.left[static_cast<size_t>(n)];
        return sum;
    };
    double aligned = correlation(0);
    EXPECT_GT(aligned, 0.0);
    for (long lag : {-1105L, -576L, -1L, 1L, 576L, 1105L, 1152L}) EXPECT_GT(aligned, correlation(lag)) << "lag " << lag;
}

}  // namespace
}  // namespace zantiro::songs

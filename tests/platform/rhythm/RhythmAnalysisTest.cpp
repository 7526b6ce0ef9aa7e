/*
 * Feeds the rhythm analysis synthesised clips whose click times are known beforehand and compares
 * the onsets, beats and loudness that come back with those times. The clips are built by the
 * helpers of RhythmSignals.h, pass through RhythmAnalysis::run and return as RhythmData, whose
 * tracks the tests read. The last two tests turn to how a run is driven: through a Control with
 * progress and cancel, and on a clip that another thread is still filling. The tests share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "RhythmSignals.h"
#include "platform/rhythm/RhythmAnalysis.h"

namespace zantiro {
namespace {

using test::clicks;
using test::grid;

// Dereferences the track unchecked, so the data must hold one; the silence test below asserts that
// even an empty result does. The reference leads into d, which has to outlive it.
const std::vector<Onset>& onsetsOf(const RhythmData& d) { return d.onsetTrack()->features(); }
const std::vector<Beat>& beatsOf(const RhythmData& d) { return d.beatTrack()->features(); }

// Distance in seconds from t to the closest of times, by linear scan: for {0.5, 1.0} and 0.9 it is
// 0.1. With no times it stays at 1e9, which fails every tolerance used here.
double nearest(const std::vector<double>& times, double t) {
    double best = 1e9;
    for (double x : times) best = std::min(best, std::abs(x - t));
    return best;
}

TEST(RhythmAnalysis, NothingInSilenceNoiseOrEmptyClips) {
    const std::pair<const char*, std::shared_ptr<AudioClip>> cases[] = {
        {"digital silence", test::silence(10)},
        {"white noise with fades", test::whiteNoise(10)},
        {"loud white noise", test::whiteNoise(10, 0.5f)},
        {"faint white noise", test::whiteNoise(10, 0.001f)},
        {"empty clip", test::silence(0)},
        {"stereo silence", test::silence(3, 48000, 2)},
    };
    for (const auto& [what, clip] : cases) {
        RhythmData d = RhythmAnalysis::run(*clip);
        // Nothing found means empty tracks, not absent ones. These two must be ASSERTs because
        // onsetsOf and beatsOf dereference the tracks right after.
        ASSERT_NE(d.onsetTrack(), nullptr) << what;
        ASSERT_NE(d.beatTrack(), nullptr) << what;
        EXPECT_EQ(onsetsOf(d).size(), 0u) << what;
        EXPECT_EQ(beatsOf(d).size(), 0u) << what;
        // Loudness spans what there is to hear, to the last whole hop.
        const LoudnessTrack* l = d.loudnessTrack();
        if (clip->frames() == 0) {
            // A clip without frames may have no loudness track or an empty one. Any other clip
            // must have one, at most a hop off the clip's length.
            EXPECT_TRUE(!l || l->empty()) << what;
        } else {
            ASSERT_NE(l, nullptr) << what;
            EXPECT_NEAR(l->lengthSeconds(), clip->lengthSeconds(), l->hopSeconds()) << what;
        }
    }
}

TEST(RhythmAnalysis, SingleClickIsOneOnsetAndNoBeat) {
    RhythmData d = RhythmAnalysis::run(*clicks({2.0}, 5));
    ASSERT_EQ(onsetsOf(d).size(), 1u);
    EXPECT_NEAR(onsetsOf(d)[0].timeSeconds, 2.0, 0.010);
    EXPECT_EQ(beatsOf(d).size(), 0u);
}

// Beats of a steady click track land on the clicks with the clicks' tempo, at any sample rate
// and channel count.
TEST(RhythmAnalysis, ClickTrackGivesBeatsOnTheClicksAt120Bpm) {
    // A click every 0.5 s is 60 / 0.5 = 120 BPM, the tempo each beat below has to report within
    // 1%.
    const std::vector<double> times = grid(0.5, 29.5, 0.5);
    struct Case {
        int rate, channels;
    } cases[] = {{44100, 1}, {48000, 2}, {22050, 1}};
    for (const Case& c : cases) {
        RhythmData d = RhythmAnalysis::run(*clicks(times, 30, c.rate, c.channels));
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channel(s)");
        EXPECT_EQ(onsetsOf(d).size(), times.size());
        const auto& beats = beatsOf(d);
        // One click may go without its beat, but no beat may be added: doubled tempo would fail
        // here as well as in the bpm check.
        EXPECT_GE(beats.size(), times.size() - 1);
        EXPECT_LE(beats.size(), times.size());
        for (const Beat& b : beats) {
            EXPECT_LT(nearest(times, b.timeSeconds), 0.02) << b.timeSeconds;
            EXPECT_NEAR(b.bpm, 120.0, 1.2) << b.timeSeconds;
        }
    }
}

TEST(RhythmAnalysis, OnsetsAscendWithStrengthsInRangeAndAccentsStronger) {
    // Loud clicks on the beat, soft ones between: the accents must come out stronger.
    auto clip = test::silence(20);
    for (double t : grid(0.5, 19.5, 0.5)) {
        test::addClick(*clip, t, 0.8f);
        test::addClick(*clip, t + 0.25, 0.1f);
    }
    RhythmData d = RhythmAnalysis::run(*clip);
    const auto& onsets = onsetsOf(d);
    // Two clicks every half second over 19 s make at least 76, so the bound leaves room for a few
    // missed ones.
    ASSERT_GT(onsets.size(), 70u);
    double loud = 0, soft = 0;
    int nLoud = 0, nSoft = 0;
    for (size_t i = 0; i < onsets.size(); ++i) {
        EXPECT_GE(onsets[i].strength, 0.0f);
        EXPECT_LE(onsets[i].strength, 1.0f);
        if (i > 0) {
            EXPECT_GT(onsets[i].timeSeconds, onsets[i - 1].timeSeconds);
        }
        // The position within the half-second grid tells accents from soft clicks. An onset at
        // 3.02 s has phase 0.02 and one reported early at 2.98 s has 0.48, so both ends of the
        // range count as loud; a soft click at 3.25 s has 0.25.
        const double phase = std::fmod(onsets[i].timeSeconds, 0.5);
        if (phase < 0.05 || phase > 0.45) {
            loud += onsets[i].strength;
            ++nLoud;
        } else {
            soft += onsets[i].strength;
            ++nSoft;
        }
    }
    // Both counts divide the sums below, so they must not be zero.
    ASSERT_GT(nLoud, 0);
    ASSERT_GT(nSoft, 0);
    EXPECT_GT(loud / nLoud, 0.55);  // the accents make a Normal road
    EXPECT_LT(soft / nSoft, 0.35);
}

TEST(RhythmAnalysis, BeatTempoFollowsATempoChange) {
    std::vector<double> times = grid(0.0, 15.0, 0.6);
    // Steps of 0.6 s are 100 BPM; from the last of those clicks on, steps of 60 / 140, about 0.43
    // s, make 140 BPM without a gap at the change.
    for (double t = times.back() + 60.0 / 140; t < 30; t += 60.0 / 140) times.push_back(t);
    RhythmData d = RhythmAnalysis::run(*clicks(times, 30));
    std::vector<float> early, late;
    for (const Beat& b : beatsOf(d)) {
        // Beats from 13 to 18 s belong to neither group, since the tempo reported around the
        // change at 15 s may lie between the two.
        if (b.timeSeconds < 13) early.push_back(b.bpm);
        if (b.timeSeconds > 18) late.push_back(b.bpm);
    }
    ASSERT_FALSE(early.empty());
    ASSERT_FALSE(late.empty());
    // nth_element puts the median at the middle index without a full sort. A median is not moved
    // by a few stray tempos as a mean would be.
    std::nth_element(early.begin(), early.begin() + early.size() / 2, early.end());
    std::nth_element(late.begin(), late.begin() + late.size() / 2, late.end());
    EXPECT_NEAR(early[early.size() / 2], 100, 2);
    EXPECT_NEAR(late[late.size() / 2], 140, 3);
    // The beats stay on the clicks: where the tempo changes, the decoder takes at most a beat to follow.
    int off = 0;
    for (const Beat& b : beatsOf(d)) off += nearest(times, b.timeSeconds) >= 0.02;
    EXPECT_LE(off, 1);
}

TEST(RhythmAnalysis, BeatsCarryOnThroughAQuietPassage) {
    std::vector<double> times = grid(0.5, 10.0, 0.5);
    for (double t : grid(16.0, 26.0, 0.5)) times.push_back(t);
    RhythmData d = RhythmAnalysis::run(*clicks(times, 27));
    const auto& beats = beatsOf(d);
    ASSERT_GT(beats.size(), 40u);
    // The clicks pause from 10 to 16 s. Beats that stopped with them would leave a step of about 6
    // s, so a limit of 0.6 s holds only if the beats fill the pause at the old tempo.
    for (size_t i = 1; i < beats.size(); ++i)
        EXPECT_LT(beats[i].timeSeconds - beats[i - 1].timeSeconds, 0.6) << beats[i].timeSeconds;
}

TEST(RhythmAnalysis, CancelStopsAndReportsRise) {
    auto clip = clicks(grid(0.5, 59.5, 0.5), 60);
    std::vector<float> reports;
    RhythmAnalysis::Control control;
    control.progress = [&](float f) { reports.push_back(f); };
    control.chunkSeconds = 5;
    ASSERT_TRUE(RhythmAnalysis::run(*clip, control));
    ASSERT_GE(reports.size(), 12u);  // one per 5 s chunk at least
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), 1.0f);

    // Set before the run starts, so the result does not depend on timing. The control keeps only a
    // pointer, so the flag has to live until run returns.
    std::atomic<bool> cancel{true};
    control.cancel = &cancel;
    EXPECT_FALSE(RhythmAnalysis::run(*clip, control));
}

// A clip decoded in place is analysed while it decodes, as the whole clip would be: the analysis
// waits for each stretch it reads instead of reading what the decoder has not yet written. The
// stand-in decoder here is slower than the analysis, and the untouched samples are not silent.
TEST(RhythmAnalysis, AStreamingClipGivesTheWholeClipsRhythm) {
    auto whole = clicks(grid(0.5, 19.5, 0.5), 20, 22050, 2);
    for (bool failsHalfWay : {false, true}) {
        SCOPED_TRACE(failsHalfWay ? "the decode fails half-way" : "decoded to the end");
        auto streamed = std::make_shared<AudioClip>();
        streamed->channels = whole->channels;
        streamed->sampleRate = whole->sampleRate;
        auto stream = std::make_shared<ClipStream>();
        stream->frames = whole->frames();
        stream->samples = std::make_unique<float[]>(whole->samples.size());
        // The filler is loud so that a read ahead of the decoder changes the result instead of
        // passing for silence.
        std::fill_n(stream->samples.get(), whole->samples.size(), 0.9f);
        streamed->stream = stream;
        const long long stop = failsHalfWay ? whole->frames() / 2 : whole->frames();
        std::thread decoder([&] {
            const long long chunk = whole->sampleRate / 4;
            for (long long at = 0; at < stop; at += chunk) {
                const long long n = std::min(chunk, stop - at);
                // Copy first, then raise readyFrames with release order: a reader that acquires
                // the new count also sees the samples below it. The factor 2 is the clip's channel
                // count, as frames are interleaved pairs.
                std::memcpy(stream->samples.get() + at * 2, whole->samples.data() + at * 2, static_cast<size_t>(n * 2) * sizeof(float));
                stream->readyFrames.store(at + n, std::memory_order_release);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // Stored after the last readyFrames, so whoever acquires an end state also sees the
            // final count.
            stream->state.store(failsHalfWay ? ClipStream::Failed : ClipStream::Complete, std::memory_order_release);
        });
        const RhythmData fromStream = RhythmAnalysis::run(*streamed);
        // The lambda holds locals by reference, and destroying a thread that is still joinable
        // ends the program, so join before leaving the scope.
        decoder.join();
        // What the stream held in the end, with silence where the decode never got to.
        auto expected = std::make_shared<AudioClip>(*whole);
        // After a full decode stop equals the frame count and this range is empty, leaving the
        // copy unchanged.
        std::fill(expected->samples.begin() + stop * 2, expected->samples.end(), 0.0f);
        // Comparing the JSON text covers all tracks at once, at the precision they are saved with.
        EXPECT_EQ(fromStream.toJson(), RhythmAnalysis::run(*expected).toJson());
    }
}

}  // namespace
}  // namespace zantiro

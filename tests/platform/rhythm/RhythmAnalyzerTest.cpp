/*
 * Tests the analyzer that runs the rhythm analysis on background threads while the caller polls
 * it. A test starts an analysis, waits in waitDone until done() turns true and only then reads
 * result(). The other cases cover what disturbs that path: a second start, abandoning, a null clip
 * and destruction while work is still running.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "RhythmSignals.h"
#include "platform/rhythm/RhythmAnalyzer.h"

namespace zantiro {
namespace {

using namespace std::chrono_literals;

// Polls like the game's loading routine, once a "frame", checking that progress never falls.
bool waitDone(RhythmAnalyzer& a, std::vector<float>* seen = nullptr) {
    // A stuck analysis makes the caller's ASSERT fail after a minute instead of hanging the whole
    // run.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    float last = 0;
    while (!a.done()) {
        const float p = a.progress();
        EXPECT_GE(p, last);
        EXPECT_LE(p, 1.0f);
        last = p;
        // The list stays empty if the analysis is done before the first poll, so a caller cannot
        // count on having entries.
        if (seen) seen->push_back(p);
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(RhythmAnalyzer, AnalysesInTheBackground) {
    RhythmAnalyzer analyzer;
    EXPECT_FALSE(analyzer.done());
    EXPECT_EQ(analyzer.result(), nullptr);
    analyzer.startAnalysis(test::clicks(test::grid(0.5, 119.5, 0.5), 120), 5);
    std::vector<float> seen;
    ASSERT_TRUE(waitDone(analyzer, &seen));
    EXPECT_EQ(analyzer.progress(), 1.0f);
    auto data = analyzer.result();
    ASSERT_NE(data, nullptr);
    // One onset for each click: from 0.5 to 119.5 in steps of 0.5 there are 239.
    EXPECT_EQ(data->onsetTrack()->size(), 239u);
    EXPECT_GT(data->beatTrack()->size(), 200u);
}

TEST(RhythmAnalyzer, SecondStartAbandonsTheFirst) {
    RhythmAnalyzer analyzer;
    analyzer.startAnalysis(test::clicks(test::grid(0.5, 599.5, 0.5), 600));  // ten minutes
    analyzer.startAnalysis(test::clicks({2.0}, 5));
    ASSERT_TRUE(waitDone(analyzer));
    // A single onset shows that this is the second clip's result; the first clip has 1199 clicks.
    ASSERT_EQ(analyzer.result()->onsetTrack()->size(), 1u);
    // The abandoned analysis never replaces the result later on.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(analyzer.done());
    EXPECT_EQ(analyzer.result()->onsetTrack()->size(), 1u);
}

TEST(RhythmAnalyzer, AbandonedAnalysisIsNeverDone) {
    RhythmAnalyzer analyzer;
    analyzer.startAnalysis(test::clicks({1.0}, 3));
    analyzer.abandon();
    // Gives the worker time to finish the short clip, so a late result would show up in the checks
    // below.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(analyzer.done());
    EXPECT_EQ(analyzer.result(), nullptr);
}

TEST(RhythmAnalyzer, NullClipGivesEmptyTracks) {
    RhythmAnalyzer analyzer;
    // A missing clip still has to finish, with empty tracks instead of a null result; a caller
    // polling done() would otherwise wait forever.
    analyzer.startAnalysis(nullptr);
    ASSERT_TRUE(waitDone(analyzer));
    ASSERT_NE(analyzer.result()->onsetTrack(), nullptr);
    EXPECT_TRUE(analyzer.result()->onsetTrack()->empty());
    EXPECT_TRUE(analyzer.result()->beatTrack()->empty());
}

TEST(RhythmAnalyzer, DestroyedMidAnalysisJoinsItsWorkers) {
    auto clip = test::clicks(test::grid(0.5, 599.5, 0.5), 600);
    // Declared after the clip, so it is destroyed first, while the clip is still held here.
    RhythmAnalyzer analyzer;
    analyzer.startAnalysis(clip);
    analyzer.startAnalysis(clip);
    // Leaving the scope with two workers running must neither crash nor leave a thread behind.
}

}  // namespace
}  // namespace zantiro

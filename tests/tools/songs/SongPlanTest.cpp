// The composition plans and scores of the built-in songs, checked without rendering audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "songs/SongGenerator.h"
#include "songs/SongGeneratorVersion.h"
#include "songs/compose/Composer.h"
#include "songs/compose/SongCatalog.h"
#include "songs/compose/SongPlanner.h"
#include "songs/compose/StyleKit.h"

namespace zantiro::songs {
namespace {

// Checks the songs as data, from recipe to plan to score, and the manifest that lists them. Most
// tests walk all the plans from allPlans and name the song with SCOPED_TRACE, so a failure tells
// which one broke. Plan tests look at tempo, sections and length; score tests compose each plan
// and look at pitches, timing and repeatability. The tempo map and the style patterns are tested
// directly, without a song.
std::vector<SongPlan> allPlans() {
    std::vector<SongPlan> plans;
    for (const auto& r : SongCatalog::recipes()) plans.push_back(SongPlanner::plan(r));
    return plans;
}

TEST(SongPlan, EighteenSongsOfTwoToFourMinutesAcrossTheTempoRange) {
    auto plans = allPlans();
    ASSERT_EQ(plans.size(), 18u);
    // Both start beyond any expected tempo, so the first segment replaces them.
    double slowest = 1e9, fastest = 0;
    int changing = 0, swung = 0;
    for (const auto& p : plans) {
        SCOPED_TRACE(p.recipe.title);
        EXPECT_GE(p.lengthSeconds(), 120.0);
        EXPECT_LE(p.lengthSeconds(), 240.0);
        for (const auto& segment : p.tempo.segments()) {
            EXPECT_GE(segment.bpm, 85.0);
            EXPECT_LE(segment.bpm, 175.0);
            slowest = std::min(slowest, segment.bpm);
            fastest = std::max(fastest, segment.bpm);
        }
        if (p.tempo.segments().size() > 1) ++changing;
        if (p.recipe.swing > 0) ++swung;
    }
    // The checks in the loop only keep tempos within 85 to 175. These two demand that the songs
    // also spread across that range, with a segment at 90 or slower and another at 170 or faster.
    EXPECT_LE(slowest, 90.0);
    EXPECT_GE(fastest, 170.0);
    EXPECT_GE(changing, 2);
    EXPECT_GE(swung, 2);
}

TEST(SongPlan, SectionsTileTheSongInWholePhrasesAndTheLengthIsExact) {
    for (const auto& p : allPlans()) {
        SCOPED_TRACE(p.recipe.title);
        int bar = 0;
        std::set<SectionKind> kinds;
        for (const auto& s : p.sections) {
            // Comparing each start with the running sum of bars catches a gap, an overlap or a
            // section out of order.
            EXPECT_EQ(s.startBar, bar);
            EXPECT_GT(s.bars, 0);
            EXPECT_EQ(s.bars % p.phraseBars(), 0);
            bar += s.bars;
            kinds.insert(s.kind);
        }
        EXPECT_EQ(bar, p.totalBars);
        EXPECT_TRUE(kinds.count(SectionKind::Intro) && kinds.count(SectionKind::Verse) && kinds.count(SectionKind::Chorus) &&
                    kinds.count(SectionKind::Outro));
        // A tempo change lands on a section boundary.
        for (const auto& segment : p.tempo.segments()) {
            EXPECT_TRUE(std::any_of(p.sections.begin(), p.sections.end(), [&](const Section& s) { return s.startBar == segment.startBar; }));
        }
        // The length includes the tail after the last bar, and the product is rounded to the
        // nearest frame, not cut off.
        EXPECT_EQ(p.frames, std::llround((p.endSeconds + SongPlan::kTailSeconds) * SongPlan::kSampleRate));
    }
}

TEST(SongPlan, TempoMapCountsBarsAcrossAChangeAndSwingKeepsBarLines) {
    // Segments are given as bar and bpm, while seconds() takes beats, so the change at bar 8 is
    // beat 32. At 120 bpm a beat lasts 0.5 s and 32 beats take 16 s; at 60 bpm the next four take
    // 4 s, which gives 20 s.
    TempoMap map({{0, 120}, {8, 60}}, 1.0 / 3, 0.25);
    EXPECT_DOUBLE_EQ(map.seconds(32), 16.0);  // 8 bars of 2 s
    EXPECT_DOUBLE_EQ(map.seconds(36), 20.0);  // then 4 s a bar
    EXPECT_DOUBLE_EQ(map.seconds(4), 2.0);
    // The second sixteenth of a pair is late by a third of a sixteenth: a triplet feel.
    EXPECT_NEAR(map.seconds(0.25) - map.seconds(0), 0.125 * 4 / 3, 1e-12);
    // The second step is shortened by what the first gained: 0.1667 s + 0.0833 s is 0.25 s, the
    // length of two straight sixteenths, so swing never shifts the beat.
    EXPECT_NEAR(map.seconds(0.5) - map.seconds(0.25), 0.125 * 2 / 3, 1e-12);
}

TEST(StyleKit, EveryPatternIsOneBarOfKnownSteps) {
    for (Style style : {Style::House, Style::LoFi, Style::DrumAndBass, Style::SynthPop, Style::Rock, Style::Funk, Style::Trance,
                        Style::Chip, Style::Reggae, Style::Breakbeat, Style::HalfTime}) {
        SCOPED_TRACE(styleName(style));
        const StyleKit& kit = StyleKit::of(style);
        auto check = [](const PatternSet& set, const std::string& steps) {
            for (const auto* list : {&set.low, &set.high}) {
                for (const auto& p : *list) {
                    EXPECT_EQ(p.size(), 16u) << p;
                    EXPECT_EQ(p.find_first_not_of(steps), std::string::npos) << p;
                }
            }
        };
        for (const auto* drums : {&kit.kick, &kit.snare, &kit.clap, &kit.hatClosed, &kit.hatOpen, &kit.shaker}) check(*drums, "Xxog.");
        check(kit.bass, "RO53Ag-.");
        check(kit.keys, "x-.");
        EXPECT_FALSE(kit.kick.low.empty());
        // This holds only if both bass lists have patterns, whereas the kick needs just its low
        // list.
        EXPECT_FALSE(kit.bass.low.empty() || kit.bass.high.empty());
        EXPECT_FALSE(kit.forms.empty());
    }
}

TEST(SongScore, EveryPitchedNoteIsInTheSongsKey) {
    for (const auto& p : allPlans()) {
        SCOPED_TRACE(p.recipe.title);
        Score score = Composer::compose(p);
        std::set<int> allowed;
        // Taking notes modulo 12 drops the octave, so the seven scale degrees give the permitted
        // pitch classes at any height.
        for (int d = 0; d < 7; ++d) allowed.insert(p.scale.midi(d, 4) % 12);
        // The major V of a minor key brings the raised seventh.
        for (const auto* chords : {&p.verseChords, &p.chorusChords, &p.bridgeChords}) {
            for (const auto& c : *chords) {
                // Two scale steps above the chord's degree is its third. It is added only for
                // chords marked majorThird, so a song without such a chord is held to its plain
                // scale.
                if (c.majorThird) allowed.insert(c.pitch(p.scale, c.degree + 2, 4) % 12);
            }
        }
        for (Track t : {Track::Bass, Track::Pad, Track::Keys, Track::Arp, Track::Lead, Track::Harmony}) {
            for (const auto& n : score[t]) {
                // The pitch is rounded to a whole semitone before the octave is dropped, so a
                // slight detune does not count as a wrong note.
                ASSERT_TRUE(allowed.count(static_cast<int>(std::lround(n.pitch)) % 12)) << trackName(t) << " note " << n.pitch << " at " << n.start;
            }
        }
    }
}

TEST(SongScore, EverySongHasDrumsBassChordsAndALeadWithinItsLength) {
    for (const auto& p : allPlans()) {
        SCOPED_TRACE(p.recipe.title);
        Score score = Composer::compose(p);
        EXPECT_FALSE(score[Track::Kick].empty());
        EXPECT_FALSE(score[Track::Bass].empty());
        // This fails only when all three are empty: a song may carry its chords on pad, keys or
        // arp alone.
        EXPECT_FALSE(score[Track::Pad].empty() && score[Track::Keys].empty() && score[Track::Arp].empty());
        EXPECT_GT(score[Track::Lead].size(), 40u);
        for (const auto& track : score.tracks) {
            for (const auto& n : track) {
                EXPECT_GE(n.start, 0.0);
                // Only the start is held below endSeconds; a note that begins just before it may
                // last beyond.
                EXPECT_LT(n.start, p.endSeconds);
                EXPECT_GT(n.duration, 0.0);
            }
        }
    }
}

TEST(SongScore, TheSameSeedComposesTheSameNotesAndAnotherSeedOthers) {
    SongRecipe recipe = SongCatalog::level(5);
    Score a = Composer::compose(SongPlanner::plan(recipe));
    Score b = Composer::compose(SongPlanner::plan(recipe));
    // XOR with a nonzero constant changes the seed whatever its value was.
    recipe.seed ^= 0x5EED;
    Score c = Composer::compose(SongPlanner::plan(recipe));
    auto same = [](const Score& x, const Score& y) {
        for (size_t t = 0; t < x.tracks.size(); ++t) {
            // Sizes are compared first, so that index i is valid in both tracks.
            if (x.tracks[t].size() != y.tracks[t].size()) return false;
            for (size_t i = 0; i < x.tracks[t].size(); ++i) {
                const auto &m = x.tracks[t][i], &n = y.tracks[t][i];
                // The fields are compared exactly, because equal seeds must repeat the same notes
                // and not just come close.
                if (m.start != n.start || m.duration != n.duration || m.pitch != n.pitch || m.velocity != n.velocity) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(same(a, b));
    EXPECT_FALSE(same(a, c));
}

TEST(SongManifest, DescribesEveryLevelWithPlainFileNamesAndTheVersion) {
    nlohmann::json m = SongGenerator::manifest();
    EXPECT_EQ(m["generatorVersion"], kSongGeneratorVersion);
    ASSERT_EQ(m["levels"].size(), 18u);
    std::set<std::string> files, titles;
    for (size_t i = 0; i < m["levels"].size(); ++i) {
        const auto& l = m["levels"][i];
        EXPECT_EQ(l["level"], static_cast<int>(i) + 1);
        std::string file = l["file"];
        // The cast matters where char is signed: std::isalnum is undefined for negative values
        // other than EOF.
        EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-'; })) << file;
        EXPECT_TRUE(file.ends_with(".mp3"));
        files.insert(file);
        titles.insert(l["title"].get<std::string>());
        EXPECT_EQ(l["generatorVersion"], kSongGeneratorVersion);
        // The tolerance leaves room for a length rounded to the millisecond.
        EXPECT_NEAR(l["seconds"].get<double>(), l["frames"].get<double>() / 44100.0, 0.001);
        EXPECT_FALSE(l["tempos"].empty());
    }
    // Sets drop duplicates, so 18 entries mean that no two levels share a file name or a title.
    EXPECT_EQ(files.size(), 18u);
    EXPECT_EQ(titles.size(), 18u);
}

}  // namespace
}  // namespace zantiro::songs

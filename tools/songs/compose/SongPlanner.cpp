/*
 * Turns a recipe into a complete plan without making any notes. A random stream forked from the
 * seed picks a form and a target length, and the form is then scaled and laid out repeatedly until
 * its duration fits or the attempts run out. Only the final layout supplies the sections, tempo
 * map and frame count. Chord progressions are drawn last, so the order of random draws is part of
 * what a seed means.
 */
#include "songs/compose/SongPlanner.h"

#include <algorithm>
#include <cmath>

#include "songs/compose/Rng.h"
#include "songs/compose/StyleKit.h"

namespace zantiro::songs {

// Builds and breakdowns share the chorus chords, while intros and outros use the verse chords. The
// result refers to a member of this plan, so the plan must outlive it.
const std::vector<Chord>& SongPlan::chordsFor(SectionKind kind) const {
    switch (kind) {
        case SectionKind::Chorus:
        case SectionKind::Build:
        case SectionKind::Breakdown: return chorusChords;
        case SectionKind::Bridge: return bridgeChords;
        default: return verseChords;
    }
}

namespace {

using Progression = std::vector<int>;  // root degrees; a negative value -d is degree d with a major third

const std::vector<Progression> kMajor{{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4}, {0, 3, 5, 4},
                                      {3, 0, 4, 5}, {0, 2, 3, 4}, {3, 4, 2, 5}, {1, 4, 0, 0}};
const std::vector<Progression> kMinor{{0, 5, 2, 6}, {0, 6, 5, 6}, {0, 3, 5, -4}, {0, 5, 3, -4}, {5, 6, 0, 0}, {0, 3, 6, 2}, {3, 6, 2, 5}};
const std::vector<Progression> kDorian{{0, 3, 0, 3}, {0, 6, 3, 3}, {0, 2, 3, 6}, {0, 3, 4, 6}};
const std::vector<Progression> kMixolydian{{0, 6, 3, 0}, {0, 3, 6, 3}, {0, 4, 6, 3}, {3, 6, 0, 0}};

const std::vector<Progression>& progressionsFor(Mode mode) {
    switch (mode) {
        case Mode::Major: return kMajor;
        case Mode::Minor: return kMinor;
        case Mode::Dorian: return kDorian;
        case Mode::Mixolydian: return kMixolydian;
    }
    return kMajor;
}

// An entry of -4 becomes degree 4 with majorThird set. Degree 0 cannot carry this mark, since its
// negative is also 0.
std::vector<Chord> chordsOf(const Progression& p, bool sevenths) {
    std::vector<Chord> chords;
    for (int d : p) {
        Chord c;
        c.degree = d < 0 ? -d : d;
        c.majorThird = d < 0;
        c.seventh = sevenths;
        chords.push_back(c);
    }
    return chords;
}

struct Layout {
    std::vector<Section> sections;
    TempoMap tempo;
    int totalBars = 0;
    double seconds = 0;
};

// Needs one phrase count per form entry, in the same order. It has no side effects, so plan can
// call it again after each change to the counts.
Layout layOut(const SongRecipe& recipe, const std::vector<FormPart>& form, const std::vector<int>& phrases, int phraseBars) {
    Layout out;
    int bar = 0;
    int counts[8] = {};
    for (size_t i = 0; i < form.size(); ++i) {
        Section s;
        s.kind = form[i].kind;
        s.startBar = bar;
        s.bars = phrases[i] * phraseBars;
        s.occurrence = counts[static_cast<int>(s.kind)]++;
        bar += s.bars;
        out.sections.push_back(s);
    }
    // Needs its own pass, because the count for a kind is final only once all sections have been
    // placed.
    for (auto& s : out.sections) s.last = s.occurrence == counts[static_cast<int>(s.kind)] - 1;
    out.totalBars = bar;

    std::vector<TempoSegment> segments{{0, recipe.bpm}};
    if (recipe.changeBpm > 0) {
        const Section* at = nullptr;
        for (const auto& s : out.sections) {
            // Later matches overwrite earlier ones, so a request for occurrence 2 falls back to
            // occurrence 1 when there are only two. A section at bar 0 is skipped because the
            // first tempo segment already starts there.
            if (s.kind == recipe.changeAt && s.occurrence <= recipe.changeOccurrence && s.startBar > 0) at = &s;
        }
        if (at) segments.push_back({at->startBar, recipe.changeBpm});
    }
    out.tempo = TempoMap(segments, recipe.swing, recipe.swingUnitBeats);
    // The tail is included, so the length limits in plan apply to the whole song, not just its
    // bars.
    out.seconds = out.tempo.straightSeconds(out.totalBars * TempoMap::kBeatsPerBar) + SongPlan::kTailSeconds;
    return out;
}

bool scalable(SectionKind k) {
    return k == SectionKind::Verse || k == SectionKind::Chorus || k == SectionKind::Breakdown || k == SectionKind::Bridge;
}

}  // namespace

SongPlan SongPlanner::plan(const SongRecipe& recipe) {
    Rng rng = Rng(recipe.seed).fork(0x504C414E);  // "PLAN"
    const StyleKit& kit = StyleKit::of(recipe.style);

    SongPlan plan;
    plan.recipe = recipe;
    plan.scale = Scale(recipe.rootPitchClass, recipe.mode);
    // At 136 bpm and above a phrase is eight bars long instead of four.
    plan.barsPerChord = recipe.bpm >= 136 ? 2 : 1;

    const std::vector<FormPart>& form = rng.pick(kit.forms);
    double target = rng.uniform(165, 215);
    std::vector<int> phrases;
    for (const auto& part : form) phrases.push_back(part.phrases);

    // Stretch or shrink the form to the target length, then make sure it is within bounds.
    // Main sections grow and shrink in steps of eight bars (one phrase when the phrase is
    // already eight bars long), the way songs are built; intros, builds and outros keep theirs.
    int step = plan.barsPerChord == 1 ? 2 : 1;
    auto stepOf = [&](size_t i) { return scalable(form[i].kind) ? step : 1; };
    Layout layout = layOut(recipe, form, phrases, plan.phraseBars());
    double factor = target / layout.seconds;
    for (size_t i = 0; i < form.size(); ++i) {
        int unit = stepOf(i);
        // Intros, builds and outros are scaled only when the song must shrink to under three
        // quarters of its drafted length.
        if (scalable(form[i].kind) || factor < 0.75) {
            // Rounds to whole units and never below one: 4 phrases at factor 1.4 with unit 2 give
            // 5.6, which becomes 6.
            phrases[i] = std::max(unit, unit * static_cast<int>(std::lround(phrases[i] * factor / unit)));
        }
    }
    layout = layOut(recipe, form, phrases, plan.phraseBars());
    // Each pass shortens the longest section, the earliest on a tie. It stops early once that
    // section is no longer than one step.
    for (int guard = 0; guard < 64 && layout.seconds > kMaxSeconds; ++guard) {
        size_t longest = 0;
        for (size_t i = 1; i < phrases.size(); ++i) {
            if (phrases[i] > phrases[longest]) longest = i;
        }
        if (phrases[longest] <= stepOf(longest)) break;
        phrases[longest] -= stepOf(longest);
        layout = layOut(recipe, form, phrases, plan.phraseBars());
    }
    for (int guard = 0, turn = 0; guard < 64 && layout.seconds < kMinSeconds; ++guard) {
        // Grow choruses and verses in turn, from the middle of the song outwards.
        std::vector<size_t> candidates;
        for (size_t i = 0; i < form.size(); ++i) {
            if (form[i].kind == (turn % 2 == 0 ? SectionKind::Chorus : SectionKind::Verse)) candidates.push_back(i);
        }
        ++turn;
        // With no section of this kind the turn passes to the other one; the guard ends the loop
        // if neither exists.
        if (candidates.empty()) continue;
        // Takes the middle candidate, the later of the two middle ones when the count is even:
        // index 2 of 4.
        size_t grown = candidates[candidates.size() / 2];
        phrases[grown] += stepOf(grown);
        layout = layOut(recipe, form, phrases, plan.phraseBars());
    }

    plan.sections = layout.sections;
    plan.tempo = layout.tempo;
    plan.totalBars = layout.totalBars;
    plan.endSeconds = plan.tempo.straightSeconds(plan.totalBars * TempoMap::kBeatsPerBar);
    plan.frames = std::llround((plan.endSeconds + SongPlan::kTailSeconds) * SongPlan::kSampleRate);

    const auto& progressions = progressionsFor(recipe.mode);
    size_t verse = static_cast<size_t>(rng.range(0, static_cast<int>(progressions.size()) - 1));
    // An offset of at least 1 and below the table size makes the chorus differ from the verse:
    // with 4 progressions, verse 3 and offset 2 give 1. The bridge differs from the chorus in the
    // same way but may match the verse. The table needs at least two entries.
    size_t chorus = (verse + static_cast<size_t>(rng.range(1, static_cast<int>(progressions.size()) - 1))) % progressions.size();
    size_t bridge = (chorus + static_cast<size_t>(rng.range(1, static_cast<int>(progressions.size()) - 1))) % progressions.size();
    plan.verseChords = chordsOf(progressions[verse], kit.sevenths);
    plan.chorusChords = chordsOf(progressions[chorus], kit.sevenths);
    plan.bridgeChords = chordsOf(progressions[bridge], kit.sevenths);
    return plan;
}

}  // namespace zantiro::songs

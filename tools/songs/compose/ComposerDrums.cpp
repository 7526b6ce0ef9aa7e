// Drum parts: patterns by section intensity, fills at phrase ends, build-ups before choruses.
#include <algorithm>

#include "songs/compose/Composer.h"

namespace zantiro::songs {

// Halves use integer division, so in a 5-bar section bars 0 and 1 form the first half.
Composer::Level Composer::drumLevel(const Bar& b) const {
    const Section& s = *b.section;
    bool firstHalf = b.inSection < s.bars / 2;
    switch (s.kind) {
        case SectionKind::Intro:
            if (kit_.drumIntro) return Level::Low;
            if (kit_.introKick) return firstHalf ? Level::Sparse : Level::Low;
            return Level::Sparse;
        case SectionKind::Verse:
        case SectionKind::Bridge: return Level::Low;
        case SectionKind::Chorus: return Level::High;
        case SectionKind::Build: return Level::Off;
        // With 4-bar phrases, an 8-bar breakdown is silent for bars 0 to 3 and sparse afterwards,
        // while a 4-bar one is sparse throughout.
        case SectionKind::Breakdown: return firstHalf && s.bars > plan_.phraseBars() ? Level::Off : Level::Sparse;
        case SectionKind::Outro: return firstHalf || kit_.drumIntro ? Level::Low : Level::Sparse;
    }
    return Level::Low;
}

// Handles the special bars first: the song's last bar is a single kick and crash, and build
// sections go to buildUp. In the others the fill comes before the patterns, because its length
// decides where they must stop.
void Composer::drums(const Bar& b) {
    const Section& s = *b.section;
    if (b.songEnd) {
        hit(Track::Kick, b.beat, 1.0f);
        hit(Track::Crash, b.beat, 0.9f);
        return;
    }
    if (s.kind == SectionKind::Build) {
        buildUp(b);
        return;
    }
    Level level = drumLevel(b);
    if (level == Level::Off) {
        // A breakdown that falls straight into a chorus still announces it.
        if (s.kind == SectionKind::Breakdown && b.sectionEnd && b.nextSection && b.nextSection->kind == SectionKind::Chorus) {
            for (int i = 8; i < 16; ++i) hit(Track::Snare, b.beat + i * 0.25, 0.3f + 0.6f * (i - 8) / 8.0f);
        }
        return;
    }
    float gain = level == Level::Sparse ? 0.75f : level == Level::Low ? 0.9f : 1.0f;
    int fillSteps = 0;
    if (level != Level::Sparse && b.phraseEnd) {
        // A section's last bar gets a fill without a random draw; other phrase ends leave it to
        // chance.
        bool wanted = b.sectionEnd || rng_.chance(0.45);
        if (wanted) fillSteps = fill(b, gain);
    }
    // Moves snare and hats to another pattern with each phrase and each return of the section.
    // Kick, clap and shaker pass 0 instead and keep one pattern per level.
    int variant = b.phrase + s.occurrence;
    // After a two-beat fill, which returns 8, the patterns stop at step 7 and leave the rest of
    // the bar to the fill.
    int steps = 16 - fillSteps;

    auto play = [&](Track t, const std::string& p, float g) {
        // The size check lets a pattern be shorter than a bar, or empty for a part that rests.
        for (int i = 0; i < steps && i < static_cast<int>(p.size()); ++i) {
            float v = stepVelocity(p[static_cast<size_t>(i)]);
            if (v > 0) hit(t, b.beat + i * 0.25, v * g);
        }
    };
    if (level == Level::Sparse) {
        // Hats keep time; the kick comes in with the intro's second half (at once in club styles)
        // and stays out of breakdowns.
        bool firstHalf = b.inSection < s.bars / 2;
        if (s.kind == SectionKind::Intro && kit_.introKick) play(Track::Kick, pattern(kit_.kick, Level::Low, 0, 1), gain);
        else if (s.kind == SectionKind::Intro && !firstHalf) hit(Track::Kick, b.beat, 0.8f * gain);
        else if (s.kind == SectionKind::Outro) hit(Track::Kick, b.beat, 0.8f * gain);
        play(Track::HatClosed, pattern(kit_.hatClosed, Level::Low, 0, 4), (s.kind == SectionKind::Breakdown ? 0.6f : 0.8f) * gain);
        return;
    }
    play(Track::Kick, pattern(kit_.kick, level, 0, 1), gain);
    play(Track::Snare, pattern(kit_.snare, level, variant, 2), gain);
    play(Track::Clap, pattern(kit_.clap, level, 0, 3), gain);
    // The random factor is drawn once per call, so all closed hats of the bar get louder or softer
    // together, on top of the variation in hit.
    play(Track::HatClosed, pattern(kit_.hatClosed, level, variant, 4), gain * (0.9f + 0.1f * rng_.bipolar()));
    play(Track::HatOpen, pattern(kit_.hatOpen, level, variant, 5), gain);
    play(Track::Shaker, pattern(kit_.shaker, level, 0, 6), gain);

    bool sectionStart = b.inSection == 0;
    // The index test must come before the look back, as the first section has no predecessor.
    bool afterLift = sectionStart && b.sectionIndex > 0 &&
                     (plan_.sections[b.sectionIndex - 1].kind == SectionKind::Build ||
                      plan_.sections[b.sectionIndex - 1].kind == SectionKind::Breakdown);
    bool phraseStart = b.inSection % plan_.phraseBars() == 0;
    if ((sectionStart && (level == Level::High || afterLift || kit_.drumIntro)) ||
        (level == Level::High && phraseStart && rng_.chance(0.5))) {
        hit(Track::Crash, b.beat, 0.85f);
    }
}

// Plays in the last one or two beats of the bar. Two beats give 8 steps starting at beat 2, one
// beat gives 4 steps starting at beat 3.
int Composer::fill(const Bar& b, float gain) {
    bool halfTime = plan_.recipe.style == Style::HalfTime;
    int kind = halfTime ? 3 : rng_.range(0, 2);
    int beats = rng_.chance(b.sectionEnd ? 0.5 : 0.25) ? 2 : 1;
    int steps = beats * 4;
    double first = b.beat + (16 - steps) * 0.25;
    static const float toms[] = {52, 52, 47, 47, 43, 43, 40, 40};
    switch (kind) {
        case 0:
            for (int i = 0; i < steps; ++i) hit(Track::Snare, first + i * 0.25, gain * (0.45f + 0.55f * i / steps));
            break;
        case 1:
            // The toms descend and are aligned to their end: a one-beat fill uses the last four
            // entries, 43 43 40 40, and a two-beat fill starts at 52.
            for (int i = 0; i < steps; ++i) hit(Track::Tom, first + i * 0.25, gain * 0.85f, toms[8 - steps + i]);
            break;
        case 2:
            for (int i = 0; i < steps; ++i) {
                if (i % 2 == 0) hit(Track::Snare, first + i * 0.25, gain * (0.6f + 0.3f * i / steps));
                else hit(Track::Tom, first + i * 0.25, gain * 0.75f, toms[8 - steps + i]);
            }
            break;
        default: {
            // A hat roll in triplets over a kick (and a snare when it lasts two beats).
            int n = beats * 6;
            // Six hits per beat, so they lie a sixth of a beat apart whether the roll lasts one
            // beat or two.
            for (int i = 0; i < n; ++i) hit(Track::HatClosed, first + i * (beats / static_cast<double>(n)), gain * (0.4f + 0.5f * i / n));
            if (beats == 2) hit(Track::Snare, first, gain);
            break;
        }
    }
    // The kick pattern has been cut off by the fill, so this gives its first beat a low hit.
    hit(Track::Kick, first, gain * 0.9f);
    return steps;
}

// progress is the share of the section already played when the bar begins, so it starts at 0 and
// stays below 1.
void Composer::buildUp(const Bar& b) {
    const Section& s = *b.section;
    double progress = static_cast<double>(b.inSection) / s.bars;
    bool lastBar = b.sectionEnd;
    // One riser note covers the whole section: 32 beats for 8 bars.
    if (b.inSection == 0) note(Track::Riser, b.beat, s.bars * 4.0, 60, 0.9f, 0.5f);
    if (!lastBar) {
        if (kit_.introKick) {
            for (int i = 0; i < 4; ++i) hit(Track::Kick, b.beat + i, 0.85f);
        } else {
            hit(Track::Kick, b.beat, 0.85f);
            hit(Track::Kick, b.beat + 2, 0.75f);
        }
    }
    // A snare roll that tightens and swells into the drop.
    double division = progress < 0.5 ? 1.0 : progress < 0.75 ? 0.5 : 0.25;
    if (s.bars <= 2) division = b.inSection == 0 ? 0.5 : 0.25;
    for (double t = 0; t < 4.0 - 1e-9; t += division) {
        double d = division;
        // The final two beats double to eight hits per beat, but not at 140 bpm or faster, where
        // the grid stays as it is.
        if (lastBar && t >= 2.0 && plan_.tempo.bpmAtBar(b.bar) < 140) d = 0.125;
        for (double u = t; u < t + division - 1e-9; u += d) {
            // Grows with the position in the whole section, not in the bar: 0.28 at the first hit,
            // nearing 0.93 at the end.
            float v = static_cast<float>(0.28 + 0.65 * ((b.inSection + u / 4.0) / s.bars));
            hit(Track::Snare, b.beat + u, v);
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (i % 2 == 1) hit(Track::HatClosed, b.beat + i * 0.5, static_cast<float>(0.4 + 0.4 * progress));
    }
}

// Cuts each open hat at the next closed one, as on a real hi-hat. An open hat at 1.00 s with a
// closed one at 1.25 s lasts 0.25 s; with none in reach it lasts 0.6 s.
void Composer::chokeOpenHats() {
    auto& open = score_[Track::HatOpen];
    // A copy, so sorting it for the binary search leaves the track itself alone.
    auto closed = score_[Track::HatClosed];
    std::sort(closed.begin(), closed.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    for (auto& o : open) {
        double limit = 0.6;
        // The 10 ms margin ignores a closed hat on the same step, which jitter can place slightly
        // after the open one.
        auto next = std::upper_bound(closed.begin(), closed.end(), o.start + 0.01, [](double t, const NoteEvent& e) { return t < e.start; });
        if (next != closed.end()) limit = std::min(limit, next->start - o.start);
        o.duration = std::max(0.02, limit);
    }
}

}  // namespace zantiro::songs

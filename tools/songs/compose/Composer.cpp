/*
 * Builds a Score from a SongPlan, section by section and bar by bar. The constructor prepares the
 * material that recurs through the song: the arpeggio shape, the pattern seed and three melodies.
 * run then calls the parts in a fixed order; they draw from the shared rng_, so reordering calls
 * or adding a draw changes the notes that follow. note turns beats into seconds and files the
 * event under its track. Choking and sorting come last, because they need the complete tracks.
 */
#include "songs/compose/Composer.h"

#include <algorithm>
#include <cmath>

namespace zantiro::songs {

// The enum value is the index, so this list must keep the order of Track and gain an entry with
// each new track.
const char* trackName(Track track) {
    static const char* names[] = {"kick", "snare", "clap", "hat-closed", "hat-open", "crash", "tom", "shaker",
                                  "riser", "bass", "pad", "keys", "arp", "lead", "harmony"};
    return names[static_cast<int>(track)];
}

Score Composer::compose(const SongPlan& plan) {
    Composer c(plan);
    c.run();
    // A returned member is not moved implicitly; std::move spares a copy of the score.
    return std::move(c.score_);
}

// Members are initialised in the order of their declaration, so rng_ must stay declared before
// patternSeed_, which draws from it.
Composer::Composer(const SongPlan& plan)
    : plan_(plan), kit_(StyleKit::of(plan.recipe.style)), rng_(Rng(plan.recipe.seed).fork(0x4E4F544553)), patternSeed_(rng_.next()) {
    if (plan.recipe.style == Style::LoFi) jitterSeconds_ = 0.007;
    arpShape_ = rng_.range(0, 3);
    Rng melodyRng = rng_.fork(0x4D454C);
    int density = kit_.leadDensity;
    chorus_ = makeMelody(melodyRng, density, 74, -5, 6);
    // One step less dense than the chorus, but not below 0, and centred seven semitones lower (67
    // against 74).
    verse_ = makeMelody(melodyRng, std::max(0, density - 1), 67, -4, 5);
    bridge_ = makeMelody(melodyRng, density, 71, -4, 5);
}

void Composer::run() {
    for (size_t s = 0; s < plan_.sections.size(); ++s) {
        for (int i = 0; i < plan_.sections[s].bars; ++i) {
            Bar b = barAt(s, i);
            drums(b);
            bass(b);
            keys(b);
            pads(b);
            arpeggio(b);
        }
        melody(s);
    }
    // Waits for the last bar, since an open hat can be cut short by a closed hat in the following
    // bar.
    chokeOpenHats();
    for (auto& track : score_.tracks) {
        std::stable_sort(track.begin(), track.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    }
}

// A unit is the span of one chord. An 8-bar outro with two bars per chord has units 0 to 3, and
// unit 3 is the tonic whatever the progression says. Elsewhere the progression repeats: unit 5 of
// four chords takes chord 1.
Chord Composer::chordAt(size_t sectionIndex, int unit) const {
    const Section& s = plan_.sections[sectionIndex];
    const auto& chords = plan_.chordsFor(s.kind);
    int units = s.bars / plan_.barsPerChord;
    if (s.kind == SectionKind::Outro && unit == units - 1) {
        Chord tonic;
        tonic.seventh = kit_.sevenths;
        return tonic;
    }
    return chords[static_cast<size_t>(unit % static_cast<int>(chords.size()))];
}

Composer::Bar Composer::barAt(size_t sectionIndex, int inSection) const {
    Bar b;
    b.sectionIndex = sectionIndex;
    b.section = &plan_.sections[sectionIndex];
    b.nextSection = sectionIndex + 1 < plan_.sections.size() ? &plan_.sections[sectionIndex + 1] : nullptr;
    b.inSection = inSection;
    b.bar = b.section->startBar + inSection;
    b.beat = b.bar * static_cast<double>(TempoMap::kBeatsPerBar);
    b.phrase = inSection / plan_.phraseBars();
    int unit = inSection / plan_.barsPerChord;
    b.chord = chordAt(sectionIndex, unit);
    b.unitStart = inSection % plan_.barsPerChord == 0;
    b.unitEnd = (inSection + 1) % plan_.barsPerChord == 0;
    b.phraseEnd = (inSection + 1) % plan_.phraseBars() == 0;
    b.sectionEnd = inSection + 1 == b.section->bars;
    b.songEnd = b.bar + 1 == plan_.totalBars;
    if (!b.sectionEnd) {
        // This is the chord of the next bar: with two bars per chord, bar 0 sees its own chord
        // again and bar 1 sees the following one. After the song's last bar it keeps the default,
        // degree 0.
        b.nextChord = chordAt(sectionIndex, (inSection + 1) / plan_.barsPerChord);
    } else if (b.nextSection) {
        b.nextChord = chordAt(sectionIndex + 1, 0);
    }
    return b;
}

void Composer::note(Track t, double beat, double beats, float pitch, float velocity, float brightness) {
    NoteEvent e;
    double start = plan_.tempo.seconds(beat);
    // Both ends go through the tempo map, so a note that spans a tempo change gets its true
    // length. Jitter shifts the start without altering that length, and kicks stay exactly on the
    // grid.
    double end = plan_.tempo.seconds(beat + beats);
    double jitter = t == Track::Kick ? 0.0 : jitterSeconds_ * rng_.bipolar();
    e.start = std::max(0.0, start + jitter);
    e.duration = std::max(0.01, end - start);
    e.pitch = pitch;
    e.velocity = std::clamp(velocity, 0.0f, 1.0f);
    e.brightness = std::clamp(brightness, 0.0f, 1.0f);
    score_[t].push_back(e);
}

void Composer::hit(Track t, double beat, float velocity, float pitch) {
    note(t, beat, 0.25, pitch, velocity * (0.94f + 0.06f * rng_.bipolar()), 0.5f);
}

float Composer::stepVelocity(char c) {
    switch (c) {
        case 'X': return 1.0f;
        case 'x': return 0.8f;
        case 'o': return 0.6f;
        case 'g': return 0.32f;
        default: return 0.0f;
    }
}

// Sparse shares the low list with Low. The seed and salt fix a starting index for the whole song,
// and variant steps on from it: base 5 with three patterns gives index 2, and variant 1 wraps to
// 0. An empty string means the part rests.
const std::string& Composer::pattern(const PatternSet& set, Level level, int variant, int salt) const {
    static const std::string none;
    const auto& list = level == Level::High ? set.high : set.low;
    if (list.empty() || level == Level::Off) return none;
    uint64_t base = (patternSeed_ >> (salt % 48)) & 0xFF;
    return list[static_cast<size_t>((base + static_cast<uint64_t>(variant)) % list.size())];
}

}  // namespace zantiro::songs

// The lead: per section kind one melody of four motifs (A, A', and two cadences). A phrase plays
// A A' A B (or A A' A C on alternate phrases) over its four chords; strong notes land on chord
// tones, so the same motif bends to each chord and repeats are recognisable but not identical.
#include <algorithm>
#include <cstdlib>

#include "songs/compose/Composer.h"

namespace zantiro::songs {

namespace {

// 16 cells per chord: 'x' onset, '-' hold, '.' rest.
const std::vector<std::string> kRhythms[] = {
    {"x-------x---x---", "x-----x-x-------", "x---x---x-------", "..x-x---x-------", "x--x--x-x-------", "x-------x-x-----"},
    {"x-x-x---x-x-x---", "x--x--x-x---x---", "x-x-x-x-x-------", "..x-x-x-x---x-x-", "x---x-x-x--x----", "x-xx-x--x-------",
     "x--x--x---x-x---"},
    {"xxx-x-x-xx-x-x--", "x-xxx-x-x-xxx---", "xx-x-xx-x-x-xx--", "x-x-xx-xx-x-x-x-", "x-x-x-x-xx-x-x--"},
};
// Each cadence ends on an onset held for at least 8 cells, so its closing note always counts as
// strong in playPhrase. The strings need 16 characters, because makeMotif reads cells 0 to 15
// unchecked.
const std::vector<std::string> kCadences{"x---x---x-------", "x-x-x-----------", "x-------x-------", "x-x---x---------", "x--x--x---------"};

// Stays in 0..6 for negative degrees, where % alone would not: -1 becomes 6.
int mod7(int d) { return ((d % 7) + 7) % 7; }

// Distance decides first and direction only breaks ties: with chord tones at 2 and 4, degree 3
// goes to 4 when direction is zero or more, otherwise to 2. With no tone within three steps the
// degree comes back unchanged.
int snapToChord(const Chord& chord, int degree, int direction) {
    if (chord.hasTone(degree)) return degree;
    int first = direction >= 0 ? 1 : -1;
    for (int distance = 1; distance <= 3; ++distance) {
        if (chord.hasTone(degree + first * distance)) return degree + first * distance;
        if (chord.hasTone(degree - first * distance)) return degree - first * distance;
    }
    return degree;
}

// Offsets -3 to 3 cover all seven residues, so the loop always finds a root. With a root of 4,
// degree 6 falls to 4 and degree 1 rises to 4.
int snapToRoot(const Chord& chord, int degree) {
    for (int distance = 0; distance <= 3; ++distance) {
        if (mod7(degree - distance - chord.degree) == 0) return degree - distance;
        if (mod7(degree + distance - chord.degree) == 0) return degree + distance;
    }
    return degree;
}

}  // namespace

Composer::Motif Composer::makeMotif(Rng& rng, int density, bool cadence) const {
    // Both tables are lvalues of one type, so pick returns a reference into a table that outlives
    // this call, not into a temporary. A cadence ignores density.
    const std::string& rhythm = rng.pick(cadence ? kCadences : kRhythms[std::clamp(density, 0, 2)]);
    Motif m;
    for (int i = 0; i < 16; ++i) {
        if (rhythm[static_cast<size_t>(i)] != 'x') continue;
        MotifNote n;
        n.cell = i;
        while (i + n.length < 16 && rhythm[static_cast<size_t>(i + n.length)] == '-') ++n.length;
        m.notes.push_back(n);
    }
    static const std::vector<int> firstSteps{0, 2, -1, 4, 1, -3};
    // Repeated entries act as weights: 1 has four chances in ten, 2 has three, and 0, 3 and 4 have
    // one each.
    static const std::vector<int> sizes{1, 1, 1, 1, 2, 2, 2, 0, 3, 4};
    int shape = rng.range(0, 3);  // rise, fall, arch, valley
    int count = static_cast<int>(m.notes.size());
    for (int i = 0; i < count; ++i) {
        auto& n = m.notes[static_cast<size_t>(i)];
        if (i == 0) {
            n.step = rng.pick(firstSteps);
            continue;
        }
        // With five notes, notes 1 and 2 belong to the first part and 3 and 4 to the second.
        bool firstPart = i < (count + 1) / 2;
        int direction = shape == 0 ? 1 : shape == 1 ? -1 : shape == 2 ? (firstPart ? 1 : -1) : (firstPart ? -1 : 1);
        if (rng.chance(0.25)) direction = -direction;
        n.step = direction * rng.pick(sizes);
    }
    return m;
}

Composer::Melody Composer::makeMelody(Rng& rng, int density, int centreMidi, int low, int high) const {
    Melody m;
    // Octave 4 is also what playPhrase passes to chord.pitch, so the anchor and the played degrees
    // share one origin.
    int anchor = plan_.scale.degreeNear(centreMidi, 4);
    // Start from a tone of the tonic chord, so phrases open on solid ground.
    while (mod7(anchor) != 0 && mod7(anchor) != 2 && mod7(anchor) != 4) --anchor;
    m.anchor = anchor;
    m.low = low;
    m.high = high;
    Motif a = makeMotif(rng, density, false);
    Motif varied = a;
    // A' keeps A's rhythm and start and answers with a new ending.
    for (size_t i = varied.notes.size() > 2 ? varied.notes.size() - 2 : 1; i < varied.notes.size(); ++i) {
        varied.notes[i].step = rng.range(-3, 3);
    }
    // playPhrase picks motifs by position, so this order must match its form table, with the
    // alternate cadence at index 3.
    m.motifs = {a, varied, makeMotif(rng, density, true), makeMotif(rng, density, true)};
    return m;
}

void Composer::playPhrase(const Melody& m, size_t sectionIndex, int firstBar, int units, int lift, bool alternate, bool resolve,
                          float velocity, float brightness, bool harmony) {
    const Section& s = plan_.sections[sectionIndex];
    static const int form[] = {0, 1, 0, 2};
    // A motif always fills its chord: a cell is a quarter beat at one bar per chord and half a
    // beat at two.
    double cellBeats = plan_.barsPerChord * 4.0 / 16.0;
    double legato = plan_.recipe.style == Style::Chip ? 0.7 : plan_.recipe.style == Style::Funk ? 0.78 : 0.92;
    int lowest = m.anchor + lift + m.low;
    int highest = m.anchor + lift + m.high;
    for (int u = 0; u < units; ++u) {
        int which = u == 3 && alternate ? 3 : form[u];
        const Motif& motif = m.motifs[static_cast<size_t>(which)];
        // firstBar counts from the section start and must be a multiple of barsPerChord for this
        // division to land on the right chord.
        int unit = firstBar / plan_.barsPerChord + u;
        Chord chord = chordAt(sectionIndex, unit);
        double unitBeat = (s.startBar + firstBar + u * plan_.barsPerChord) * 4.0;
        // Each unit starts again from the anchor, so movement over one chord does not carry into
        // the next.
        int degree = m.anchor + lift;
        for (size_t i = 0; i < motif.notes.size(); ++i) {
            const MotifNote& n = motif.notes[i];
            degree += n.step;
            // Overshoot is mirrored back into the range: with highest at 9, degree 11 becomes 7.
            if (degree > highest) degree = highest - (degree - highest);
            if (degree < lowest) degree = lowest + (lowest - degree);
            bool strong = n.cell % 4 == 0 || n.length >= 4;
            bool last = u == units - 1 && i + 1 == motif.notes.size();
            // The snapped degree replaces the running one, so the next step counts from the note
            // actually played.
            if (strong || last) degree = snapToChord(chord, degree, n.step);
            if (last && resolve) degree = snapToRoot(chord, degree);
            float pitch = static_cast<float>(chord.pitch(plan_.scale, degree, 4));
            double beats = n.length * cellBeats * legato;
            float v = velocity * (strong ? 1.0f : 0.86f) * (1.0f + 0.05f * rng_.bipolar());
            double beat = unitBeat + n.cell * cellBeats;
            note(Track::Lead, beat, beats, pitch, v, brightness);
            if (harmony) note(Track::Harmony, beat, beats, static_cast<float>(chord.pitch(plan_.scale, degree - 2, 4)), v * 0.8f, brightness);
        }
    }
}

void Composer::melody(size_t sectionIndex) {
    const Section& s = plan_.sections[sectionIndex];
    const Melody* m = nullptr;
    float velocity = 0.8f;
    float brightness = 0.5f;
    bool harmony = false;
    int phrases = s.bars / plan_.phraseBars();
    switch (s.kind) {
        case SectionKind::Verse:
            if (!kit_.verseLead) return;
            m = &verse_;
            velocity = 0.75f;
            brightness = 0.45f;
            break;
        case SectionKind::Chorus:
            m = &chorus_;
            velocity = 0.9f;
            brightness = 0.75f;
            // Only a final chorus that has an earlier one gets the harmony; a single chorus stays
            // without it.
            harmony = s.last && s.occurrence > 0;
            break;
        case SectionKind::Bridge:
            m = kit_.verseLead ? &bridge_ : &chorus_;
            velocity = 0.72f;
            brightness = 0.5f;
            break;
        case SectionKind::Breakdown:
            // The chorus tune, softly, swelling a little towards the end.
            m = &chorus_;
            velocity = 0.55f;
            brightness = 0.25f;
            break;
        // Intro, Build and Outro have no lead.
        default: return;
    }
    for (int p = 0; p < phrases; ++p) {
        float swell = s.kind == SectionKind::Breakdown && p == phrases - 1 && p > 0 ? 0.12f : 0.0f;
        // Long sections lift the tune by a third in their third phrase, then bring it home.
        int lift = p % 4 == 2 ? 2 : 0;
        // Odd phrases take the alternate cadence, and only the section's final phrase is made to
        // end on its chord's root.
        playPhrase(*m, sectionIndex, p * plan_.phraseBars(), 4, lift, p % 2 == 1, p == phrases - 1, velocity + swell, brightness + swell,
                   harmony);
    }
}

}  // namespace zantiro::songs

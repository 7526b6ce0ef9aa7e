// Bass lines, chord parts (pads, keys) and arpeggios, all following the plan's chords.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "songs/compose/Composer.h"

namespace zantiro::songs {

namespace {

// Moves a pitch by octaves into low to low + 11. With low at 30, 28 becomes 40 and 43 becomes 31.
int wrapInto(int pitch, int low) {
    while (pitch < low) pitch += 12;
    while (pitch >= low + 12) pitch -= 12;
    return pitch;
}

// Lowest MIDI pitch for a bass root, by style; wrapInto then keeps roots within the octave that
// starts there.
int bassFloor(Style style) {
    switch (style) {
        case Style::HalfTime: return 30;
        case Style::DrumAndBass: return 31;
        case Style::LoFi:
        case Style::Reggae: return 33;
        default: return 35;
    }
}

}  // namespace

// The section chooses between silence, one held root per chord and a pattern from the kit. Pattern
// letters stand for chord tones, so one pattern serves any chord.
void Composer::bass(const Bar& b) {
    const Section& s = *b.section;
    const Scale& scale = plan_.scale;
    bool firstHalf = b.inSection < s.bars / 2;
    enum { None, Hold, Low, High } mode = Low;
    switch (s.kind) {
        case SectionKind::Intro: mode = kit_.drumIntro ? Low : firstHalf ? None : Hold; break;
        case SectionKind::Verse:
        case SectionKind::Bridge: mode = Low; break;
        case SectionKind::Chorus: mode = High; break;
        case SectionKind::Build: mode = Hold; break;
        case SectionKind::Breakdown: mode = firstHalf && s.bars > plan_.phraseBars() ? None : Hold; break;
        case SectionKind::Outro: mode = firstHalf ? Low : Hold; break;
    }
    if (mode == None) return;

    int floor = bassFloor(plan_.recipe.style);
    int root = wrapInto(b.chord.pitch(scale, b.chord.degree, 2), floor);
    float velocity = s.kind == SectionKind::Chorus ? 0.9f : 0.8f;
    float brightness = s.kind == SectionKind::Chorus ? 0.7f : 0.5f;
    if (b.songEnd) {
        note(Track::Bass, b.beat, 4.0, root, 0.85f, 0.4f);
        return;
    }
    if (mode == Hold) {
        // The note struck at the start of the unit is long enough for all its bars, so the later
        // bars add nothing.
        if (!b.unitStart) return;
        double beats = plan_.barsPerChord * 4.0;
        if (s.kind == SectionKind::Build && b.sectionEnd) beats = 3.0;  // leave the drop a breath
        note(Track::Bass, b.beat, beats * 0.97, root, 0.75f, 0.35f);
        return;
    }

    std::string p = pattern(kit_.bass, mode == High ? Level::High : Level::Low, b.phrase + s.occurrence, 7);
    // The loop and the replacement below index up to step 15, so a shorter or empty pattern means
    // no bass.
    if (p.size() < 16) return;
    // Within a section, some phrases end by walking to the next chord: the last beat becomes the
    // fifth, then the approach note, two steps each. p is a copy, so the kit's pattern is
    // unchanged.
    if (b.phraseEnd && !b.sectionEnd && rng_.chance(0.4)) p.replace(12, 4, "5-A-");

    // Placed above the root by at most an octave; the third below follows the same rule.
    int fifth = b.chord.pitch(scale, b.chord.degree + 4, 2);
    while (fifth <= root) fifth += 12;
    while (fifth > root + 12) fifth -= 12;
    int third = b.chord.pitch(scale, b.chord.degree + 2, 2);
    while (third <= root) third += 12;
    while (third > root + 12) third -= 12;
    int nextRoot = wrapInto(b.nextChord.pitch(scale, b.nextChord.degree, 2), floor);
    // If the bass root stays the same into the next bar, there is nothing to approach and the
    // fifth stands in.
    int approach = fifth;
    if (b.unitEnd && nextRoot != root) {
        // Comes from the scale degree just below the next root when the bass rises and from the
        // one above when it falls. The loops then bring it within seven semitones of that root.
        int towards = nextRoot > root ? b.nextChord.degree - 1 : b.nextChord.degree + 1;
        approach = b.nextChord.pitch(scale, towards, 2);
        while (approach < nextRoot - 7) approach += 12;
        while (approach > nextRoot + 7) approach -= 12;
    }

    for (int i = 0; i < 16; ++i) {
        char c = p[static_cast<size_t>(i)];
        int pitch;
        switch (c) {
            case 'R': pitch = root; break;
            case 'O': pitch = root + 12; break;
            case '5': pitch = fifth; break;
            case '3': pitch = third; break;
            case 'A': pitch = approach; break;
            case 'g': pitch = root; break;
            // Rests and hold marks start no note; the marks are counted into the length of the
            // note before them.
            default: continue;
        }
        int length = 1;
        while (i + length < 16 && p[static_cast<size_t>(i + length)] == '-') ++length;
        // True when another note follows directly. R--O sounds for 0.75 * 0.95 beats, almost
        // joined, while R--. gets 0.75 * 0.8 = 0.6 and leaves a clear gap. The end of the bar
        // counts as a rest.
        bool tied = i + length < 16 && p[static_cast<size_t>(i + length)] != '.';
        double beats = c == 'g' ? 0.12 : length * 0.25 * (tied ? 0.95 : 0.8);
        float v = c == 'g' ? 0.35f : velocity * (i % 4 == 0 ? 1.0f : 0.88f);
        note(Track::Bass, b.beat + i * 0.25, beats, static_cast<float>(pitch), v, brightness);
    }
}

// Tries each inversion as a close stack rising from a start in the octave above low, and drops
// those that pass high. The winner moves least from the previous voicing, which makes chords flow
// smoothly. It is stored in previous, so calls must follow the order of the song.
std::vector<int> Composer::voicing(const Chord& chord, int low, int high, std::vector<int>& previous) const {
    std::vector<int> classes;
    for (int d : chord.toneDegrees()) classes.push_back(((chord.pitch(plan_.scale, d, 4) % 12) + 12) % 12);
    // Brings triads to four notes like seventh chords, so that voicings of either kind can be
    // compared note by note.
    if (!chord.seventh) classes.push_back(classes.front());  // doubled root on top

    std::vector<int> best;
    double bestScore = 1e9;
    size_t n = classes.size();
    for (size_t inversion = 0; inversion < n; ++inversion) {
        for (int start = low; start < low + 12; ++start) {
            if (start % 12 != classes[inversion]) continue;
            std::vector<int> v{start};
            for (size_t k = 1; k < n; ++k) {
                int pc = classes[(inversion + k) % n];
                int p = v.back() + 1;
                while (p % 12 != pc) ++p;
                v.push_back(p);
            }
            if (v.back() > high) continue;
            double score = 0;
            if (previous.size() == v.size()) {
                // From 55 60 63 67 to 56 60 63 68 the score is 1 + 0 + 0 + 1 = 2.
                for (size_t k = 0; k < n; ++k) score += std::abs(v[k] - previous[k]);
            } else {
                double mean = 0;
                for (int p : v) mean += p;
                // Without a voicing to lead from, the stack whose mean lies nearest the middle of
                // the range wins.
                score = std::abs(mean / n - (low + high) / 2.0);
            }
            if (score < bestScore) {
                bestScore = score;
                best = v;
            }
        }
    }
    if (best.empty()) {
        // Nothing fitted below high, so each tone goes into the octave above low. Class 2 with low
        // 55 gives 55 + 7 = 62.
        for (int pc : classes) best.push_back(low + ((pc - low) % 12 + 12) % 12);
        std::sort(best.begin(), best.end());
    }
    previous = best;
    return best;
}

// An empty low list means the style has no keys, even in choruses. Intros stay silent if pads
// carry them, and held sections strike once per chord.
void Composer::keys(const Bar& b) {
    if (kit_.keys.low.empty()) return;
    const Section& s = *b.section;
    bool firstHalf = b.inSection < s.bars / 2;
    Level level = Level::Low;
    bool hold = false;
    switch (s.kind) {
        case SectionKind::Intro: level = kit_.pads && !kit_.drumIntro ? Level::Off : Level::Low; break;
        case SectionKind::Chorus: level = Level::High; break;
        case SectionKind::Breakdown: hold = true; break;
        case SectionKind::Outro: hold = !firstHalf; break;
        default: break;
    }
    if (level == Level::Off) return;

    std::vector<int> chord;
    if (kit_.powerChords) {
        // Root, fifth and octave with no third; the root lies between 45 and 56.
        int root = wrapInto(b.chord.pitch(plan_.scale, b.chord.degree, 3), 45);
        int fifth = b.chord.pitch(plan_.scale, b.chord.degree + 4, 3);
        while (fifth <= root) fifth += 12;
        while (fifth > root + 12) fifth -= 12;
        chord = {root, fifth, root + 12};
    } else {
        // Keys and pads remember their last voicing separately, as they move in different ranges.
        chord = voicing(b.chord, 55, 77, keysVoicing_);
    }
    float brightness = s.kind == SectionKind::Chorus ? 0.7f : 0.45f;
    auto strike = [&](double beat, double beats, float velocity) {
        for (int p : chord) note(Track::Keys, beat, beats, static_cast<float>(p), velocity, brightness);
    };
    if (b.songEnd) {
        strike(b.beat, 4.0, 0.75f);
        return;
    }
    if (hold) {
        if (b.unitStart) strike(b.beat, plan_.barsPerChord * 4.0 * 0.98, 0.55f);
        return;
    }
    const std::string& p = pattern(kit_.keys, level, b.phrase + s.occurrence, 8);
    for (int i = 0; i < static_cast<int>(p.size()); ++i) {
        if (p[static_cast<size_t>(i)] != 'x') continue;
        int length = 1;
        while (i + length < 16 && p[static_cast<size_t>(i + length)] == '-') ++length;
        // A lone x is a short stab of 0.2 beats, while x--- rings for 0.95 of a beat.
        double beats = length == 1 ? 0.2 : length * 0.25 * 0.95;
        strike(b.beat + i * 0.25, beats, (i % 4 == 0 ? 0.75f : 0.65f) * (level == Level::High ? 1.0f : 0.9f));
    }
}

// Sounds once per chord and holds it for the whole unit, so brightness is set per chord and
// changes in steps. In an 8-bar build, a chord that starts at bar 4 gets 0.3 + 0.65 * 0.5 = 0.625.
void Composer::pads(const Bar& b) {
    if (!kit_.pads || !b.unitStart) return;
    const Section& s = *b.section;
    double progress = static_cast<double>(b.inSection) / s.bars;
    float brightness = 0.4f;
    float velocity = 0.7f;
    switch (s.kind) {
        case SectionKind::Intro: brightness = static_cast<float>(0.15 + 0.3 * progress); break;
        case SectionKind::Verse: brightness = 0.4f; break;
        case SectionKind::Build: brightness = static_cast<float>(0.3 + 0.65 * progress); break;
        case SectionKind::Chorus: brightness = 0.8f; velocity = 0.78f; break;
        case SectionKind::Breakdown: brightness = 0.45f; break;
        case SectionKind::Bridge: brightness = 0.5f; break;
        case SectionKind::Outro: brightness = static_cast<float>(0.45 - 0.25 * progress); break;
    }
    // If the final bar starts a unit, its chord is limited to that bar and does not run past the
    // end of the song.
    double beats = b.songEnd ? 4.0 : plan_.barsPerChord * 4.0;
    for (int p : voicing(b.chord, 52, 72, padVoicing_)) note(Track::Pad, b.beat, beats, static_cast<float>(p), velocity, brightness);
}

void Composer::arpeggio(const Bar& b) {
    const Section& s = *b.section;
    bool firstHalf = b.inSection < s.bars / 2;
    bool on = false;
    switch (s.kind) {
        case SectionKind::Intro: on = kit_.arpVerse && !firstHalf; break;
        case SectionKind::Verse:
        case SectionKind::Bridge: on = kit_.arpVerse; break;
        case SectionKind::Build:
        case SectionKind::Chorus: on = kit_.arpChorus; break;
        case SectionKind::Outro: on = kit_.arpVerse && firstHalf; break;
        case SectionKind::Breakdown: on = kit_.arpVerse || kit_.arpChorus; break;
    }
    if (!on || b.songEnd) return;
    // Starts empty in each bar, so the arpeggio takes the voicing nearest the middle of its range
    // and repeats the same tones whenever a chord returns.
    std::vector<int> scratch;
    std::vector<int> tones = voicing(b.chord, 62, 76, scratch);
    size_t n = tones.size();
    // Adds the four tones again an octave higher, giving the indices 0 to 7 that the shapes use. n
    // is fixed beforehand because the vector grows in the loop.
    for (size_t k = 0; k < n; ++k) tones.push_back(tones[k] + 12);

    static const std::vector<int> shapes[] = {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 5}, {0, 1, 2, 1, 3, 2, 4, 3}};
    // The constructor draws arpShape_ with range(0, 3), so adding a shape means widening that call
    // as well.
    const auto& shape = shapes[arpShape_];
    double step = kit_.arpStepBeats;
    // Rounding gives a whole number of notes per bar: a step of 0.25 gives 16, and a step of a
    // third gives 12.
    int count = static_cast<int>(std::lround(4.0 / step));
    float brightness = s.kind == SectionKind::Chorus      ? 0.7f
                       : s.kind == SectionKind::Build     ? static_cast<float>(0.3 + 0.5 * b.inSection / s.bars)
                       : s.kind == SectionKind::Breakdown ? 0.3f
                                                          : 0.45f;
    for (int i = 0; i < count; ++i) {
        int index = shape[static_cast<size_t>(i) % shape.size()] % static_cast<int>(tones.size());
        // With a step of 0.25, notes 0, 4, 8 and 12 fall on the beat and are played louder.
        bool onBeat = std::fmod(i * step, 1.0) < 1e-9;
        note(Track::Arp, b.beat + i * step, step * 0.8, static_cast<float>(tones[static_cast<size_t>(index)]), onBeat ? 0.8f : 0.62f, brightness);
    }
}

}  // namespace zantiro::songs

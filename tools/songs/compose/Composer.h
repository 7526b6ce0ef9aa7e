// Turns a plan into notes: drums, bass, chords (pads, keys, arpeggios) and a lead melody built
// from motifs that repeat and vary. Deterministic: the same plan gives the same score.
#pragma once

#include <string>
#include <vector>

#include "songs/compose/Rng.h"
#include "songs/compose/Score.h"
#include "songs/compose/SongPlan.h"
#include "songs/compose/StyleKit.h"

namespace zantiro::songs {

class Composer {
public:
    static Score compose(const SongPlan& plan);

private:
    enum class Level { Off, Sparse, Low, High };

    struct Bar {
        size_t sectionIndex = 0;
        const Section* section = nullptr;
        const Section* nextSection = nullptr;  // null after the last section
        int bar = 0;                           // in the song
        int inSection = 0;
        int phrase = 0;                        // phrase number within the section
        Chord chord, nextChord;                // the chord of this bar and the one after its unit
        bool unitStart = false, unitEnd = false, phraseEnd = false, sectionEnd = false, songEnd = false;
        double beat = 0;                       // first beat of the bar
    };

    // A one-chord melodic cell: onsets on a 16-cell grid with scale-step moves.
    struct MotifNote {
        int cell = 0;
        int length = 1;
        int step = 0;  // degrees from the previous note (the first: from the phrase anchor)
    };
    struct Motif {
        std::vector<MotifNote> notes;
    };
    struct Melody {
        std::vector<Motif> motifs;  // A, A', B (cadence), C (second cadence)
        int anchor = 0;             // degree the motifs start from
        int low = -4, high = 5;     // range around the anchor
    };

    explicit Composer(const SongPlan& plan);
    void run();
    Bar barAt(size_t sectionIndex, int inSection) const;
    Chord chordAt(size_t sectionIndex, int unit) const;

    // ComposerDrums.cpp
    Level drumLevel(const Bar& b) const;
    void drums(const Bar& b);
    void buildUp(const Bar& b);
    int fill(const Bar& b, float gain);  // returns the steps it took over at the end of the bar
    void chokeOpenHats();

    // ComposerHarmony.cpp
    void bass(const Bar& b);
    void keys(const Bar& b);
    void pads(const Bar& b);
    void arpeggio(const Bar& b);
    std::vector<int> voicing(const Chord& chord, int low, int high, std::vector<int>& previous) const;

    // ComposerMelody.cpp
    Melody makeMelody(Rng& rng, int density, int centreMidi, int low, int high) const;
    Motif makeMotif(Rng& rng, int density, bool cadence) const;
    void melody(size_t sectionIndex);
    void playPhrase(const Melody& m, size_t sectionIndex, int firstBar, int units, int lift, bool alternate, bool resolve, float velocity,
                    float brightness, bool harmony);

    void note(Track t, double beat, double beats, float pitch, float velocity, float brightness);
    void hit(Track t, double beat, float velocity, float pitch = 60);
    static float stepVelocity(char c);
    const std::string& pattern(const PatternSet& set, Level level, int variant, int salt) const;

    const SongPlan& plan_;
    const StyleKit& kit_;
    Rng rng_;
    Score score_;
    std::vector<int> padVoicing_, keysVoicing_;
    Melody verse_, chorus_, bridge_;
    uint64_t patternSeed_;
    int arpShape_ = 0;
    double jitterSeconds_ = 0.002;
};

}  // namespace zantiro::songs

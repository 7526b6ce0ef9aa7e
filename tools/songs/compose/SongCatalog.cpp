/*
 * Holds the table of built-in songs and the text names for styles and sections. Small helpers fill
 * a recipe from positional values, then optionally add swing or a second tempo to a copy. The
 * finished list is built once and shared by all callers, and a level is looked up by its position
 * in that list.
 */
#include "songs/compose/SongCatalog.h"

#include <cstdio>
#include <stdexcept>

namespace zantiro::songs {

// Pads the level to two digits, so level 7 gives song07.mp3 and names sort in level order.
std::string SongRecipe::fileName() const {
    char name[32];
    std::snprintf(name, sizeof name, "song%02d.mp3", level);
    return name;
}

// The switch has no default, so a compiler that checks enums can report an enumerator without a
// case. The final return serves values outside the enum.
const char* styleName(Style style) {
    switch (style) {
        case Style::House: return "house";
        case Style::LoFi: return "lofi";
        case Style::DrumAndBass: return "drum-and-bass";
        case Style::SynthPop: return "synth-pop";
        case Style::Rock: return "rock";
        case Style::Funk: return "funk";
        case Style::Trance: return "trance";
        case Style::Chip: return "chiptune";
        case Style::Reggae: return "reggae";
        case Style::Breakbeat: return "breakbeat";
        case Style::HalfTime: return "half-time";
    }
    return "?";
}

const char* sectionName(SectionKind kind) {
    switch (kind) {
        case SectionKind::Intro: return "intro";
        case SectionKind::Verse: return "verse";
        case SectionKind::Build: return "build";
        case SectionKind::Chorus: return "chorus";
        case SectionKind::Breakdown: return "breakdown";
        case SectionKind::Bridge: return "bridge";
        case SectionKind::Outro: return "outro";
    }
    return "?";
}

namespace {

// Pitch classes.
constexpr int C = 0, D = 2, Eb = 3, E = 4, F = 5, Fs = 6, G = 7, A = 9, Bb = 10, B = 11;

// Swing and the tempo change keep the defaults from SongRecipe, which mean straight time and one
// tempo throughout.
SongRecipe make(int level, const char* title, Style style, int root, Mode mode, double bpm, uint64_t seed) {
    SongRecipe r;
    r.level = level;
    r.title = title;
    r.style = style;
    r.rootPitchClass = root;
    r.mode = mode;
    r.bpm = bpm;
    r.seed = seed;
    return r;
}

// Takes the recipe by value, so it can wrap a call to make and hand back the altered copy.
SongRecipe swung(SongRecipe r, double swing, double unitBeats = 0.25) {
    r.swing = swing;
    r.swingUnitBeats = unitBeats;
    return r;
}

// The occurrence is zero-based: level 7 passes 2, asking for 158 bpm from its third chorus.
SongRecipe changing(SongRecipe r, double bpm, SectionKind at, int occurrence) {
    r.changeBpm = bpm;
    r.changeAt = at;
    r.changeOccurrence = occurrence;
    return r;
}

// Entries must stay in level order without gaps, because SongCatalog::level finds a song by
// position, not by its level field.
std::vector<SongRecipe> build() {
    using M = Mode;
    using S = Style;
    using K = SectionKind;
    std::vector<SongRecipe> list{
        make(1, "Paper Lanterns", S::SynthPop, C, M::Major, 108, 0x51A7E1),
        swung(make(2, "Sunday Static", S::LoFi, F, M::Major, 88, 0x2B0D12), 0.30),
        make(3, "Neon Harbor", S::House, A, M::Minor, 122, 0x93C4F0),
        swung(make(4, "Copper Groove", S::Funk, E, M::Dorian, 104, 0x4410AB), 0.14),
        swung(make(5, "Island Relay", S::Reggae, G, M::Major, 94, 0x7F3E55), 0.18),
        make(6, "Glass Orchard", S::Trance, D, M::Minor, 138, 0x0C0FFE),
        changing(make(7, "Pixel Parade", S::Chip, E, M::Major, 150, 0x1D1E5A), 158, K::Chorus, 2),
        make(8, "Midnight Circuit", S::Breakbeat, Fs, M::Minor, 130, 0xB16B00),
        make(9, "Velvet Overdrive", S::Rock, E, M::Minor, 160, 0x5EED09),
        make(10, "Tidal Engine", S::DrumAndBass, G, M::Minor, 174, 0xD17E10),
        swung(make(11, "Amber Loop", S::LoFi, D, M::Dorian, 85, 0xA3BE11), 0.33),
        changing(make(12, "Solar Kite", S::SynthPop, Bb, M::Major, 118, 0x50CA12), 124, K::Chorus, 1),
        make(13, "Crimson Avenue", S::HalfTime, C, M::Minor, 144, 0xC13503),
        make(14, "Cloud Switchback", S::House, G, M::Mixolydian, 126, 0xC10D14),
        make(15, "Polar Lights", S::Trance, E, M::Minor, 136, 0x9014E5),
        swung(make(16, "Brass Weather", S::Funk, A, M::Mixolydian, 112, 0xB7A556), 0.10),
        make(17, "Fjord Runner", S::DrumAndBass, Eb, M::Major, 170, 0xF10D17),
        changing(make(18, "Last Light Sprint", S::Rock, B, M::Minor, 166, 0x1A571D), 175, K::Chorus, 2),
    };
    return list;
}

}  // namespace

// Built on the first call and kept until the program ends, so references into the list stay valid.
const std::vector<SongRecipe>& SongCatalog::recipes() {
    static const std::vector<SongRecipe> list = build();
    return list;
}

const SongRecipe& SongCatalog::level(int level) {
    // The check uses kLevelCount rather than the list size, so the two have to change together.
    if (level < 1 || level > kLevelCount) throw std::out_of_range("level " + std::to_string(level) + " is not 1.." + std::to_string(kLevelCount));
    return recipes()[static_cast<size_t>(level - 1)];
}

}  // namespace zantiro::songs

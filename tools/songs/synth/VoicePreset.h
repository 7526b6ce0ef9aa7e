#pragma once

namespace zantiro::songs {

enum class Voice {
    None,
    // drums
    Kick, KickChip, Snare, SnareChip, Rim, Clap, HatClosed, HatOpen, HatChip, Crash, Tom, Shaker, Riser,
    // basses
    BassSub, BassSaw, BassReese, BassFm, BassTriangle, Bass808,
    // chords
    PadSuper, PadWarm, KeysEp, KeysOrgan, KeysPluck, KeysPower, KeysChip, ArpPluck,
    // leads
    LeadSaw, LeadSquare, LeadBell, LeadSoft, LeadSuper,
};

// A voice and two broad controls over it.
struct VoicePreset {
    Voice voice = Voice::None;
    float tone = 0.5f;   // timbre: harder and brighter towards 1
    float decay = 1.0f;  // scales the voice's natural decay times
};

}  // namespace zantiro::songs

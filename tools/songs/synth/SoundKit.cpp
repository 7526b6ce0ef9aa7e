/*
 * Builds the mix settings for a style. SoundKit::of picks one builder, and each builder takes a
 * fresh copy of base(), changes what the style needs and returns it by value, so no state is
 * shared between kits. A track the builder does not mention keeps its base row. Assigning a whole
 * row replaces all of the track's settings, while assigning one field such as gainDb leaves the
 * rest of the base row in place.
 */
#include "songs/synth/SoundKit.h"

namespace zantiro::songs {

namespace {

using T = Track;
using V = Voice;

// Levels that the per-style kits adjust: drums forward, chords behind the lead.
SoundKit base() {
    // After the voice preset, each row gives gain in dB, pan, reverb send, delay send and duck, in
    // the order TrackSound declares them, so reordering those fields would silently change every
    // kit. Ducking is 0 throughout here, so a track only pumps if a style asks for it. The room
    // and delay settings keep the defaults of SoundKit.
    SoundKit k;
    k[T::Kick] = {{V::Kick, 0.5f, 1.0f}, -6, 0, 0, 0, 0};
    k[T::Snare] = {{V::Snare, 0.5f, 1.0f}, -6, 0.05f, 0.18f, 0, 0};
    k[T::Clap] = {{V::Clap, 0.5f, 1.0f}, -5, -0.05f, 0.22f, 0, 0};
    k[T::HatClosed] = {{V::HatClosed, 0.5f, 1.0f}, -8, 0.25f, 0.04f, 0, 0};
    k[T::HatOpen] = {{V::HatOpen, 0.5f, 1.0f}, -15, 0.3f, 0.06f, 0, 0};
    k[T::Crash] = {{V::Crash, 0.5f, 1.0f}, -14, -0.2f, 0.12f, 0, 0};
    k[T::Tom] = {{V::Tom, 0.5f, 1.0f}, -13, -0.15f, 0.15f, 0, 0};
    k[T::Shaker] = {{V::Shaker, 0.5f, 1.0f}, -21, -0.35f, 0.08f, 0, 0};
    k[T::Riser] = {{V::Riser, 0.5f, 1.0f}, -25, 0, 0.25f, 0, 0};
    k[T::Bass] = {{V::BassSaw, 0.5f, 1.0f}, -7, 0, 0, 0, 0};
    k[T::Pad] = {{V::PadSuper, 0.5f, 1.0f}, -19, 0, 0.3f, 0, 0};
    k[T::Keys] = {{V::KeysEp, 0.5f, 1.0f}, -13, -0.2f, 0.22f, 0.05f, 0};
    k[T::Arp] = {{V::ArpPluck, 0.5f, 1.0f}, -17, 0.3f, 0.15f, 0.25f, 0};
    k[T::Lead] = {{V::LeadSaw, 0.5f, 1.0f}, -9, 0, 0.2f, 0.18f, 0};
    k[T::Harmony] = {{V::LeadSaw, 0.4f, 1.0f}, -14, 0.25f, 0.25f, 0.1f, 0};
    return k;
}

// The kick ducks bass, keys, pad, arp, lead and harmony, the pad hardest: a duck of 0.5 under a
// full kick halves it, about -6 dB.
SoundKit house() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.55f, 1.4f};
    k[T::Snare].gainDb = -9;
    k[T::Bass] = {{V::BassSaw, 0.35f, 0.8f}, -7, 0, 0, 0, 0.35f};
    k[T::Keys] = {{V::KeysOrgan, 0.5f, 1.0f}, -17, -0.15f, 0.25f, 0.1f, 0.3f};
    k[T::Pad].duck = 0.5f;
    k[T::Arp].duck = 0.3f;
    k[T::Lead] = {{V::KeysPluck, 0.8f, 1.0f}, -3, 0, 0.25f, 0.3f, 0.2f};
    k[T::Harmony] = {{V::KeysPluck, 0.7f, 1.0f}, -8, 0.3f, 0.25f, 0.2f, 0.2f};
    return k;
}

// The darkest room: Reverb scales a damping of 0.7 to 0.28, against 0.18 for the default 0.45, so
// highs die sooner in the tail.
SoundKit lofi() {
    SoundKit k = base();
    k[T::Kick] = {{V::Kick, 0.2f, 1.2f}, -4, 0, 0, 0, 0};
    k[T::Shaker].gainDb = -13;
    k[T::Snare].voice = {V::Snare, 0.25f, 0.9f};
    k[T::HatClosed].voice = {V::HatClosed, 0.2f, 1.0f};
    k[T::HatClosed].gainDb = -10;
    k[T::Bass] = {{V::BassSub, 0.4f, 1.0f}, -9, 0, 0, 0, 0};
    k[T::Keys] = {{V::KeysEp, 0.4f, 1.2f}, -12, -0.1f, 0.3f, 0.05f, 0};
    k[T::Lead] = {{V::LeadSoft, 0.3f, 1.0f}, -10, 0.1f, 0.3f, 0.15f, 0};
    k[T::Harmony] = {{V::LeadSoft, 0.3f, 1.0f}, -15, -0.2f, 0.3f, 0.1f, 0};
    k.roomSize = 0.55f;
    k.damping = 0.7f;
    return k;
}

SoundKit drumAndBass() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.7f, 0.9f};
    k[T::Snare] = {{V::Snare, 0.8f, 1.0f}, -5, 0.05f, 0.2f, 0, 0};
    k[T::Bass] = {{V::BassReese, 0.5f, 1.0f}, -6, 0, 0, 0, 0.2f};
    k[T::Pad] = {{V::PadSuper, 0.3f, 1.4f}, -18, 0, 0.4f, 0, 0.2f};
    k[T::Lead] = {{V::LeadBell, 0.5f, 1.0f}, -10, 0, 0.3f, 0.25f, 0};
    k[T::Harmony] = {{V::LeadBell, 0.4f, 1.0f}, -15, 0.3f, 0.3f, 0.2f, 0};
    k[T::Arp] = {{V::ArpPluck, 0.3f, 1.0f}, -16, 0.35f, 0.2f, 0.3f, 0.2f};
    k.roomSize = 0.75f;
    return k;
}

// The snare's reverb send is about twice the base 0.18. Harmony keeps its base row, so it shares
// the LeadSaw voice with the lead.
SoundKit synthPop() {
    SoundKit k = base();
    k[T::Snare] = {{V::Snare, 0.6f, 1.3f}, -6, 0, 0.35f, 0, 0};
    k[T::Bass] = {{V::BassSaw, 0.55f, 0.7f}, -8, 0, 0, 0, 0.15f};
    k[T::Pad] = {{V::PadWarm, 0.5f, 1.0f}, -17, 0, 0.35f, 0, 0};
    k[T::Lead] = {{V::LeadSaw, 0.45f, 1.0f}, -9, 0, 0.22f, 0.2f, 0};
    k.roomSize = 0.7f;
    return k;
}

SoundKit rock() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.8f, 0.8f};
    k[T::Snare] = {{V::Snare, 0.75f, 1.1f}, -5, 0, 0.25f, 0, 0};
    k[T::HatClosed].voice = {V::HatClosed, 0.3f, 1.6f};
    k[T::HatClosed].gainDb = -9;
    k[T::Crash].gainDb = -13;
    k[T::Bass] = {{V::BassSaw, 0.7f, 0.9f}, -7, 0, 0, 0, 0};
    k[T::Keys] = {{V::KeysPower, 0.6f, 1.0f}, -16, 0, 0.12f, 0, 0};
    k[T::Lead] = {{V::LeadSaw, 0.7f, 1.0f}, -9, 0, 0.22f, 0.15f, 0};
    k[T::Harmony] = {{V::LeadSaw, 0.6f, 1.0f}, -14, -0.3f, 0.22f, 0.1f, 0};
    k.roomSize = 0.5f;
    return k;
}

// Keys sit left at -0.3 and harmony right at 0.3, which leaves the middle to bass and lead.
SoundKit funk() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.45f, 0.8f};
    k[T::Snare] = {{V::Snare, 0.5f, 0.8f}, -6, 0, 0.15f, 0, 0};
    k[T::Bass] = {{V::BassFm, 0.6f, 1.0f}, -6, 0, 0, 0, 0};
    k[T::Keys] = {{V::KeysPluck, 0.9f, 0.35f}, -12, -0.3f, 0.12f, 0.05f, 0};
    k[T::Lead] = {{V::LeadSaw, 0.55f, 1.0f}, -9, 0.05f, 0.2f, 0.12f, 0};
    k[T::Harmony] = {{V::LeadSaw, 0.5f, 1.0f}, -14, 0.3f, 0.2f, 0.1f, 0};
    k.roomSize = 0.45f;
    return k;
}

// The deepest pumping of the kits: a pad duck of 0.55 under a full kick leaves 0.45, about -7 dB.
// The room is also the largest, with a comb feedback of 0.924.
SoundKit trance() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.65f, 1.2f};
    k[T::Snare].gainDb = -9;
    k[T::Bass] = {{V::BassSaw, 0.5f, 0.5f}, -8, 0, 0, 0, 0.5f};
    k[T::Pad] = {{V::PadSuper, 0.7f, 1.2f}, -17, 0, 0.4f, 0, 0.55f};
    k[T::Arp] = {{V::ArpPluck, 0.6f, 1.0f}, -16, 0.3f, 0.2f, 0.3f, 0.4f};
    k[T::Lead] = {{V::LeadSuper, 0.6f, 1.0f}, -10, 0, 0.3f, 0.2f, 0.3f};
    k[T::Harmony] = {{V::LeadSuper, 0.5f, 1.0f}, -15, 0, 0.3f, 0.15f, 0.3f};
    k.roomSize = 0.8f;
    return k;
}

SoundKit chip() {
    SoundKit k = base();
    k[T::Kick] = {{V::KickChip, 0.5f, 1.0f}, -5, 0, 0, 0, 0};
    k[T::Snare] = {{V::SnareChip, 0.5f, 1.0f}, -9, 0, 0.05f, 0, 0};
    k[T::HatClosed] = {{V::HatChip, 0.5f, 1.0f}, -12, 0.2f, 0, 0, 0};
    // Crash and tom borrow the chip snare and kick voices, told apart by the third preset value.
    k[T::Crash] = {{V::SnareChip, 0.5f, 4.0f}, -14, 0, 0.1f, 0, 0};
    k[T::Tom] = {{V::KickChip, 0.5f, 1.5f}, -9, 0, 0, 0, 0};
    k[T::Bass] = {{V::BassTriangle, 0.5f, 1.0f}, -7, 0, 0, 0, 0};
    k[T::Arp] = {{V::KeysChip, 0.3f, 1.0f}, -16, 0.35f, 0.05f, 0.15f, 0};
    k[T::Lead] = {{V::LeadSquare, 0.0f, 1.0f}, -9, 0, 0.12f, 0.15f, 0};
    k[T::Harmony] = {{V::LeadSquare, 1.0f, 1.0f}, -14, -0.3f, 0.12f, 0.1f, 0};
    k.roomSize = 0.35f;
    return k;
}

SoundKit reggae() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.3f, 1.1f};
    k[T::Snare] = {{V::Rim, 0.5f, 1.0f}, -1, 0.1f, 0.25f, 0.1f, 0};
    k[T::HatClosed].gainDb = -10;
    k[T::Bass] = {{V::BassSub, 0.6f, 1.0f}, -7, 0, 0, 0, 0};
    k[T::Keys] = {{V::KeysOrgan, 0.3f, 1.0f}, -12, 0.2f, 0.2f, 0.2f, 0};
    k[T::Lead] = {{V::LeadSoft, 0.8f, 1.0f}, -10, -0.1f, 0.25f, 0.25f, 0};
    k[T::Harmony] = {{V::LeadSoft, 0.8f, 1.0f}, -15, 0.2f, 0.25f, 0.2f, 0};
    // StereoDelay applies this once per left-right round trip, so each pair of echoes has 0.45 of
    // the level of the one before.
    k.delayFeedback = 0.45f;
    return k;
}

// Only bass and pad duck, so the lead and harmony hold their level through the kicks.
SoundKit breakbeat() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.75f, 1.0f};
    k[T::Snare].voice = {V::Snare, 0.7f, 1.0f};
    k[T::Bass] = {{V::BassSaw, 0.75f, 0.6f}, -8, 0, 0, 0, 0.2f};
    k[T::Pad] = {{V::PadSuper, 0.4f, 1.0f}, -18, 0, 0.35f, 0, 0.3f};
    k[T::Lead] = {{V::LeadSquare, 0.4f, 1.0f}, -10, 0, 0.2f, 0.25f, 0};
    k[T::Harmony] = {{V::LeadSquare, 0.6f, 1.0f}, -15, 0.3f, 0.2f, 0.2f, 0};
    return k;
}

SoundKit halfTime() {
    SoundKit k = base();
    k[T::Kick].voice = {V::Kick, 0.6f, 0.7f};
    k[T::Clap] = {{V::Clap, 0.6f, 1.3f}, -6, 0, 0.3f, 0, 0};
    k[T::HatClosed].voice = {V::HatClosed, 0.7f, 0.8f};
    k[T::Bass] = {{V::Bass808, 0.5f, 1.2f}, -6, 0, 0, 0, 0};
    k[T::Pad] = {{V::PadWarm, 0.3f, 1.3f}, -17, 0, 0.4f, 0, 0};
    k[T::Lead] = {{V::LeadBell, 0.6f, 1.0f}, -10, 0, 0.3f, 0.25f, 0};
    k[T::Harmony] = {{V::LeadBell, 0.4f, 1.0f}, -15, 0.3f, 0.3f, 0.2f, 0};
    k.roomSize = 0.7f;
    return k;
}

}  // namespace

SoundKit SoundKit::of(Style style) {
    switch (style) {
        case Style::House: return house();
        case Style::LoFi: return lofi();
        case Style::DrumAndBass: return drumAndBass();
        case Style::SynthPop: return synthPop();
        case Style::Rock: return rock();
        case Style::Funk: return funk();
        case Style::Trance: return trance();
        case Style::Chip: return chip();
        case Style::Reggae: return reggae();
        case Style::Breakbeat: return breakbeat();
        case Style::HalfTime: return halfTime();
    }
    // Reached only by a value outside the listed styles; without a default label, compilers can
    // warn when a new Style has no case.
    return base();
}

}  // namespace zantiro::songs

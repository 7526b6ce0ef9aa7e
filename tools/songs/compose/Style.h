#pragma once

namespace zantiro::songs {

// The groove families the catalogue draws from; each has its own drum, bass and chord figures
// (StyleKit) and its own sounds (SoundKit).
enum class Style { House, LoFi, DrumAndBass, SynthPop, Rock, Funk, Trance, Chip, Reggae, Breakbeat, HalfTime };

const char* styleName(Style style);

}  // namespace zantiro::songs

// Writes a Standard MIDI File (format 0) from note events in seconds, at a fixed 120 BPM and
// 1920 ticks a second, so that the file plays every note at the time the composer gave it.
#pragma once

#include <cstdint>
#include <vector>

namespace zantiro::songs {

struct MidiNote {
    double startSeconds = 0, endSeconds = 0;
    int channel = 0;  // 0..15; 9 is the General MIDI drum channel
    int key = 60;
    int velocity = 100;
};

class MidiFile {
public:
    static constexpr int kTicksPerSecond = 1920;
    // `programs[c]` is the General MIDI program (0..127) of channel c, or -1 for none.
    static std::vector<uint8_t> write(std::vector<MidiNote> notes, const std::vector<int>& programs);
};

}  // namespace zantiro::songs

/*
 * Turns notes in seconds into the bytes of a one-track MIDI file. Programs and notes become timed
 * events, which are sorted and then written as a tempo, delta times and messages. The track is
 * built first, because its header has to state its length.
 */
#include "songs/validation/MidiFile.h"

#include <algorithm>
#include <cmath>

namespace zantiro::songs {

namespace {

// Seven bits per byte, highest group first, with the top bit set on all but the last: 300 becomes
// 0x82 0x2C. Five bytes hold any 32-bit value.
void variableLength(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while (v >>= 7) bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    while (n) out.push_back(bytes[--n]);
}

void bigEndian(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct Event {
    long long tick;
    int order;  // note-offs before note-ons at the same tick, so a repeated key restarts
    uint8_t bytes[3];
    int size;
};

}  // namespace

std::vector<uint8_t> MidiFile::write(std::vector<MidiNote> notes, const std::vector<int>& programs) {
    std::vector<Event> events;
    for (size_t c = 0; c < programs.size() && c < 16; ++c)
        if (programs[c] >= 0) events.push_back({0, 0, {static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(programs[c] & 0x7F), 0}, 2});
    for (const MidiNote& n : notes) {
        const auto ch = static_cast<uint8_t>(n.channel & 0x0F);
        const auto key = static_cast<uint8_t>(std::clamp(n.key, 0, 127));
        // A note-on with velocity 0 counts as a note-off in MIDI, hence the minimum of 1.
        const auto vel = static_cast<uint8_t>(std::clamp(n.velocity, 1, 127));
        const long long on = std::llround(n.startSeconds * kTicksPerSecond);
        // At least one tick long, so the note-off cannot sort ahead of its own note-on.
        const long long off = std::max(on + 1, std::llround(n.endSeconds * kTicksPerSecond));
        events.push_back({on, 2, {static_cast<uint8_t>(0x90 | ch), key, vel}, 3});
        events.push_back({off, 1, {static_cast<uint8_t>(0x80 | ch), key, 0}, 3});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

    std::vector<uint8_t> track;
    // 500000 µs per quarter at 960 ticks per quarter: 1920 ticks a second.
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    long long last = 0;
    for (const Event& e : events) {
        variableLength(track, static_cast<uint32_t>(e.tick - last));
        last = e.tick;
        track.insert(track.end(), e.bytes, e.bytes + e.size);
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});

    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    bigEndian(file, 6, 4);
    bigEndian(file, 0, 2);  // format 0
    bigEndian(file, 1, 2);  // one track
    // Ticks per quarter note: at 120 BPM a quarter lasts half a second, so this is 960.
    bigEndian(file, kTicksPerSecond / 2, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    bigEndian(file, static_cast<uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace zantiro::songs

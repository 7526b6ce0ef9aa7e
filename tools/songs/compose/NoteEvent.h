#pragma once

namespace zantiro::songs {

// One note in song time. Drums use the pitch only where they are tuned (toms).
struct NoteEvent {
    double start = 0;     // seconds
    double duration = 0;  // seconds the key is held; the sound may ring on
    float pitch = 60;     // MIDI note number
    float velocity = 1;   // 0..1
    float brightness = 0.5f;  // 0..1, opens the voice's filter
};

}  // namespace zantiro::songs

// A sound slot: a clip (replaceable at run time: the song loader writes songs into the music
// slots) and the number of its copies playing now. Shared by reference between users.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/engine/ComponentRegistry.h"

namespace zantiro {

enum class PlayingState { Playing = 0, Paused = 1, Stopped = 2 };

struct Sound {
    std::string name;
    ClipPtr clip;
    int simultaneousPlayCount = 0;
};
using SoundPtr = std::shared_ptr<Sound>;

// Scene data: a slot is {"clip": "synth:coin"} or {"clip": "audio/x.wav"} or {} (filled later),
// or just the clip name as a string.
template <>
struct FieldCodec<SoundPtr> {
    static void read(const nlohmann::json& j, SoundPtr& out, FieldContext& ctx);
};

}  // namespace zantiro

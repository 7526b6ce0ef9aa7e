// Effect clips by name, for scene data: "synth:<effect>" is made in code (so the game ships no
// binary sound files), anything else is a file under the asset folder decoded once and cached.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "platform/audio/AudioClip.h"

namespace zantiro {

class ClipLibrary {
public:
    // Null (with a logged error) when the file does not decode or the effect is unknown.
    static ClipPtr load(const std::string& name, const std::filesystem::path& assetDir);
    // The built-in effects: coin, gameOver, gameComplete, tick, rewarded, unlock, jump.
    static ClipPtr synthesize(const std::string& effect, int sampleRate = 44100);

private:
    static std::mutex mutex_;
    static std::map<std::string, ClipPtr> cache_;
};

}  // namespace zantiro

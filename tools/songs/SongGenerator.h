// Composes, renders, encodes and checks the built-in songs, several at a time, and writes the
// manifest that describes them.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "songs/compose/SongPlan.h"
#include "songs/synth/RenderedSong.h"

namespace zantiro::songs {

struct GenerateOptions {
    std::filesystem::path dir;
    int only = 0;      // 0: every level
    bool wav = false;  // also write songNN.wav
    int jobs = 0;      // 0: one per core, at most 8
};

class SongGenerator {
public:
    static constexpr const char* kManifestName = "manifest.json";

    // Returns the process exit code; progress and timings go to `out`, failures to `err`.
    static int generate(const GenerateOptions& options, std::ostream& out, std::ostream& err);
    // The manifest for every level, from the plans alone.
    static nlohmann::json manifest();
    static nlohmann::json describe(const SongPlan& plan);
    // Plan, compose and render one level (its first `maxSeconds` when positive).
    static RenderedSong renderLevel(int level, double maxSeconds = 0);
};

}  // namespace zantiro::songs

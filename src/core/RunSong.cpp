#include "core/RunSong.h"

#include "core/Platform.h"
#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/DataFolder.h"
#include "platform/files/StoragePaths.h"

namespace zantiro {

namespace {

// Seconds of a cached built-in song decoded before its run may start (the rest streams).
constexpr double kStreamLeadSeconds = 5;

SongSource::Request refusal(SongFailure failure, std::string detail) {
    SongSource::Request r;
    r.refused = SongSource::Request::Refusal{failure, std::move(detail)};
    return r;
}

SongSource::Request builtIn(const RunSetup& run, const PlayerController& levels) {
    const int level = run.level;
    if (level < 1 || level > static_cast<int>(levels.Songname.size()))
        return refusal(SongFailure::LevelDamaged, "song: no song file for level " + std::to_string(level));
    // A level whose shipped rhythm data is damaged cannot be played: said before any download.
    const size_t no = static_cast<size_t>(level - 1);
    if (no >= levels.SongsRhythmData.size() || !levels.SongsRhythmData[no])
        return refusal(SongFailure::LevelDamaged, "song: level " + std::to_string(level) + " has no usable rhythm data");
    // The name becomes a path in the song cache: a separator or ".." would reach outside it, and
    // a name that is no song's (a store's, say) is no level's.
    const std::string& name = levels.Songname[no];
    if (!DataFolder::isSongFileName(name))
        return refusal(SongFailure::LevelDamaged, "song: refusing the song file name \"" + name +
                                                      "\" (it must be a plain file name with an audio extension)");
    StoragePaths* storage = Engine::current().services().storage;
    if (!storage) {
        Log::error("song: no data folder for the song cache");
        return {};
    }
    SongSource::Request r;
    r.cacheFile = DataFolder::songs(storage->dataFolder()) / name;
    r.url = songBaseUrl() + name;
    r.probeUrl = GameSettings().getString("probeUrl");
    r.probeMarker = GameSettings().getString("probeMarker");
    // Built-in levels ship their rhythm data, so the run needs only the song's first seconds
    // to start; the rest decodes ahead of the play position on the request's thread.
    r.leadSeconds = kStreamLeadSeconds;
    r.rhythm = levels.SongsRhythmData[no];
    r.levelType = run.type;
    return r;
}

SongSource::Request imported(const RunSetup& run, const PlayerController& levels) {
    if (!run.rules) return {};  // no level type: nothing to play it in
    SoundManager* sound = SoundManager::Instance();
    SoundPtr slot = sound ? sound->songSlot(run) : nullptr;
    if (!slot || !slot->clip)
        return refusal(SongFailure::NoSong, "song: the level type's sound slot holds no song");
    SongSource::Request r;
    r.clip = slot->clip;
    r.analyzer = levels.analyzer;
    if (StoragePaths* storage = Engine::current().services().storage)
        r.rhythmCache = DataFolder::rhythmCache(storage->dataFolder());
    r.levelType = run.type;
    return r;
}

}  // namespace

SongSource::Request songRequest(const RunSetup& run, const PlayerController& levels) {
    return run.imported() ? imported(run, levels) : builtIn(run, levels);
}

std::string songBaseUrl() {
    std::string server = GameSettings().getString("songServer");
    while (!server.empty() && server.back() == '/') server.pop_back();
    return server + PlayerController::kSongPath;
}

}  // namespace zantiro

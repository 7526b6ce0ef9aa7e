/*
 * Turns a levels file into a list of levels with their rhythm data, and copies that list into the
 * player controller and the sound manager. Both scene-data setters go through catalogFor to load,
 * which answers from a process-wide cache or reads the file and checks its entries one by one with
 * readLevel. A damaged entry is logged and kept in its place, because the lists are indexed by
 * level number - 1. The mutex guards the cache map; a stored catalog is handed out as const and
 * shared.
 */
#include "core/LevelCatalog.h"

#include <map>
#include <mutex>

#include "core/PlayerController.h"
#include "core/SoundManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/files/FileOps.h"
#include "platform/rhythm/RhythmData.h"

namespace zantiro {

namespace {

std::mutex cacheMutex;
std::map<std::filesystem::path, std::shared_ptr<const LevelCatalog>>& cache() {
    static std::map<std::filesystem::path, std::shared_ptr<const LevelCatalog>> c;
    return c;
}

// Leaves `out` untouched on failure and puts the reason in `why`; a missing key, another type and
// an empty string are treated alike.
bool readString(const nlohmann::json& entry, const char* key, std::string& out, std::string& why) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string() || it->get<std::string>().empty()) {
        why = std::string("\"") + key + "\" must be a non-empty string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Fills `level` from its entry; returns why it cannot be played, "" when it can.
std::string readLevel(const nlohmann::json& entry, const std::filesystem::path& file, int topVersion, LevelCatalog::Level& level) {
    if (!entry.is_object()) return "expected an object";
    // Lists are indexed by level number - 1, so a gap or a swap would give a level another's song.
    if (entry.contains("level") && entry["level"] != level.number)
        return "\"level\" must be " + std::to_string(level.number);
    std::string why, display;
    // Tried ahead of the other fields so that a level with, say, no "Songname" still shows its own
    // title. A failure here is ignored, as the check below reports it.
    if (readString(entry, "LevelSongname", display, why)) level.displayName = display;
    if (!readString(entry, "Songname", level.songFile, why) || !readString(entry, "LevelSongname", display, why) ||
        !readString(entry, "rhythm", level.rhythmFile, why)) {
        return why;
    }
    if (auto v = entry.find("generatorVersion"); v != entry.end() && !v->is_number_integer())
        return "\"generatorVersion\" must be an integer";
    // The type check above has to come first: value() throws on a string and would cut 1.5 down to
    // 1. An entry without its own version takes the file's.
    level.generatorVersion = entry.value("generatorVersion", topVersion);
    if (auto l = entry.find("look"); l != entry.end()) level.look = *l;
    // Read from the asset folder only: an absolute path or one climbing out would read any file.
    const std::filesystem::path rhythmPath = std::filesystem::path(level.rhythmFile).lexically_normal();
    // Normalising first brings any climb to the front: "rhythm/../a.json" becomes "a.json" and
    // passes, "rhythm/../../a.json" becomes "../a.json" and is refused.
    if (rhythmPath.is_absolute() || rhythmPath.has_root_name() || rhythmPath.empty() || *rhythmPath.begin() == "..")
        return "\"rhythm\" must be a path inside the asset folder, not \"" + level.rhythmFile + "\"";
    std::string rhythmError;
    auto rhythm = RhythmData::loadFile(file.parent_path() / rhythmPath, rhythmError);
    if (!rhythm) return rhythmError;
    level.rhythm = std::make_shared<const RhythmData>(std::move(*rhythm));
    return {};
}

std::shared_ptr<const LevelCatalog> catalogFor(const nlohmann::json& value, FieldContext& ctx) {
    if (!value.is_string()) ctx.fail("expected the path of a levels file, got " + std::string(value.type_name()));
    std::string error;
    auto catalog = LevelCatalog::load(ctx.self().engine().assetDir() / value.get<std::string>(), error);
    if (!catalog) ctx.fail(error);
    return catalog;
}

}  // namespace

std::shared_ptr<const LevelCatalog> LevelCatalog::load(const std::filesystem::path& file, std::string& error) {
    // Normalised so that different spellings of one path share a cache entry.
    const std::filesystem::path key = file.lexically_normal();
    {
        // Held for the lookup only, so files are read without the lock. Two threads may then load
        // the same file; the later one replaces the entry, and the earlier catalog lives on with
        // its holders.
        std::lock_guard lock(cacheMutex);
        if (auto it = cache().find(key); it != cache().end()) return it->second;
    }
    const std::string name = file.string();
    std::string text;
    if (!readFile(file, text, error)) return nullptr;
    // With exceptions off, malformed text gives a discarded value, which the next check catches.
    // Neither failure return stores anything, so a later call reads the file again.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = name + ": expected an object with a \"levels\" array";
        return nullptr;
    }
    const auto top = doc.find("generatorVersion");
    const int topVersion = top != doc.end() && top->is_number_integer() ? top->get<int>() : 0;

    auto catalog = std::make_shared<LevelCatalog>();
    const nlohmann::json& list = doc["levels"];
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        Level level;
        // levels[0] is level 1; an entry's own "level" must agree with this when present.
        level.number = static_cast<int>(i) + 1;
        level.problem = readLevel(entry, file, topVersion, level);
        if (!level.playable()) {
            level.problem = name + ": levels[" + std::to_string(i) + "]: " + level.problem;
            // Setters pass this null on, so a damaged level has no rhythm data but still fills its
            // slot.
            level.rhythm = nullptr;
            if (level.displayName.empty()) level.displayName = "Level " + std::to_string(level.number);
            Log::error(level.problem + "; level " + std::to_string(level.number) + " cannot be played");
        }
        catalog->levels_.push_back(std::move(level));
    }

    std::lock_guard lock(cacheMutex);
    cache()[key] = catalog;
    return catalog;
}

void LevelCatalog::setPlayerLevels(PlayerController& pc, const nlohmann::json& value, FieldContext& ctx) {
    auto catalog = catalogFor(value, ctx);
    pc.Songname.clear();
    pc.SongsRhythmData.clear();
    // One push to each list per level, damaged or not, keeps the same index meaning the same level
    // in both.
    for (const Level& l : catalog->levels()) {
        pc.Songname.push_back(l.songFile);
        pc.SongsRhythmData.push_back(l.rhythm);
    }
}

void LevelCatalog::setSoundLevels(SoundManager& sm, const nlohmann::json& value, FieldContext& ctx) {
    auto catalog = catalogFor(value, ctx);
    sm.LevelSongname.clear();
    for (const Level& l : catalog->levels()) sm.LevelSongname.push_back(l.displayName);
}

}  // namespace zantiro

// The built-in levels as data (assets/levels.json): per level the song's file name on the song
// server and in the cache, its display name, and the rhythm data shipped for it.
//
//   {"generatorVersion": 1, "levels": [
//     {"level": 1, "Songname": "song01.mp3", "LevelSongname": "Paper Lanterns",
//      "rhythm": "rhythm/song01.json", "generatorVersion": 1}, ...]}
//
// "rhythm" is relative to the file's folder. "generatorVersion" is the song generator version the
// rhythm data was analysed from (the build checks it against the generator). Scene data points at
// the file: {"type": "PlayerController", "levels": "levels.json"} fills Songname and
// SongsRhythmData, {"type": "SoundManager", "levels": "levels.json"} fills LevelSongname.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zantiro {

class FieldContext;
class PlayerController;
class RhythmData;
class SoundManager;

class LevelCatalog {
public:
    struct Level {
        int number = 0;
        std::string songFile;     // Songname
        std::string displayName;  // LevelSongname
        std::string rhythmFile;   // as written in the file
        std::shared_ptr<const RhythmData> rhythm;
        int generatorVersion = 0;
    };

    // Reads the file and every rhythm file it names. Levels must be numbered 1, 2, … in order.
    // Returns null with a reason naming the file on any fault. Loaded files are kept for the
    // process (they never change while it runs), so a scene reload reads nothing again.
    static std::shared_ptr<const LevelCatalog> load(const std::filesystem::path& file, std::string& error);

    const std::vector<Level>& levels() const { return levels_; }

    // Scene-data setters for the "levels" field (a path relative to the asset folder).
    static void setPlayerLevels(PlayerController& pc, const nlohmann::json& value, FieldContext& ctx);
    static void setSoundLevels(SoundManager& sm, const nlohmann::json& value, FieldContext& ctx);

private:
    std::vector<Level> levels_;
};

}  // namespace zantiro

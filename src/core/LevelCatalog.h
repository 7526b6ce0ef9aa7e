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
        std::shared_ptr<const RhythmData> rhythm;  // null when the level is damaged
        int generatorVersion = 0;
        nlohmann::json look;  // its "look" (player/LevelLook reads it), null when it has none
        // Why the level cannot be played ("" when it can): its entry or its rhythm file is
        // damaged. Such a level keeps its place, so the others keep their numbers and play.
        std::string problem;
        bool playable() const { return problem.empty(); }
    };

    // Reads the file and every rhythm file it names. Levels must be numbered 1, 2, … in order.
    // A file that is no levels file at all gives null with a reason naming the file; a damaged
    // entry or rhythm file only marks its own level (`problem`, logged as an error). Loaded files
    // are kept for the process (they never change while it runs), so a scene reload reads
    // nothing again.
    static std::shared_ptr<const LevelCatalog> load(const std::filesystem::path& file, std::string& error);

    const std::vector<Level>& levels() const { return levels_; }

    // Scene-data setters for the "levels" field (a path relative to the asset folder).
    static void setPlayerLevels(PlayerController& pc, const nlohmann::json& value, FieldContext& ctx);
    static void setSoundLevels(SoundManager& sm, const nlohmann::json& value, FieldContext& ctx);

private:
    std::vector<Level> levels_;
};

}  // namespace zantiro

// Deployment settings (song server, probe page and marker, ad, leaderboard and store ids, links,
// version). Built-in defaults, overridden by a settings.json file. No secret lives in the code.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace zantiro {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    Settings();  // the built-in defaults
    // Overlays the file's values. Throws SettingsError with file, line and column on bad JSON.
    void loadFile(const std::filesystem::path& file);
    static nlohmann::json defaults();

    std::string getString(const std::string& key) const;  // "" when absent
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    const nlohmann::json& value(const std::string& key) const;  // null json when absent
    void set(const std::string& key, nlohmann::json v) { values_[key] = std::move(v); }
    const nlohmann::json& all() const { return values_; }

private:
    nlohmann::json values_;
};

}  // namespace zantiro

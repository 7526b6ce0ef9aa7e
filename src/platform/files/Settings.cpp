#include "platform/files/Settings.h"

#include <algorithm>

#include "platform/files/FileOps.h"

namespace zantiro {

namespace {

nlohmann::json idTable(const std::string& prefix, int count) {
    nlohmann::json ids = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) ids.push_back(prefix + std::to_string(i));
    return ids;
}

// 1-based line and column of a byte offset, counting columns in bytes.
std::pair<size_t, size_t> lineColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// nlohmann's message carries its own id and position; keep only the reason.
std::string parseReason(const std::string& what) {
    std::string s = what;
    if (auto p = s.find("] "); p != std::string::npos) s = s.substr(p + 2);
    if (s.rfind("parse error", 0) == 0) {
        if (auto p = s.find(": "); p != std::string::npos) s = s.substr(p + 2);
    }
    return s;
}

// The parser's DOM builder throws an out_of_range (number overflow) without its position; a
// second pass with an event reader that keeps the position of the first error finds it.
class ErrorLocator final : public nlohmann::json_sax<nlohmann::json> {
public:
    size_t start = 0;  // byte offset where the offending token begins
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception&) override {
        start = position >= lastToken.size() ? position - lastToken.size() : 0;
        return false;
    }
};

const char* kindName(const nlohmann::json& v) {
    if (v.is_number()) return "number";
    return v.type_name();
}

}  // namespace

Settings::Settings() : values_(defaults()) {}

nlohmann::json Settings::defaults() {
    return {
        // "embedded": the song server started in-process over the built-in songs.
        {"songServer", "embedded"},
        // "embedded": the embedded song server's probe page, which holds the marker.
        {"probeUrl", "embedded"},
        {"probeMarker", "zantiro-songs-online"},
        {"gameTitle", "Zantiro"},
        {"appVersion", "0.1.0"},
        // The online leaderboards' service ("http://host:port"); "" keeps the boards on this machine.
        {"boardServer", ""},
        {"boardName", "Player"},  // the name shown beside this player's scores there
        // Rewarded-video services. The desktop ad backend acts as the behaviour says:
        // "available" (the video plays to the end), "unavailable" (never ready),
        // "skipped" or "failed" (the video ends without its reward).
        {"adPrimaryGameId", "zantiro-primary-game"},
        {"adPrimaryPlacementId", "rewardedVideo"},
        {"adPrimaryBehaviour", "available"},
        {"adSecondaryUnitId", "zantiro-secondary-rewarded"},
        {"adSecondaryBehaviour", "available"},
        {"adVideoSeconds", 3},  // length of a local video, seconds of real time
        // Leaderboard ids by level number 1..17: Normal (level type 2) and every other type.
        {"leaderboardNormal", idTable("zantiro_lb_normal_", 17)},
        {"leaderboardOther", idTable("zantiro_lb_other_", 17)},
        // Outside pages and the share message (the store link is appended to it). A deployment
        // sets the addresses it has; a page without one has no control (nothing ships pointing
        // at an address nobody owns).
        {"storeLink", ""},
        {"playStoreLink", ""},
        {"appStoreLink", ""},
        {"playStoreHomepage", ""},
        {"appStoreHomepage", ""},
        {"facebookLink", ""},
        {"twitterLink", ""},
        {"privacyPolicyUrl", ""},
        {"shareMessage", "Check out this amazing music game ZANTIRO. "},
        // Where the file browser starts and stops going up; "" means the home folder.
        {"storageRoot", ""},
        // Reading the player's audio files: "granted", or "denied" to walk the refused path.
        {"storagePermission", "granted"},
    };
}

void Settings::loadFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::string text, error;
    if (!readFile(file, text, error)) throw SettingsError(error);

    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` counts from 1 and points at the character that broke the parse.
        auto [line, column] = lineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        throw SettingsError(name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                            parseReason(e.what()));
    } catch (const nlohmann::json::exception& e) {
        ErrorLocator locator;
        nlohmann::json::sax_parse(text, &locator);
        auto [line, column] = lineColumn(text, locator.start);
        throw SettingsError(name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                            parseReason(e.what()));
    }
    if (!parsed.is_object()) {
        size_t first = text.find_first_not_of(" \t\r\n");
        auto [line, column] = lineColumn(text, first == std::string::npos ? 0 : first);
        throw SettingsError(name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                            ": the top level must be an object, not " + kindName(parsed));
    }

    // A known key with a value of another kind would only fail later, far from its cause.
    const nlohmann::json builtIn = defaults();
    for (const auto& [key, v] : parsed.items()) {
        auto d = builtIn.find(key);
        if (d != builtIn.end() && std::string(kindName(*d)) != kindName(v)) {
            throw SettingsError(name + ": \"" + key + "\" must be a " + kindName(*d) + ", not " + kindName(v));
        }
    }
    for (auto& [key, v] : parsed.items()) values_[key] = std::move(v);
}

std::string Settings::getString(const std::string& key) const {
    const nlohmann::json& v = value(key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

int Settings::getInt(const std::string& key, int fallback) const {
    const nlohmann::json& v = value(key);
    return v.is_number_integer() ? v.get<int>() : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    const nlohmann::json& v = value(key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

const nlohmann::json& Settings::value(const std::string& key) const {
    static const nlohmann::json null;
    auto it = values_.find(key);
    return it == values_.end() ? null : *it;
}

}  // namespace zantiro

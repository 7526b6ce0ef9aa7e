/*
 * Checks the built-in settings, the overlay of a JSON file on top of them, and the errors for
 * files that cannot be used. Each test starts from a fresh Settings, which already holds the
 * defaults; loadFile() then changes it or throws a SettingsError. The getters never throw here for
 * a missing key or a wrong type, so those cases are checked by the value that comes back.
 */
#include "platform/files/Settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "support/TempDir.h"

namespace zantiro {
namespace {

class SettingsFile : public testing::Test {
protected:
    // Truncates, so a second call within a test replaces the earlier text, and returns the path
    // ready for loadFile().
    std::filesystem::path write(const std::string& text) {
        std::filesystem::path p = dir / "settings.json";
        std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
        return p;
    }
    test::TempDir dir;
    Settings settings;
};

TEST(Settings, DefaultsHoldEveryDeploymentValue) {
    Settings s;
    EXPECT_EQ(s.getString("songServer"), "embedded");
    EXPECT_EQ(s.getString("probeUrl"), "embedded");
    EXPECT_EQ(s.getString("shareMessage"), "Check out this amazing music game ZANTIRO. ");
    // These only have to be present; their values are left open so that a change of them does not
    // break the test.
    for (const char* key : {"probeMarker", "gameTitle", "appVersion", "adPrimaryGameId", "adPrimaryPlacementId",
                            "adSecondaryUnitId"}) {
        EXPECT_FALSE(s.getString(key).empty()) << key;
    }
    // No outside address ships as a placeholder: a deployment sets the ones it has.
    for (const char* key : {"storeLink", "playStoreLink", "appStoreLink", "playStoreHomepage", "appStoreHomepage",
                            "facebookLink", "twitterLink", "privacyPolicyUrl"}) {
        EXPECT_EQ(s.getString(key), "") << key;
    }
    for (const char* key : {"adPrimaryBehaviour", "adSecondaryBehaviour"}) {
        EXPECT_TRUE(std::set<std::string>({"available", "unavailable", "skipped", "failed"}).count(s.getString(key)))
            << key;
    }
    // The set drops duplicates, so 2 x 17 ids give 34 only if none repeats within a list or across
    // the two.
    std::set<std::string> ids;
    for (const char* key : {"leaderboardNormal", "leaderboardOther"}) {
        ASSERT_TRUE(s.value(key).is_array()) << key;
        ASSERT_EQ(s.value(key).size(), 17u) << key;
        for (const auto& id : s.value(key)) ids.insert(id.get<std::string>());
    }
    EXPECT_EQ(ids.size(), 34u) << "every leaderboard id is distinct";
    EXPECT_EQ(s.getString("storageRoot"), "");
    EXPECT_TRUE(s.value("no such key").is_null());
}

TEST_F(SettingsFile, OverlaysTheFileAndKeepsUnknownKeys) {
    settings.loadFile(write(R"({"songServer": "http://songs.example:8080", "leaderboardNormal": ["a"],
                                "newThing": {"x": 1}, "count": 3, "flag": true})"));
    EXPECT_EQ(settings.getString("songServer"), "http://songs.example:8080");
    // A list from the file replaces the default list whole: the 17 default ids are now one.
    EXPECT_EQ(settings.value("leaderboardNormal"), nlohmann::json::array({"a"}));
    EXPECT_EQ(settings.getString("probeUrl"), "embedded");
    EXPECT_EQ(settings.value("newThing")["x"], 1);
    EXPECT_EQ(settings.getInt("count"), 3);
    EXPECT_TRUE(settings.getBool("flag"));
    // A value of another type is not converted: getInt() gives the caller's fallback and
    // getString() gives an empty string.
    EXPECT_EQ(settings.getInt("songServer", -1), -1);
    EXPECT_EQ(settings.getString("count"), "");
}

struct BadFile {
    const char* name;
    const char* text;
    const char* where;   // "<line>:<column>" expected after the file name
    const char* reason;  // a part of the reason
};

// Joins the file-writing fixture to the parameter, so each BadFile runs as its own test with its
// own folder and Settings.
class BadSettingsFile : public SettingsFile, public testing::WithParamInterface<BadFile> {};

TEST_P(BadSettingsFile, NamesTheFileLineAndColumn) {
    const std::filesystem::path p = write(GetParam().text);
    try {
        settings.loadFile(p);
        // FAIL() returns from the test, so a load that wrongly succeeds is reported here and the
        // check after the catch is skipped.
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        const std::string msg = e.what();
        // rfind() with start 0 can match only at the beginning, so this asks whether the message
        // starts with "<path>:<line>:<column>: ".
        EXPECT_EQ(msg.rfind(p.string() + ":" + GetParam().where + ": ", 0), 0u) << msg;
        EXPECT_NE(msg.find(GetParam().reason), std::string::npos) << msg;
        // The JSON library puts this tag into its own exception texts; it must not reach the
        // person reading the message.
        EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;
    }
    EXPECT_EQ(settings.getString("songServer"), "embedded") << "a bad file changes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsFile,
    testing::Values(BadFile{"TrailingComma", "{\"songServer\": \"x\",\n}", "2:1", "unexpected '}'"},
                    BadFile{"BadLiteral", "{\n  \"a\": 1,\n  \"b\": tru\n}", "3:11", "invalid literal"},
                    BadFile{"MissingColon", "\n\n  {\"a\" 1}", "3:8", "expected ':'"},
                    BadFile{"Unterminated", "{\n\"a\": 1\n", "3:1", "unexpected end of input"},
                    BadFile{"Empty", "", "1:1", "unexpected end of input"},
                    BadFile{"TopLevelArray", "\n  [1, 2]", "2:3", "must be an object"},
                    BadFile{"TopLevelString", "\"embedded\"", "1:1", "must be an object"},
                    BadFile{"NumberOverflow", "{\n  \"adVideoSeconds\": 1e400}", "2:21", "number overflow"},
                    BadFile{"NegativeOverflow", "{\"a\": [1, -2e999]}", "1:11", "number overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text is valid JSON, so this error comes from comparing the value with the kind the key
// requires, and it names both file and key.
TEST_F(SettingsFile, AKnownKeyOfTheWrongKindIsAnError) {
    const std::filesystem::path p = write(R"({"songServer": 8080})");
    try {
        settings.loadFile(p);
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("\"songServer\" must be a string"), std::string::npos) << e.what();
    }
}

TEST_F(SettingsFile, AFileThatIsNoRegularFileIsAnErrorAtOnce) {
    // A pipe would block start-up until something writes into it; a folder cannot be read.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.json");
    // Both names exist on disk, so the reason must be the kind of file and not its absence.
    for (const char* name : {"fifo.json", "folder.json"}) {
        SCOPED_TRACE(name);
        try {
            settings.loadFile(dir / name);
            FAIL() << "no error";
        } catch (const SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
        }
    }
}

TEST_F(SettingsFile, AMissingFileIsAnErrorNamingIt) {
    try {
        settings.loadFile(dir / "absent.json");
        FAIL() << "no error";
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.json"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace zantiro

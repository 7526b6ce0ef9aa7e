/*
 * Checks where the desktop build keeps its data, where music browsing starts, how folders are
 * listed and how path strings are taken apart. The location tests steer DesktopStoragePaths
 * through environment variables, constructor arguments and a user-dirs.dirs file, all pointing
 * into a temporary folder or at fixed names. Listings return paths and an error together, and the
 * path operations work on the string alone.
 */
#include "platform/files/StoragePaths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "platform/files/desktop/DesktopStoragePaths.h"
#include "support/TempDir.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back.
class Env {
public:
    ~Env() {
        for (auto& [name, old] : saved_) {
            if (old) ::setenv(name.c_str(), old->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // from getenv. An empty optional means the variable was unset, which differs from being
        // set to an empty string.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) ::setenv(name.c_str(), value, 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Folder iteration has no fixed order, so listings are sorted before they are compared.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(DesktopStoragePaths, DataFolderFollowsTheOverrideThenXdgThenHome) {
    test::TempDir dir;
    Env env;
    env.set("HOME", (dir / "home").c_str());
    env.set("XDG_DATA_HOME", (dir / "xdg").c_str());
    EXPECT_EQ(DesktopStoragePaths().dataFolder(), dir / "xdg" / "zantiro");
    // An explicit folder is used exactly as given and beats XDG_DATA_HOME, which is still set
    // here. No "zantiro" is appended to it, unlike the folders derived from the environment.
    EXPECT_EQ(DesktopStoragePaths(dir / "chosen" / "deep").dataFolder(), dir / "chosen" / "deep");
    EXPECT_TRUE(fs::is_directory(dir / "chosen" / "deep")) << "created on demand";
    // The XDG rules accept absolute paths only, so a relative value counts as unset and the folder
    // falls back to the one under HOME.
    env.set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(DesktopStoragePaths().dataFolder(), dir / "home" / ".local" / "share" / "zantiro");
    env.set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DesktopStoragePaths().dataFolder(), dir / "home" / ".local" / "share" / "zantiro");
}

TEST(DesktopStoragePaths, StorageRootIsTheSettingElseTheMusicFolderElseHome) {
    test::TempDir dir;
    Env env;
    // The slash at the end must be gone from the result, so that later joins and comparisons see
    // one spelling of the folder.
    env.set("HOME", "/home/player/");
    env.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(DesktopStoragePaths(dir / "data").storageRoot(), "/home/player");
    // The music folder of user-dirs.dirs, with $HOME expanded, when it exists.
    const fs::path home = dir / "home";
    fs::create_directories(home / ".config");
    fs::create_directories(home / "My Music");
    env.set("HOME", home.c_str());
    struct Case {
        std::string line;
        std::string root;
    };
    // Each line is tried as the music entry of the file. The second has leading blanks, an
    // absolute path and a closing slash, and still gives "My Music". A folder that does not exist
    // and a commented-out line both fall back to home.
    const Case cases[] = {
        {"XDG_MUSIC_DIR=\"$HOME/My Music\"", (home / "My Music").string()},
        {"  XDG_MUSIC_DIR=\"" + (home / "My Music/").string() + "\"", (home / "My Music").string()},
        {"XDG_MUSIC_DIR=\"$HOME/Absent\"", home.string()},
        {"XDG_MUSIC_DIR=\"$HOME/\"", home.string()},  // set to the home folder: switched off
        {"# XDG_MUSIC_DIR=\"$HOME/My Music\"", home.string()},
    };
    for (const Case& c : cases) {
        // Opening the stream truncates the file, so no earlier case lingers. The desktop entry in
        // front shows that other keys are passed over.
        std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" << c.line << "\n";
        EXPECT_EQ(DesktopStoragePaths(dir / "data").storageRoot(), c.root) << c.line;
    }
    // XDG_CONFIG_HOME moves the file.
    fs::create_directories(dir / "cfg");
    std::ofstream(dir / "cfg" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"" << (home / "My Music").string() << "\"\n";
    env.set("XDG_CONFIG_HOME", (dir / "cfg").c_str());
    EXPECT_EQ(DesktopStoragePaths(dir / "data").storageRoot(), (home / "My Music").string());
    env.set("HOME", "/home/player/");
    // XDG_CONFIG_HOME still leads to an existing music folder, so this result shows that the
    // setting wins over it. The closing slash is dropped here, but "/" below must keep its own or
    // it would become empty.
    EXPECT_EQ(DesktopStoragePaths(dir / "data", "/media/music/").storageRoot(), "/media/music");
    EXPECT_EQ(DesktopStoragePaths(dir / "data", "/").storageRoot(), "/");
}

TEST(StoragePaths, ListsSubdirectoriesAndFilesByFullPath) {
    test::TempDir dir;
    fs::create_directories(dir / "albums" / "inner");
    fs::create_directories(dir / "podcasts");
    std::ofstream(dir / "song.mp3") << "x";
    std::ofstream(dir / "SONG.MP3") << "x";
    std::ofstream(dir / ".hidden") << "x";
    // Links are judged by their target: one to a folder is listed with the folders, while a broken
    // one appears in neither list.
    fs::create_directory_symlink(dir / "podcasts", dir / "linked");
    fs::create_symlink(dir / "gone", dir / "broken");
    DesktopStoragePaths paths(dir / "data");
    const std::string d = dir.path().string();

    StoragePaths::Listing subdirs = paths.subdirectories(d);
    EXPECT_TRUE(subdirs.ok()) << subdirs.error;
    EXPECT_EQ(sorted(subdirs.paths), sorted({d + "/albums", d + "/linked", d + "/podcasts"}));
    StoragePaths::Listing files = paths.files(d);
    EXPECT_TRUE(files.ok()) << files.error;
    EXPECT_EQ(sorted(files.paths), sorted({d + "/.hidden", d + "/SONG.MP3", d + "/song.mp3"}));
    EXPECT_TRUE(paths.isDirectory(d + "/albums"));
    EXPECT_FALSE(paths.isDirectory(d + "/song.mp3"));
    EXPECT_FALSE(paths.isDirectory(""));
    Env env;
    env.set("USER", "zantiro-nobody-here");  // no removable drives mounted for this user
    EXPECT_EQ(paths.roots(), std::vector<std::string>{"/"});
}

TEST(StoragePaths, AFailedListingIsEmptyWithAnError) {
    test::TempDir dir;
    std::ofstream(dir / "file") << "x";
    DesktopStoragePaths paths(dir / "data");
    // A missing path and a plain file fail alike. The error field is what tells such a listing
    // from that of a folder that is really empty.
    for (const fs::path& p : {dir / "missing", dir / "file"}) {
        StoragePaths::Listing l = paths.subdirectories(p.string());
        EXPECT_TRUE(l.paths.empty());
        EXPECT_NE(l.error.find(p.string()), std::string::npos) << l.error;
        EXPECT_FALSE(paths.files(p.string()).ok());
    }
}

struct PathCase {
    const char* path;
    const char* extension;
    const char* fileName;
    const char* parent;
    const char* root;
};

TEST(StoragePaths, PathOperations) {
    // A leading dot belongs to the name, so ".hidden" has no extension, and only the last dot
    // counts in "Song.Final.FLAC". A closing slash is ignored when the name is taken. The root is
    // its own parent, so code that climbs upwards must stop there, and a relative path has an
    // empty root.
    const PathCase cases[] = {
        {"/music/song.mp3", ".mp3", "song.mp3", "/music", "/"},
        {"/music/Song.Final.FLAC", ".FLAC", "Song.Final.FLAC", "/music", "/"},
        {"/music/.hidden", "", ".hidden", "/music", "/"},
        {"/music/albums/", "", "albums", "/music", "/"},
        {"/music", "", "music", "/", "/"},
        {"/", "", "", "/", "/"},
        {"relative/x.ogg", ".ogg", "x.ogg", "relative", ""},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(StoragePaths::extension(c.path), c.extension) << c.path;
        EXPECT_EQ(StoragePaths::fileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(StoragePaths::parent(c.path), c.parent) << c.path;
        EXPECT_EQ(StoragePaths::pathRoot(c.path), c.root) << c.path;
    }
    // The "." goes, "b/.." cancels out and the closing slashes are dropped, which leaves "/a/c".
    EXPECT_EQ(StoragePaths::normalise("/a/./b/../c//"), "/a/c");
}

}  // namespace
}  // namespace zantiro

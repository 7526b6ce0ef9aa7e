// Where the game keeps its files and what the file browser may walk: the persistent data folder,
// the storage root, the file-system roots and directory listings.
//
// Listings are virtual so a test can stand in a failing file system; the default bodies use
// std::filesystem and never throw. Paths are plain strings, compared as the browser compares
// them: byte for byte, without a trailing separator (except the root "/").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zantiro {

class StoragePaths {
public:
    // Full paths in the order the file system lists them. On an error `paths` holds what was
    // read before it and `error` says what went wrong.
    struct Listing {
        std::vector<std::string> paths;
        std::string error;
        bool ok() const { return error.empty(); }
    };

    virtual ~StoragePaths() = default;

    // The application's persistent data folder (preference store, song cache), created on demand.
    virtual std::filesystem::path dataFolder() = 0;
    // The top of the player's storage: the browser starts here and going up stops here.
    virtual std::string storageRoot() = 0;
    // The file system's roots, listed by the browser's root mode.
    virtual std::vector<std::string> roots();

    virtual Listing subdirectories(const std::string& dir);
    virtual Listing files(const std::string& dir);  // regular files (symbolic links followed)
    virtual bool isDirectory(const std::string& path);

    // Path text operations, the same on every platform.
    static std::string extension(const std::string& path);  // ".mp3"; "" when there is none
    static std::string fileName(const std::string& path);   // last component
    static std::string parent(const std::string& path);     // the root's parent is the root
    static std::string pathRoot(const std::string& path);   // "/" for an absolute path, else ""
    static std::string normalise(const std::string& path);  // lexically normal, no trailing "/"

private:
    Listing list(const std::string& dir, bool wantDirectories);
};

}  // namespace zantiro

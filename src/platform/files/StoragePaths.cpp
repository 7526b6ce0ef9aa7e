/*
 * Lists folders and takes path strings apart. Both listing calls share one private routine that
 * differs only in the entry type it keeps, and file-system failures come back as text or false
 * instead of exceptions. The path helpers work on the text alone and never touch the disk.
 */
#include "platform/files/StoragePaths.h"

namespace fs = std::filesystem;

namespace zantiro {

std::vector<std::string> StoragePaths::roots() { return {"/"}; }

StoragePaths::Listing StoragePaths::subdirectories(const std::string& dir) { return list(dir, true); }

StoragePaths::Listing StoragePaths::files(const std::string& dir) { return list(dir, false); }

bool StoragePaths::isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

StoragePaths::Listing StoragePaths::list(const std::string& dir, bool wantDirectories) {
    Listing out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        out.error = "cannot list " + dir + ": " + ec.message();
        return out;
    }
    while (it != fs::directory_iterator()) {
        // A broken link or an entry that vanished is neither a directory nor a file: skip it.
        std::error_code typeEc;
        bool match = wantDirectories ? it->is_directory(typeEc) : it->is_regular_file(typeEc);
        if (match && !typeEc) out.paths.push_back(it->path().string());
        // The error-code form is needed because ++ would throw when reading the folder fails
        // midway.
        it.increment(ec);
        if (ec) {
            out.error = "cannot list " + dir + ": " + ec.message();
            break;
        }
    }
    return out;
}

std::string StoragePaths::normalise(const std::string& path) {
    if (path.empty()) return path;
    // Dots are resolved as text: /music/../songs/ becomes /songs/ and then /songs, even if /music
    // is a symbolic link to somewhere else.
    std::string s = fs::path(path).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string StoragePaths::extension(const std::string& path) {
    return fs::path(normalise(path)).extension().string();
}

std::string StoragePaths::fileName(const std::string& path) {
    return fs::path(normalise(path)).filename().string();
}

std::string StoragePaths::parent(const std::string& path) {
    // Without normalising first, the parent of /music/ would come out as /music instead of /.
    fs::path p(normalise(path));
    if (p == p.root_path()) return p.string();
    return p.parent_path().string();
}

std::string StoragePaths::pathRoot(const std::string& path) { return fs::path(path).root_path().string(); }

}  // namespace zantiro

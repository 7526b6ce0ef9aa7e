/*
 * Scans one folder without descending into it and deletes leftover ".part" entries, skipping those
 * it cannot inspect or remove and ending the scan if the listing itself fails.
 */
#include "platform/http/PartialDownloads.h"

namespace zantiro {

std::vector<std::string> removeStalePartialDownloads(const std::filesystem::path& folder,
                                                     std::chrono::seconds minAge) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".part") continue;
        std::error_code typeEc;
        const fs::file_status st = it->symlink_status(typeEc);
        if (typeEc || !(fs::is_regular_file(st) || fs::is_symlink(st))) continue;
        // A link's own time: what it points at is not ours to judge.
        const fs::file_time_type written = fs::is_symlink(st) ? now - minAge : fs::last_write_time(p, typeEc);
        // A link is given an age of exactly `minAge`, so it passes; with 60 s, a file written 59 s
        // ago stays and one written 60 s ago goes.
        if (typeEc || now - written < minAge) continue;
        if (fs::remove(p, typeEc)) removed.push_back(p.filename().string());
    }
    return removed;
}

}  // namespace zantiro

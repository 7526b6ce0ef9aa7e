/*
 * Recognises cached songs by file name and moves those lying at the data folder's top into songs/.
 * The move lists its candidates first and then renames them one by one; a file that cannot be
 * moved is skipped and the rest go on.
 */
#include "platform/files/DataFolder.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zantiro {

namespace {

constexpr std::array<const char*, 7> kAudioExtensions = {".mp3", ".ogg", ".opus", ".flac", ".wav", ".m4a", ".aac"};

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool hasAudioExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    // The last dot counts and case does not: "Tune.live.MP3" gives ".mp3".
    const std::string ext = lower(name.substr(dot));
    return std::any_of(kAudioExtensions.begin(), kAudioExtensions.end(), [&ext](const char* e) { return ext == e; });
}

}  // namespace

bool DataFolder::isSongFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return hasAudioExtension(name);
}

std::vector<std::string> DataFolder::migrate(const std::filesystem::path& data) {
    namespace fs = std::filesystem;
    std::vector<std::string> moved;
    std::error_code ec;
    // Gathered before anything is renamed, since changing a directory during iteration leaves open
    // which entries the iterator still shows.
    std::vector<fs::path> found;
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // is_regular_file follows links, so a link to a song needs the second test to be left out.
        if (!it->is_regular_file(typeEc) || typeEc || it->is_symlink(typeEc)) continue;
        const std::string name = it->path().filename().string();
        if (isSongFileName(name)) found.push_back(it->path());
    }
    if (found.empty()) return moved;
    const fs::path to = songs(data);
    fs::create_directories(to, ec);
    if (ec) return moved;
    for (const fs::path& from : found) {
        std::error_code e;
        const fs::path target = to / from.filename();
        // symlink_status counts a dangling link as taken too; rename would replace it.
        if (fs::exists(fs::symlink_status(target, e))) continue;
        fs::rename(from, target, e);  // the same file system: a rename, nothing copied or lost
        if (!e) moved.push_back(from.filename().string());
    }
    return moved;
}

}  // namespace zantiro

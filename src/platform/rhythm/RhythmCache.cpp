/*
 * Maps song digests to files in one folder and reads, checks, writes and evicts those files.
 * load() passes an entry through a size limit, the JSON parser and implausible(), and deletes it
 * when one of them objects. store() writes the new entry, drops the song's entries of other
 * versions and ends with trim(). The modification time of an entry is its record of last use:
 * load() renews it on a hit and trim() sorts by it. Fingerprints depend on their entry, so store()
 * has to come before storeFingerprint().
 */
#include "platform/rhythm/RhythmCache.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/audio/FingerprintMatch.h"
#include "platform/engine/Log.h"
#include "platform/files/FileOps.h"
#include "platform/rhythm/LoudnessEnvelope.h"

#ifndef ZANTIRO_RHYTHM_VERSION
// Stands in when the build passes no version; entries are then named "<digest>-dev.json" and
// shared by all such builds.
#define ZANTIRO_RHYTHM_VERSION "dev"
#endif

namespace fs = std::filesystem;

namespace zantiro {

namespace {

// Lower case hex only. The digest becomes part of a file name, so this also keeps separators and
// dots out of the path; callers check it before touching a file.
bool isDigest(const std::string& d) {
    return d.size() == 64 && std::all_of(d.begin(), d.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A writer's temporary file (see writeFileAtomically): "<digest>-<version>.json.tmp-<pid>" or
// "<digest>.print.tmp-<pid>".
bool isTemporary(const fs::path& p) {
    // The process id follows the marker, so the extension of such a name is ".tmp-<pid>" and a
    // test for ".json" or ".print" would miss it.
    const std::string name = p.filename().string();
    return name.find(".json.tmp-") != std::string::npos || name.find(".print.tmp-") != std::string::npos;
}

// The name carries no version: one print serves the song, while trim() and fingerprint() look for
// the entry of the running version.
fs::path printFile(const fs::path& folder, const std::string& digest) { return folder / (digest + ".print"); }

// Bytes an entry takes per feature in the file form, with room to spare.
constexpr long long kBytesPerFeature = 48;

}  // namespace

// The folder is not created here but by store(); until then load() simply misses and the directory
// loops end at once.
RhythmCache::RhythmCache(fs::path folder, long long maxBytes, int maxEntries)
    : folder_(std::move(folder)), maxBytes_(maxBytes), maxEntries_(maxEntries) {}

const char* RhythmCache::analyzerVersion() { return ZANTIRO_RHYTHM_VERSION; }

fs::path RhythmCache::entryFile(const std::string& digest) const {
    return folder_ / (digest + "-" + analyzerVersion() + ".json");
}

// For a song of 200 s, 201 s × 35 features × 48 bytes gives 337680, plus 4096 fixed, before the
// loudness share. A negative length counts as zero.
long long RhythmCache::maxEntryBytes(double songSeconds) {
    const double seconds = std::max(0.0, songSeconds) + 1;
    // The loudness track adds a level per hop, a few bytes each.
    return 4096 + static_cast<long long>(seconds * (kMaxOnsetsPerSecond + kMaxBeatsPerSecond)) * kBytesPerFeature +
           static_cast<long long>(seconds / LoudnessEnvelope::kHopSeconds) * 8;
}

// Returns the first objection found. The test for empty tracks must stay ahead of the back() calls
// below, which need at least one feature.
std::string RhythmCache::implausible(const RhythmData& data, double songSeconds) {
    const OnsetTrack* onsets = data.onsetTrack();
    const BeatTrack* beats = data.beatTrack();
    if (!onsets || !beats) return "missing tracks";
    if (onsets->empty() || beats->empty()) return "no onsets or no beats";
    const double seconds = std::max(0.0, songSeconds) + 1;  // a second's slack for rounding at the end
    // With the extra second, a 200 s song may have 201 × 25 = 5025 onsets; 5026 are refused. The
    // limit for beats is 2010.
    if (static_cast<double>(onsets->size()) > seconds * kMaxOnsetsPerSecond)
        return std::to_string(onsets->size()) + " onsets for a song of " + std::to_string(static_cast<int>(songSeconds)) + " s";
    if (static_cast<double>(beats->size()) > seconds * kMaxBeatsPerSecond)
        return std::to_string(beats->size()) + " beats for a song of " + std::to_string(static_cast<int>(songSeconds)) + " s";
    // The range test is negated so that a NaN tempo, which fails every comparison, is refused too.
    for (const Beat& b : beats->features())
        if (!(b.bpm >= kMinBpm && b.bpm <= kMaxBpm)) return "a tempo of " + std::to_string(b.bpm) + " BPM";
    // Times ascend (the loader checks it), so the last of each track is the latest.
    if (onsets->features().back().timeSeconds > seconds || beats->features().back().timeSeconds > seconds)
        return "features after the song's end";
    // Loudness is optional: a missing track passes, one that is too long does not.
    if (const LoudnessTrack* l = data.loudnessTrack(); l && l->lengthSeconds() > seconds)
        return "loudness after the song's end";
    return {};
}

std::vector<std::string> RhythmCache::removeTemporaryFiles() {
    std::vector<std::string> removed;
    std::error_code ec;
    // ec steers the loop and e2 takes the errors of single files, so a file that cannot be removed
    // does not end the scan.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (!isTemporary(it->path()) || it->is_directory(e2)) continue;
        if (fs::remove(it->path(), e2)) removed.push_back(it->path().filename().string());
    }
    return removed;
}

// Null with `damaged` false is a plain miss; null with it true means an entry was found and
// rejected.
std::shared_ptr<const RhythmData> RhythmCache::load(const std::string& digest, double songSeconds, bool* damaged) {
    if (damaged) *damaged = false;
    if (!isDigest(digest)) return nullptr;
    const fs::path file = entryFile(digest);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    std::string text, error;
    std::optional<RhythmData> data;
    // The size first: an entry far larger than the song's rhythm is not read into memory at all.
    const auto bytes = fs::file_size(file, ec);
    // If the size cannot be read, this test is skipped and readFile() decides, supplying its own
    // error text.
    if (!ec && static_cast<long long>(bytes) > maxEntryBytes(songSeconds))
        error = file.filename().string() + ": " + std::to_string(bytes) + " bytes, more than a song's rhythm";
    else if (readFile(file, text, error))
        data = RhythmData::fromJson(text, file.filename().string(), error);
    if (data) {
        if (std::string why = implausible(*data, songSeconds); !why.empty()) {
            error = file.filename().string() + ": " + why;
            data.reset();
        }
    }
    if (!data) {
        if (error.empty()) error = file.filename().string() + ": missing tracks";
        Log::warning("rhythm cache: " + error + "; removed, the song is analysed again");
        fs::remove(file, ec);
        if (damaged) *damaged = true;
        return nullptr;
    }
    // Used now: the last to go when the cache is trimmed.
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    // A failure to renew the time is ignored: the data is still good, and the entry just keeps its
    // older place in the trim order.
    return std::make_shared<const RhythmData>(std::move(*data));
}

bool RhythmCache::store(const std::string& digest, const RhythmData& data, std::string& error) {
    if (!isDigest(digest)) {
        error = "not a song digest";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error = "cannot create " + folder_.string() + ": " + ec.message();
        return false;
    }
    // Written before anything is deleted, so a failed write leaves the song's other entries as
    // they were.
    if (!writeFileAtomically(entryFile(digest), data.toJson(), error)) return false;
    // The same song's entries of other analyser versions can never be read again.
    const std::string mine = entryFile(digest).filename().string();
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code e2;
        // The prefix test ties the file to this digest, and the extension test spares temporary
        // files, whose names end in the process id. The print has no "-" after the digest, so it
        // stays as well.
        if (name != mine && name.rfind(digest + "-", 0) == 0 && it->path().extension() == ".json") fs::remove(it->path(), e2);
    }
    // Runs last so that the new entry counts towards the bounds.
    trim();
    return true;
}

// Clears `print` first, so that a miss does not leave the caller with values from an earlier song.
bool RhythmCache::fingerprint(const std::string& digest, std::vector<uint32_t>& print) const {
    print.clear();
    std::error_code ec;
    if (!isDigest(digest) || !fs::is_regular_file(entryFile(digest), ec)) return false;
    const fs::path file = printFile(folder_, digest);
    // A song's print is a few kilobytes; anything far larger is not one.
    const auto bytes = fs::file_size(file, ec);
    if (ec || bytes > 1024 * 1024) return false;
    std::string text, error;
    // Each 32-bit value takes eight characters, so a length that is no multiple of eight means a
    // cut or foreign file.
    if (!readFile(file, text, error) || text.size() % 8 != 0) return false;
    print = decodeFingerprint(text);
    // 80 characters must give 10 values; any other count means the text did not decode in full. An
    // empty file gives 0 = 0 and succeeds with an empty print.
    return print.size() * 8 == text.size();
}

bool RhythmCache::storeFingerprint(const std::string& digest, const std::vector<uint32_t>& print, std::string& error) {
    std::error_code ec;
    // A print without an entry would be deleted by the next trim().
    if (!isDigest(digest) || !fs::is_regular_file(entryFile(digest), ec)) {
        error = "no entry to keep the fingerprint beside";
        return false;
    }
    return writeFileAtomically(printFile(folder_, digest), encodeFingerprint(print), error);
}

// Works in two passes: entries and temporary files down to the bounds, then prints left without an
// entry. Prints do not count towards the bounds.
void RhythmCache::trim() {
    struct Entry {
        fs::path file;
        fs::file_time_type used;
        long long bytes;
    };
    std::vector<Entry> entries;
    long long total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        // A killed writer's temporary file takes room like an entry; as the oldest, it goes first.
        if (!it->is_regular_file(e2) || (it->path().extension() != ".json" && !isTemporary(it->path()))) continue;
        const long long bytes = static_cast<long long>(it->file_size(e2));
        const auto used = isTemporary(it->path()) ? fs::file_time_type::min() : it->last_write_time(e2);
        if (e2) continue;
        entries.push_back({it->path(), used, bytes});
        total += bytes;
    }
    if (total > maxBytes_ || static_cast<int>(entries.size()) > maxEntries_) {
        // Oldest first. With 1003 small entries and a limit of 1000, the loop removes three and
        // stops.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
        size_t count = entries.size();
        for (const Entry& e : entries) {
            if (total <= maxBytes_ && static_cast<int>(count) <= maxEntries_) break;
            // Only a removal that worked lowers the totals; otherwise the next oldest file is
            // tried.
            if (fs::remove(e.file, ec)) {
                total -= e.bytes;
                --count;
            }
        }
    }
    // A print goes with its entry (of this analyser: the others are never read again).
    std::vector<fs::path> orphans;
    // Runs after the eviction, so prints of entries just evicted go in the same call. They are
    // collected first and removed afterwards, which keeps the folder unchanged during the scan.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code e2;
        if (p.extension() == ".print" && !fs::exists(entryFile(p.stem().string()), e2)) orphans.push_back(p);
    }
    for (const fs::path& p : orphans) fs::remove(p, ec);
}

}  // namespace zantiro

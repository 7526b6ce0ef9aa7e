/*
 * Keeps best scores and stars for up to 200 songs under numbered preference keys, recognising a
 * song by its file digest or its fingerprint. play() goes through find(), which takes the record
 * from lookup() or has makeRecord() create one, then stamps the record as played and raises its
 * bests. Nothing is cached between calls: the preference store is the only state.
 */
#include "import/SongRecords.h"

#include <algorithm>
#include <limits>

#include "platform/audio/FingerprintMatch.h"
#include "platform/prefs/PreferenceStore.h"

namespace zantiro {

namespace {

constexpr int kMaxShift = 4;  // items (about half a second) of start offset between two files
constexpr size_t kMinOverlap = 40;

std::string key(const char* name, int n) { return std::string(name) + std::to_string(n); }

}  // namespace

// The stored count, or, when it is damaged (negative, past the bound), the records actually
// there: a count of -5 wrote records under keys never read and later overwrote record 0.
int SongRecords::recordCount() {
    const int stored = prefs_.GetInt("MySongCount", 0);
    if (stored >= 0 && stored <= kMaxSongs) return stored;
    // Becomes the highest used slot plus one, not the number of used slots: with records at 0 and
    // 3 the count is 4, so a gap hides no later record.
    int count = 0;
    for (int n = 0; n < kMaxSongs; ++n)
        if (prefs_.HasKey(key("MySongDigest", n)) || prefs_.HasKey(key("MySongPrint", n))) count = n + 1;
    prefs_.SetInt("MySongCount", count);
    return count;
}

double SongRecords::similarity(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    return fingerprintSimilarity(a, b, kMaxShift, kMinOverlap);
}

std::string SongRecords::encode(const std::vector<uint32_t>& print) { return encodeFingerprint(print); }

std::vector<uint32_t> SongRecords::decode(const std::string& text) { return decodeFingerprint(text); }

int SongRecords::lookup(const std::string& digest, const std::vector<uint32_t>& print) {
    const int count = recordCount();
    if (!digest.empty())
        for (int n = 0; n < count; ++n)
            if (prefs_.GetString(key("MySongDigest", n)) == digest) return n;
    if (print.size() < kMinOverlap) return -1;
    int found = -1;
    // Starting at the threshold makes one comparison do both jobs: shares of 0.78, 0.86 and 0.83
    // pick record 1, and no share of 0.80 or more leaves -1. On a tie the later record wins.
    double best = kSameSong;
    for (int n = 0; n < count; ++n) {
        const double s = similarity(print, decode(prefs_.GetString(key("MySongPrint", n))));
        if (s >= best) {
            best = s;
            found = n;
        }
    }
    return found;
}

int SongRecords::makeRecord(const std::string& digest, const std::vector<uint32_t>& print) {
    const int count = recordCount();
    int n = count;
    if (count >= kMaxSongs) {
        // Finds the smallest play stamp: stamps 7, 3, 9 would pick slot 1. A record with no stamp
        // reads as 0 and so goes before the played ones.
        int oldest = std::numeric_limits<int>::max();
        for (int i = 0; i < kMaxSongs; ++i) {
            const int played = prefs_.GetInt(key("MySongPlayed", i), 0);
            if (played < oldest) {
                oldest = played;
                n = i;
            }
        }
    } else {
        prefs_.SetInt("MySongCount", count + 1);
    }
    prefs_.SetString(key("MySongDigest", n), digest);
    prefs_.SetString(key("MySongPrint", n), encode(std::vector<uint32_t>(print.begin(), print.begin() + static_cast<long>(std::min(print.size(), kPrintItems)))));
    // A reused slot still holds the former song's best and stars, which must not pass to the new
    // one.
    prefs_.SetInt(key("MySongBest", n), 0);
    prefs_.SetInt(key("MySongStars", n), 0);
    return n;
}

SongRecords::Record SongRecords::find(const std::string& digest, const std::vector<uint32_t>& fingerprint) {
    Record r;
    if (digest.empty() && fingerprint.size() < kMinOverlap) return r;
    r.index = lookup(digest, fingerprint);
    if (r.index < 0) r.index = makeRecord(digest, fingerprint);
    r.best = prefs_.GetInt(key("MySongBest", r.index), 0);
    r.stars = prefs_.GetInt(key("MySongStars", r.index), 0);
    return r;
}

SongRecords::Record SongRecords::play(const std::string& digest, const std::vector<uint32_t>& fingerprint, int score, int stars) {
    Record r = find(digest, fingerprint);
    if (r.index < 0) return r;
    // Counting up before stamping gives the first play 1, above the 0 of a record never played.
    const int clock = prefs_.GetInt("MySongClock", 0) + 1;
    prefs_.SetInt("MySongClock", clock);
    prefs_.SetInt(key("MySongPlayed", r.index), clock);
    // This file is now known by its bytes too.
    if (!digest.empty()) prefs_.SetString(key("MySongDigest", r.index), digest);
    // Score and stars are raised separately: 500 with 3 stars, then a run of 600 with 2, leaves
    // 600 with 3. An equal score is no new best.
    if (score > r.best) {
        r.best = score;
        r.newBest = true;
        prefs_.SetInt(key("MySongBest", r.index), score);
    }
    if (stars > r.stars) {
        r.stars = stars;
        prefs_.SetInt(key("MySongStars", r.index), stars);
    }
    return r;
}

}  // namespace zantiro

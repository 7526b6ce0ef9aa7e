// The player's records on their own songs: best score and stars per song, found by the song's
// acoustic fingerprint, so the same recording in another file or encoding keeps its record (the
// file's digest finds it first when the bytes are the same). Kept in the preference store:
//   "MySongCount"                      records made so far (at most kMaxSongs are kept)
//   "MySongPrint" + n, "MySongDigest" + n   how record n is recognised
//   "MySongBest" + n, "MySongStars" + n     its best score and best star count
//   "MySongPlayed" + n                 when it was last played ("MySongClock" counts plays)
// Past kMaxSongs, the record played longest ago is reused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zantiro {

class PreferenceStore;

class SongRecords {
public:
    static constexpr int kMaxSongs = 200;
    static constexpr size_t kPrintItems = 240;     // about half a minute of fingerprint
    static constexpr double kSameSong = 0.80;      // share of equal fingerprint bits

    struct Record {
        int index = -1;
        int best = 0;
        int stars = 0;
        bool newBest = false;
    };

    explicit SongRecords(PreferenceStore& prefs) : prefs_(prefs) {}

    // The record of this song (made when it has none); index -1 when the song cannot be
    // recognised (no digest and no fingerprint).
    Record find(const std::string& digest, const std::vector<uint32_t>& fingerprint);
    // Plays `score` and `stars` into the record: the best of each is kept.
    Record play(const std::string& digest, const std::vector<uint32_t>& fingerprint, int score, int stars);

    // Share of equal bits of two fingerprints at their best alignment (a few items either way).
    static double similarity(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b);
    static std::string encode(const std::vector<uint32_t>& print);
    static std::vector<uint32_t> decode(const std::string& text);

private:
    int recordCount();
    int lookup(const std::string& digest, const std::vector<uint32_t>& print);
    int makeRecord(const std::string& digest, const std::vector<uint32_t>& print);

    PreferenceStore& prefs_;
};

}  // namespace zantiro

// The rhythm of one song: tracks of features (onset tracks, beat tracks), and the rhythm data
// file that ships with each built-in level:
//
//   {"version":1,"onsets":[[timeSeconds,strength],...],"beats":[[timeSeconds,bpm],...],
//    "loudness":{"hopSeconds":h,"levels":[level,...]}}
//
// A file holds one onset track and one beat track, and may hold a loudness track (files written
// before it existed have none, and load as they did). Loading never throws: a malformed,
// truncated or out-of-range file gives an error text naming the file and the reason.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rhythm/BeatTrack.h"
#include "platform/rhythm/LoudnessTrack.h"
#include "platform/rhythm/OnsetTrack.h"

namespace zantiro {

class RhythmData {
public:
    using Track = std::variant<OnsetTrack, BeatTrack, LoudnessTrack>;

    void addTrack(Track track) { tracks_.push_back(std::move(track)); }
    const std::vector<Track>& tracks() const { return tracks_; }

    // The first track of that feature type, or null.
    template <class T>
    const T* track() const {
        for (const Track& t : tracks_)
            if (const T* p = std::get_if<T>(&t)) return p;
        return nullptr;
    }
    const OnsetTrack* onsetTrack() const { return track<OnsetTrack>(); }
    const BeatTrack* beatTrack() const { return track<BeatTrack>(); }
    const LoudnessTrack* loudnessTrack() const { return track<LoudnessTrack>(); }

    // The file form of the first onset track and the first beat track (empty when absent), and
    // of the first loudness track when there is one.
    std::string toJson() const;
    // `name` is used in error texts. Times (0..1e7 s) must ascend, strengths lie in 0..1,
    // bpm in 0.01..10000; loudness levels lie in 0..1, its hop in 0.001..10 s, and it spans
    // no more than 1e7 s.
    static std::optional<RhythmData> fromJson(std::string_view text, const std::string& name,
                                              std::string& error);
    static std::optional<RhythmData> loadFile(const std::filesystem::path& file, std::string& error);
    // Returns false with an error text when the file cannot be written completely.
    bool saveFile(const std::filesystem::path& file, std::string& error) const;

private:
    std::vector<Track> tracks_;
};

}  // namespace zantiro

/*
 * Converts rhythm data to and from JSON text: a version, onsets and beats as arrays of [time,
 * value] pairs, and an optional loudness object. loadFile() reads the text and hands it to
 * fromJson(), which runs readTrack() and readLoudness() and builds the result only after every
 * part has passed. A failure travels upward as text, gaining the array position and then the
 * file's name. Limits in the readers and rounding in toJson() belong together: a change to one
 * needs a look at the other.
 */
#include "platform/rhythm/RhythmData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace zantiro {

namespace {

using nlohmann::json;

// Rhythm data of a long song is well under a megabyte; a bigger file is not ours.
constexpr std::uintmax_t kMaxFileBytes = 64ull << 20;

// Rounded to `decimals` places; dividing by the power of ten keeps the printed form short.
double rounded(double v, int decimals) {
    // 1.23456 at 4 decimals becomes 12345.6, then 12346, then 1.2346.
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// Reads one [time, value] pair; `valueOk` checks the second number.
template <class Check>
bool readPair(const json& entry, float& timeSeconds, float& value, Check valueOk, std::string& why) {
    // Type and size are tested before the elements are used, since indexing a constant JSON array
    // past its end is undefined.
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number() || !entry[1].is_number()) {
        why = "expected a [time, value] pair of numbers";
        return false;
    }
    // Checked as doubles before narrowing, so a number too large for a float is refused rather
    // than converted.
    double t = entry[0].get<double>();
    double v = entry[1].get<double>();
    // Bounds hold after the rounding of toJson, so whatever loads also saves and reloads.
    if (!std::isfinite(t) || t < 0 || t > 1e7) {
        why = "time out of range";
        return false;
    }
    if (!std::isfinite(v) || !valueOk(v)) {
        why = "value out of range";
        return false;
    }
    timeSeconds = static_cast<float>(t);
    value = static_cast<float>(v);
    return true;
}

// Shared by onsets and beats: `make` builds the feature and `valueOk` sets the range of its value.
// A missing key is an error, an empty array is not. Reasons name the place, as in "beats[3]: value
// out of range".
template <class Feature, class Make, class Check>
bool readTrack(const json& doc, const char* key, std::vector<Feature>& out, Make make, Check valueOk,
               std::string& why) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        why = std::string("\"") + key + "\" must be an array";
        return false;
    }
    out.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
        float t = 0, v = 0;
        std::string pairWhy;
        if (!readPair((*it)[i], t, v, valueOk, pairWhy)) {
            why = std::string(key) + "[" + std::to_string(i) + "]: " + pairWhy;
            return false;
        }
        // Equal times are allowed, only a step back is refused: 1.0, 1.0, 2.0 loads, but 1.0, 0.9
        // does not. RhythmCache::implausible() relies on this order when it takes the last feature
        // as the latest.
        if (!out.empty() && t < out.back().timeSeconds) {
            why = std::string(key) + "[" + std::to_string(i) + "]: times must ascend";
            return false;
        }
        out.push_back(make(t, v));
    }
    return true;
}

// The optional loudness track: {"hopSeconds":h,"levels":[...]}.
bool readLoudness(const json& value, std::optional<LoudnessTrack>& out, std::string& why) {
    // A value that is no object sets both iterators to end(), so the one test below covers a wrong
    // type and a missing key, and does so before either is dereferenced.
    auto hop = value.is_object() ? value.find("hopSeconds") : value.end();
    auto levels = value.is_object() ? value.find("levels") : value.end();
    if (hop == value.end() || levels == value.end() || !hop->is_number() || !levels->is_array()) {
        why = "\"loudness\" must hold a number \"hopSeconds\" and an array \"levels\"";
        return false;
    }
    const double h = hop->get<double>();
    // The lower limit survives the rounding to 6 decimals in toJson(), so an accepted hop is never
    // saved as zero.
    if (!std::isfinite(h) || h < 0.001 || h > 10) {
        why = "loudness: hopSeconds out of range";
        return false;
    }
    // Length is hop times count: 6000 levels at 0.01 s make 60 s. The limit is the same as for
    // feature times.
    if (h * static_cast<double>(levels->size()) > 1e7) {
        why = "loudness: longer than any song";
        return false;
    }
    std::vector<float> v;
    v.reserve(levels->size());
    for (size_t i = 0; i < levels->size(); ++i) {
        const json& e = (*levels)[i];
        // Anything but a number becomes -1, which the range check below rejects with the same
        // message.
        const double x = e.is_number() ? e.get<double>() : -1;
        if (!std::isfinite(x) || x < 0 || x > 1) {
            why = "loudness.levels[" + std::to_string(i) + "]: expected a number in 0..1";
            return false;
        }
        v.push_back(static_cast<float>(x));
    }
    // Set only after all levels have passed, so a failure leaves `out` untouched.
    out = LoudnessTrack(h, std::move(v));
    return true;
}

}  // namespace

// A missing onset or beat track is written as an empty array, because fromJson() demands both
// keys. Rounding cannot reverse two times, so an ascending track stays ascending; close times may
// become equal, which readTrack() accepts.
std::string RhythmData::toJson() const {
    json onsets = json::array();
    json beats = json::array();
    if (const OnsetTrack* t = onsetTrack())
        for (const Onset& o : t->features())
            onsets.push_back({rounded(o.timeSeconds, 4), rounded(o.strength, 3)});
    if (const BeatTrack* t = beatTrack())
        for (const Beat& b : t->features())
            beats.push_back({rounded(b.timeSeconds, 4), rounded(b.bpm, 2)});
    // fromJson() accepts exactly this version number, so the two must change together.
    json doc = {{"version", 1}, {"onsets", std::move(onsets)}, {"beats", std::move(beats)}};
    // An empty loudness track is left out, and so reads back as no track at all.
    if (const LoudnessTrack* t = loudnessTrack(); t && !t->empty()) {
        json levels = json::array();
        for (float v : t->levels()) levels.push_back(rounded(v, 3));
        doc["loudness"] = {{"hopSeconds", rounded(t->hopSeconds(), 6)}, {"levels", std::move(levels)}};
    }
    return doc.dump() + "\n";
}

std::optional<RhythmData> RhythmData::fromJson(std::string_view text, const std::string& name,
                                               std::string& error) {
    // With exceptions off, bad text yields a discarded value, tested first below.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return std::nullopt;
    };
    if (doc.is_discarded()) return fail("not valid JSON (malformed or truncated)");
    if (!doc.is_object()) return fail("expected a JSON object");
    auto version = doc.find("version");
    // The integer test comes before get(); a version written as 1.0 is a floating-point number and
    // is refused.
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != 1)
        return fail("unsupported or missing \"version\" (expected 1)");

    std::string why;
    std::vector<Onset> onsets;
    std::vector<Beat> beats;
    if (!readTrack(doc, "onsets", onsets, [](float t, float s) { return Onset{t, s}; },
                   [](double s) { return s >= 0 && s <= 1; }, why))
        return fail(why);
    // Much wider than the tempi RhythmCache accepts: this only bounds what the format can hold.
    // The lowest value, 0.01, is the smallest that does not round to zero at 2 decimals.
    if (!readTrack(doc, "beats", beats, [](float t, float bpm) { return Beat{t, bpm}; },
                   [](double bpm) { return bpm >= 0.01 && bpm <= 1e4; }, why))
        return fail(why);
    std::optional<LoudnessTrack> loudness;
    // No loudness is fine, but a malformed one fails the whole document.
    if (auto it = doc.find("loudness"); it != doc.end() && !readLoudness(*it, loudness, why)) return fail(why);

    RhythmData data;
    data.addTrack(OnsetTrack(std::move(onsets)));
    data.addTrack(BeatTrack(std::move(beats)));
    if (loudness) data.addTrack(std::move(*loudness));
    error.clear();
    return data;
}

std::optional<RhythmData> RhythmData::loadFile(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    std::error_code ec;
    auto bytes = std::filesystem::file_size(file, ec);
    if (ec) {
        error = name + ": " + ec.message();
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so the size of the file cannot demand more memory
    // than the limit.
    if (bytes > kMaxFileBytes) {
        error = name + ": file too large for rhythm data";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(bytes), '\0');
    // Asks for exactly the measured size; a file that has shrunk since then fails the read instead
    // of giving partly zeroed text.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = name + ": cannot read the file";
        return std::nullopt;
    }
    return fromJson(text, name, error);
}

bool RhythmData::saveFile(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string text = toJson();
    // The flush pushes buffered text out now, so that a full disk is reported here and not lost
    // when the stream closes.
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
        error = file.string() + ": cannot write the file";
        return false;
    }
    error.clear();
    return true;
}

}  // namespace zantiro

/*
 * Converts rhythm data to and from a JSON document with a version and two arrays of [time, value]
 * pairs. Reading is strict: fromJson passes each array through readTrack, which checks pair by
 * pair with readPair, and the first problem rejects the whole document with a message naming the
 * source. saveFile and loadFile wrap the same two conversions around a file. The rounding in
 * toJson and the bounds in fromJson belong together, so changing one means checking the other.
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
    // For a float strength of 0.1, held as about 0.100000001, 3 decimals give 100 / 1000, which
    // prints as 0.1.
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// Reads one [time, value] pair; `valueOk` checks the second number.
template <class Check>
bool readPair(const json& entry, float& timeSeconds, float& value, Check valueOk, std::string& why) {
    // The types are checked first because get<double>() throws on a value that is not a number.
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number() || !entry[1].is_number()) {
        why = "expected a [time, value] pair of numbers";
        return false;
    }
    // Kept as doubles until the range checks pass, so the narrowing to float only sees values in
    // range.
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

// Reads the array under `key` into `out`, building each feature with `make`. A failure names the
// element, as in "beats[3]: value out of range", and leaves the earlier ones in `out`, so the
// caller must discard it.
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
        // Equal times pass: toJson rounds to 4 decimals, so 12.34561 and 12.34563 are both saved
        // as 12.3456 and must load again.
        if (!out.empty() && t < out.back().timeSeconds) {
            why = std::string(key) + "[" + std::to_string(i) + "]: times must ascend";
            return false;
        }
        out.push_back(make(t, v));
    }
    return true;
}

}  // namespace

// A missing track is written as an empty array, not left out, because readTrack refuses a document
// without the key.
std::string RhythmData::toJson() const {
    json onsets = json::array();
    json beats = json::array();
    if (const OnsetTrack* t = onsetTrack())
        for (const Onset& o : t->features())
            onsets.push_back({rounded(o.timeSeconds, 4), rounded(o.strength, 3)});
    if (const BeatTrack* t = beatTrack())
        for (const Beat& b : t->features())
            beats.push_back({rounded(b.timeSeconds, 4), rounded(b.bpm, 2)});
    // The JSON library turns a braced list into an object when each element is a pair starting
    // with a string; the number pairs above become arrays instead.
    json doc = {{"version", 1}, {"onsets", std::move(onsets)}, {"beats", std::move(beats)}};
    return doc.dump() + "\n";
}

std::optional<RhythmData> RhythmData::fromJson(std::string_view text, const std::string& name,
                                               std::string& error) {
    // With exceptions off, malformed text comes back as a discarded value, which has to be tested
    // before any other use of doc.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return std::nullopt;
    };
    if (doc.is_discarded()) return fail("not valid JSON (malformed or truncated)");
    if (!doc.is_object()) return fail("expected a JSON object");
    auto version = doc.find("version");
    // The integer test comes before get, so a version written as "1" or 1.0 is refused rather than
    // converted.
    if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != 1)
        return fail("unsupported or missing \"version\" (expected 1)");

    std::string why;
    std::vector<Onset> onsets;
    std::vector<Beat> beats;
    if (!readTrack(doc, "onsets", onsets, [](float t, float s) { return Onset{t, s}; },
                   [](double s) { return s >= 0 && s <= 1; }, why))
        return fail(why);
    // 0.01 is the smallest positive tempo that two decimals can hold, so an accepted one never
    // rounds to 0 when saved.
    if (!readTrack(doc, "beats", beats, [](float t, float bpm) { return Beat{t, bpm}; },
                   [](double bpm) { return bpm >= 0.01 && bpm <= 1e4; }, why))
        return fail(why);

    // Built only after both arrays have passed, so a caller never receives one track without the
    // other.
    RhythmData data;
    data.addTrack(OnsetTrack(std::move(onsets)));
    data.addTrack(BeatTrack(std::move(beats)));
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
    // Checked before the buffer of that size is allocated.
    if (bytes > kMaxFileBytes) {
        error = name + ": file too large for rhythm data";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(bytes), '\0');
    // A file that has shrunk since its size was taken fails here, as read needs the full count. An
    // empty file passes and is then rejected by fromJson as invalid JSON.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = name + ": cannot read the file";
        return std::nullopt;
    }
    return fromJson(text, name, error);
}

bool RhythmData::saveFile(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string text = toJson();
    // The flush pushes buffered bytes out now, so a write error that shows only then is still
    // reported instead of being lost in the destructor.
    if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
        error = file.string() + ": cannot write the file";
        return false;
    }
    error.clear();
    return true;
}

}  // namespace zantiro

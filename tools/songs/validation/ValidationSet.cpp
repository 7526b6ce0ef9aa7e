/*
 * Makes short test clips of randomly drawn songs together with the exact answers a rhythm detector
 * should find in them. Worker threads take composition numbers from a shared counter; each number
 * seeds its own generator, which settles the song and the stretch cut from it, so the result does
 * not depend on which thread does the work. The planned clip then feeds three readers: the
 * synthesiser for the FLAC file, the MIDI export, and the truth written as JSON. They must agree
 * on the clip's bounds, because the truth describes both renderings. The threads share only the
 * counter, a failure flag and the lock around printing.
 */
#include "songs/validation/ValidationSet.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>
#include <vector>

#include "songs/compose/Composer.h"
#include "songs/compose/Rng.h"
#include "songs/compose/SongPlanner.h"
#include "songs/encode/SoundFile.h"
#include "songs/synth/SongRenderer.h"
#include "songs/validation/MidiFile.h"

namespace zantiro::songs {

namespace {

// Must equal the number of Style values, since recipeFor casts a number from 0 to kStyleCount - 1
// to Style. The enum has no count of its own, so a new style is not drawn until this is raised.
constexpr int kStyleCount = 11;
// Notes closer than this to the previous kept onset are one onset (as in the dev corpus).
constexpr double kMergeSeconds = 0.03;
// A General MIDI synthesiser starts a note at its next 64-sample block and needs about 160
// samples more before it is heard: on average 192 samples late.
constexpr double kGmLatencySeconds = 192.0 / 44100.0;

// One composition and the stretch of it to be cut out. The plan and score cover the whole song,
// and both times are in song time; readers subtract startSeconds to get clip time. A note belongs
// to the clip when startSeconds <= start < endSeconds.
struct Clip {
    int composition = 0;
    SongRecipe recipe;
    SongPlan plan;
    Score score;
    double startSeconds = 0, endSeconds = 0;
    std::string window;  // "intro", "break", "change", "band"
};

// Draws a song's parameters from the generator. The order of the draws is part of the result:
// adding, removing or moving one changes what the later ones give, and with them the songs behind
// existing composition numbers.
SongRecipe recipeFor(int composition, Rng& rng) {
    SongRecipe r;
    // Numbers from 100 up stay clear of the catalogue's levels 1 to 18.
    r.level = 100 + composition;
    r.title = "validation " + std::to_string(composition);
    r.style = static_cast<Style>(rng.range(0, kStyleCount - 1));
    r.rootPitchClass = rng.range(0, 11);
    r.mode = static_cast<Mode>(rng.range(0, 3));
    // Drawn evenly on a logarithmic scale, so equal tempo ratios are equally likely. 60 to 120 bpm
    // gets about 58% of the draws, where a plain uniform draw would give it 43%. Rounded to a
    // tenth of a bpm.
    r.bpm = std::round(std::exp(rng.uniform(std::log(60.0), std::log(200.0))) * 10) / 10;
    r.seed = rng.next();
    if (rng.chance(0.3)) {
        r.swing = rng.uniform(0.1, 0.33);
        r.swingUnitBeats = rng.chance(0.5) ? 0.25 : 0.5;
    }
    if (rng.chance(0.2)) {
        // The factor skips 0.96 to 1.04, so a change is a clear step of about 4% or more: 120 bpm
        // times 1.1 gives 132. When this branch is not taken, changeBpm stays 0, which means one
        // tempo throughout.
        const double f = rng.chance(0.5) ? rng.uniform(1.04, 1.15) : rng.uniform(0.87, 0.96);
        r.changeBpm = std::round(r.bpm * f * 10) / 10;
        r.changeAt = SectionKind::Chorus;
        r.changeOccurrence = rng.range(0, 1);
    }
    return r;
}

// Plans the song, picks the stretch to cut and composes the notes. A tempo change takes
// precedence; otherwise the remainder of composition by 3 chooses: 0 the opening, 1 a quiet
// section, 2 a fuller one.
Clip planClip(int composition, double clipSeconds) {
    Rng rng(0x56414C4944ull + static_cast<uint64_t>(composition));  // "VALID"
    Clip c;
    c.composition = composition;
    c.recipe = recipeFor(composition, rng);
    c.plan = SongPlanner::plan(c.recipe);
    const double songEnd = c.plan.endSeconds;
    auto sectionSeconds = [&](const Section& s) { return c.plan.tempo.straightSeconds(s.startBar * TempoMap::kBeatsPerBar); };
    const auto& segments = c.plan.tempo.segments();
    // Asks the finished tempo map rather than the recipe, so the label "change" is given only when
    // the plan really holds a second tempo.
    if (segments.size() > 1) {
        c.window = "change";
        const double change = c.plan.tempo.straightSeconds(segments[1].startBar * TempoMap::kBeatsPerBar);
        // Starts ahead of the change so the old tempo is heard first: a change at 60 s with a draw
        // of 20 starts the clip at 40 s.
        c.startSeconds = std::max(0.0, change - rng.uniform(15, 40));
    } else if (composition % 3 == 0) {
        c.window = "intro";
    } else {
        std::vector<double> starts;
        for (const Section& s : c.plan.sections) {
            const bool quiet = s.kind == SectionKind::Breakdown || s.kind == SectionKind::Bridge;
            // The comparison serves both remainders: composition 4 (remainder 1) collects
            // breakdowns and bridges, composition 5 (remainder 2) collects everything else.
            // Sections at bar 0 are left out, as the opening has its own window.
            if ((composition % 3 == 1) == quiet && s.startBar > 0) starts.push_back(sectionSeconds(s));
        }
        c.window = composition % 3 == 1 ? "break" : "band";
        if (!starts.empty()) {
            // A break is entered from the music before it.
            c.startSeconds = rng.pick(starts) - (c.window == "break" ? rng.uniform(5, 15) : 0.0);
        } else {
            // The song has no section of the wanted sort, so any position will do. The label is
            // reset because it ends up in the truth, which must not claim a break.
            c.window = "band";
            c.startSeconds = rng.uniform(0, std::max(0.0, songEnd - clipSeconds));
        }
    }
    // Pulls the start back until a full clip fits before the last bar ends: with a song end of 150
    // s and 60 s clips, a start of 120 becomes 90. The inner max keeps the upper bound from going
    // below 0 when the song is shorter than the clip.
    c.startSeconds = std::clamp(c.startSeconds, 0.0, std::max(0.0, songEnd - clipSeconds));
    // The end may run into the ring-out after the last bar, so a 300 s clip of a song whose bars
    // end at 150 s lasts about 153 s.
    c.endSeconds = std::min(c.startSeconds + clipSeconds, c.plan.lengthSeconds());
    c.score = Composer::compose(c.plan);
    return c;
}

// Ground truth from the notes: onsets (merged within 30 ms), the quarter-note grid from the beat
// that holds the first note to the last note, its bar lines, and the tempo map, all in clip time.
nlohmann::json truthOf(const Clip& c, double latencySeconds) {
    std::vector<std::pair<double, float>> starts;
    for (int t = 0; t < kTrackCount; ++t) {
        if (static_cast<Track>(t) == Track::Riser) continue;  // a noise swell, never struck
        for (const NoteEvent& e : c.score.tracks[static_cast<size_t>(t)])
            if (e.start >= c.startSeconds && e.start < c.endSeconds && e.velocity > 0) starts.push_back({e.start, e.velocity});
    }
    // Tracks were appended one after another, but the merging below compares each note only with
    // the last kept onset, so it needs them in time order.
    std::sort(starts.begin(), starts.end());
    nlohmann::json onsets = nlohmann::json::array(), velocity = nlohmann::json::array(), beats = nlohmann::json::array(),
                   downbeats = nlohmann::json::array();
    double kept = -1e9;
    for (const auto& [t, v] : starts) {
        // Measured from the kept onset, not from the previous note, so a run of close notes cannot
        // merge without end: notes at 0, 0.02 and 0.04 s give onsets at 0 and 0.04. The merged
        // onset keeps the loudest velocity. The first note always passes, as kept starts far in
        // the past, so velocity.back() exists here.
        if (t - kept < kMergeSeconds) {
            velocity.back() = std::max(velocity.back().get<int>(), static_cast<int>(std::lround(v * 127)));
            continue;
        }
        kept = t;
        // The latency is added after merging, so both truths of a clip hold the same onsets, only
        // shifted. Rounded to microseconds.
        onsets.push_back(std::round((t - c.startSeconds + latencySeconds) * 1e6) / 1e6);
        velocity.push_back(static_cast<int>(std::lround(v * 127)));
    }
    const TempoMap& tempo = c.plan.tempo;
    if (!starts.empty()) {
        const double first = starts.front().first, last = starts.back().first;
        // Beats are counted from the start of the song, not the clip. At 120 bpm a first note at
        // 10.3 s lies in beat 20, at 10.0 s; if the clip starts at 10.2 s that beat is outside,
        // and the grid begins with beat 21 at 10.5 s.
        long long beat = 0;
        // The beat that holds the first note, or the first beat of the clip when that lies before it.
        while (tempo.straightSeconds(static_cast<double>(beat + 1)) <= first + 1e-9) ++beat;
        while (tempo.straightSeconds(static_cast<double>(beat)) < c.startSeconds - 1e-9) ++beat;
        // The grid uses unswung time: swing delays notes, but the beat stays even.
        for (; tempo.straightSeconds(static_cast<double>(beat)) <= last + 1e-9; ++beat) {
            beats.push_back(std::round((tempo.straightSeconds(static_cast<double>(beat)) - c.startSeconds + latencySeconds) * 1e6) / 1e6);
            if (beat % TempoMap::kBeatsPerBar == 0) downbeats.push_back(beats.back());  // bars begin with the song
        }
    }
    // The tempo that lasts longest within the clip.
    nlohmann::json map = nlohmann::json::array();
    double bestBpm = tempo.segments().front().bpm, bestSpan = -1;
    const auto& segs = tempo.segments();
    for (size_t i = 0; i < segs.size(); ++i) {
        const double a = tempo.straightSeconds(segs[i].startBar * TempoMap::kBeatsPerBar);
        // The last tempo has no end of its own; the huge value lets the clip's end decide in the
        // min below.
        const double b = i + 1 < segs.size() ? tempo.straightSeconds(segs[i + 1].startBar * TempoMap::kBeatsPerBar) : 1e300;
        // Overlap of the tempo span with the clip, zero or negative when they do not meet. For a
        // clip from 40 to 100 s with a change at 60 s the spans are 20 and 40 s, so the second
        // tempo is reported, and the map has entries at 0 and 20 s.
        const double span = std::min(b, c.endSeconds) - std::max(a, c.startSeconds);
        if (span <= 0) continue;
        map.push_back({{"time", std::max(0.0, a - c.startSeconds)}, {"bpm", segs[i].bpm}});
        if (span > bestSpan) bestSpan = span, bestBpm = segs[i].bpm;
    }
    return {{"onsets", onsets},
            {"onset_velocity", velocity},
            {"beats", beats},
            {"downbeats", downbeats},
            {"tempo", beats.size() >= 2 ? nlohmann::json(bestBpm) : nlohmann::json(nullptr)},
            {"tempo_map", map},
            {"time_signatures", nlohmann::json::array({{{"time", 0.0}, {"numerator", 4}, {"denominator", 4}}})},
            {"note_ons_in_clip", starts.size()},
            {"format", "rhythm-ground-truth/1"},
            {"duration", c.endSeconds - c.startSeconds},
            {"sample_rate", 44100}};
}

// General MIDI instruments per track, by style family.
std::vector<int> programsFor(Style s) {
    // channels: 0 bass, 1 pad, 2 keys, 3 arp, 4 lead, 5 harmony
    switch (s) {
        case Style::Rock: return {34, 48, 29, 27, 30, 29};
        case Style::Funk: return {36, 61, 4, 27, 65, 61};
        case Style::Reggae: return {33, 16, 0, 27, 56, 65};
        case Style::LoFi: return {32, 89, 4, 11, 11, 4};
        case Style::Chip: return {80, 81, 80, 80, 80, 81};
        default: return {38, 89, 0, 81, 81, 82};
    }
}

// Turns the clip's notes into MIDI notes in clip time. Unlike the truth's onsets they are neither
// merged nor shifted: every note is kept, and the delay arises in the synthesiser that plays the
// file.
std::vector<MidiNote> midiNotesOf(const Clip& c) {
    std::vector<MidiNote> out;
    auto drumKey = [](Track t, float pitch) {
        switch (t) {
            case Track::Kick: return 36;
            case Track::Snare: return 38;
            case Track::Clap: return 39;
            case Track::HatClosed: return 42;
            case Track::HatOpen: return 46;
            case Track::Crash: return 49;
            case Track::Shaker: return 70;
            default: {  // toms, by their tuning
                static const int toms[] = {41, 43, 45, 47, 48, 50};
                // One key for every four semitones from pitch 40, with the ends clamped: pitch 48
                // gives index 2 and key 45, and 60 or higher gives key 50.
                return toms[std::clamp(static_cast<int>(std::lround((pitch - 40) / 4)), 0, 5)];
            }
        }
    };
    for (int ti = 0; ti < kTrackCount; ++ti) {
        const auto t = static_cast<Track>(ti);
        if (t == Track::Riser) continue;
        // Relies on the order of Track: the struck drums stand before Riser and the pitched parts
        // follow from Bass on. Subtracting Bass gives channels 0 to 5 in the order programsFor
        // lists its programs, so reordering the enum would swap instruments.
        const bool drum = ti < static_cast<int>(Track::Riser);
        const int channel = drum ? 9 : ti - static_cast<int>(Track::Bass);
        for (const NoteEvent& e : c.score.tracks[static_cast<size_t>(ti)]) {
            if (e.start < c.startSeconds || e.start >= c.endSeconds) continue;
            MidiNote n;
            n.startSeconds = e.start - c.startSeconds;
            // A note still sounding at the end of the clip is cut there. One that began before the
            // clip is left out altogether, as the truth has no onset for it.
            n.endSeconds = std::min(e.start + e.duration, c.endSeconds) - c.startSeconds;
            n.channel = channel;
            n.key = drum ? drumKey(t, e.pitch) : static_cast<int>(std::lround(e.pitch));
            n.velocity = static_cast<int>(std::lround(e.velocity * 127));
            out.push_back(n);
        }
    }
    return out;
}

bool writeMonoFlac(const std::filesystem::path& file, const std::vector<float>& x, std::string& error) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        // No handle exists after a failed open, so libsndfile is asked with a null one for its
        // last open error.
        error = file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    const sf_count_t written = sf_writef_float(f, x.data(), static_cast<sf_count_t>(x.size()));
    sf_close(f);
    if (written != static_cast<sf_count_t>(x.size())) {
        error = file.string() + ": short write";
        return false;
    }
    return true;
}

bool writeJson(const std::filesystem::path& file, const nlohmann::json& j, std::string& error) {
    const std::string text = j.dump(1) + "\n";
    return SoundFile::writeAtomically(file, text.data(), text.size(), error);
}

// Makes all files of one composition and the line that reports it. It stops at the first file that
// fails, with `error` set; files already written stay in the folder.
bool makeClip(int composition, const ValidationOptions& o, std::string& error, std::string& line) {
    const Clip c = planClip(composition, o.clipSeconds);
    char idText[16];
    std::snprintf(idText, sizeof idText, "v%03d", composition);
    const std::string id = idText;
    // Facts that hold for both renderings, merged into each truth below. Here "bpm" is the tempo
    // the song opens with, while the truth's "tempo" is the one that lasts longest in the clip.
    nlohmann::json about = {{"composition", composition},
                            {"split", o.split.empty() ? ValidationSet::splitOf(composition) : o.split.c_str()},
                            {"style", styleName(c.recipe.style)},
                            {"bpm", c.recipe.bpm},
                            {"change_bpm", c.recipe.changeBpm},
                            {"swing", std::round(c.recipe.swing * 1000) / 1000},
                            {"swing_unit_beats", c.recipe.swingUnitBeats},
                            {"window", c.window},
                            {"song_seconds", std::round(c.startSeconds * 1000) / 1000}};

    // Our own synthesis, mono, peak-normalised to -1 dBFS.
    RenderedSong song = SongRenderer::render(c.plan, c.score, c.endSeconds);
    // The render runs from the start of the song, not of the clip, so notes struck earlier still
    // ring into the cut. A start of 40 s is frame 1764000.
    const auto a = static_cast<size_t>(std::llround(c.startSeconds * 44100));
    const size_t b = std::min(song.left.size(), static_cast<size_t>(std::llround(c.endSeconds * 44100)));
    std::vector<float> mono(b > a ? b - a : 0);
    float peak = 0;
    for (size_t i = 0; i < mono.size(); ++i) peak = std::max(peak, std::fabs(mono[i] = 0.5f * (song.left[a + i] + song.right[a + i])));
    // A silent clip has peak 0 and is left as it is, which avoids dividing by zero. Otherwise a
    // peak of 0.5 is scaled by 1.782 to reach 0.891.
    if (peak > 0)
        for (float& v : mono) v *= 0.891f / peak;
    if (!writeMonoFlac(o.dir / (id + "-ours.flac"), mono, error)) return false;

    nlohmann::json ours = truthOf(c, 0.0);
    ours.update(about);
    ours["id"] = id + "-ours";
    ours["audio"] = id + "-ours.flac";
    ours["renderer"] = "ours";
    // The same notes, with onsets and beats about 4.35 ms later to match when a General MIDI
    // synthesiser is heard: an onset at 1 s is listed at 1.004354.
    nlohmann::json gm = truthOf(c, kGmLatencySeconds);
    gm.update(about);
    gm["id"] = id + "-gm";
    gm["audio"] = id + "-gm.flac";
    gm["renderer"] = "general-midi";
    gm["midi"] = id + ".mid";
    const std::vector<uint8_t> midi = MidiFile::write(midiNotesOf(c), programsFor(c.recipe.style));
    // Written ahead of the pending truth, so whoever finds a .pending file also finds the MIDI
    // file it names.
    if (!SoundFile::writeAtomically(o.dir / (id + ".mid"), midi.data(), midi.size(), error)) return false;
    // The General MIDI render's truth waits beside its MIDI file until the render exists.
    if (!writeJson(o.dir / (id + "-ours.json"), ours, error) || !writeJson(o.dir / (id + "-gm.json.pending"), gm, error)) return false;
    char text[200];
    std::snprintf(text, sizeof text, "%s %-8s %-13s %6.1f bpm%s swing %.2f  %-6s at %5.1f s  %zu beats\n", id.c_str(),
                  o.split.empty() ? ValidationSet::splitOf(composition) : o.split.c_str(), styleName(c.recipe.style), c.recipe.bpm,
                  c.recipe.changeBpm > 0 ? "*" : " ", c.recipe.swing, c.window.c_str(), c.startSeconds, ours["beats"].size());
    line = text;
    return true;
}

}  // namespace

// Makes the clips on several threads and returns 0 only if all succeeded. A failed clip is
// reported and the others still run.
int ValidationSet::generate(const ValidationOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(options.dir, ec);
    if (ec) {
        err << "zantiro-songs: cannot create " << options.dir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // More threads than compositions would have nothing to do. With 16 cores and no --jobs, 20
    // compositions get 6 threads and 3 get 3.
    const int jobs = std::min(options.compositions, options.jobs > 0 ? options.jobs : static_cast<int>(std::min(cores, 6u)));
    std::atomic<int> next{0};
    std::atomic<bool> ok{true};
    std::mutex printing;
    auto worker = [&] {
        // fetch_add gives each index to one thread only, and a thread that finishes early simply
        // takes the next. The report lines therefore come in order of completion, not of number.
        for (int i; (i = next.fetch_add(1)) < options.compositions;) {
            std::string error, line;
            const bool done = makeClip(options.first + i, options, error, line);
            // Taken after makeClip, so the slow work runs in parallel and only the printing waits
            // its turn.
            std::lock_guard<std::mutex> lock(printing);
            if (!done) {
                ok = false;
                err << "zantiro-songs: validation clip " << i << ": " << error << "\n";
            } else {
                out << line << std::flush;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) threads.emplace_back(worker);
    // The workers use this function's locals by reference, so all must have ended before it
    // returns; only then is `ok` final.
    for (auto& t : threads) t.join();
    return ok ? 0 : 1;
}

}  // namespace zantiro::songs

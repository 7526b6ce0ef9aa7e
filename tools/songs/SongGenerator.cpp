/*
 * Carries recipes through planning, composing, rendering, MP3 encoding and a read-back check, then
 * reports on each song. makeSong handles one song from start to finish and returns an Outcome, so
 * the worker threads share little more than an index counter, a printing lock and a result vector
 * in which each song has its own slot. generate prepares the directory and the work list, runs the
 * workers, and writes the manifest after all of them have joined and succeeded. describe and
 * manifest need nothing but plans, so they can run without composing or rendering.
 */
#include "songs/SongGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "songs/SongGeneratorVersion.h"
#include "songs/compose/Composer.h"
#include "songs/compose/SongCatalog.h"
#include "songs/compose/SongPlanner.h"
#include "songs/encode/Mp3Encoder.h"
#include "songs/encode/SoundFile.h"
#include "songs/synth/SampleRate.h"
#include "songs/synth/SongRenderer.h"

namespace zantiro::songs {

namespace {

using Clock = std::chrono::steady_clock;

// Headroom promised for every song as a player decodes it.
constexpr float kMaxPeakDb = -1.0f;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Rounds to the nearest multiple of step: 12.3456 with step 0.001 becomes 12346 steps, so 12.346.
double rounded(double value, double step) { return std::round(value / step) * step; }

// What one worker learns about one song. ok stays false until the last check has passed, so an
// early return counts as a failure, with error holding the reason.
struct Outcome {
    int level = 0;
    bool ok = false;
    std::string error;
    double seconds = 0;
    float peakDb = 0, rmsDb = 0, reductionDb = 0, decodedPeakDb = 0;
    double renderSeconds = 0, encodeSeconds = 0, checkSeconds = 0;
    size_t bytes = 0;
};

// Stops at the first step that fails and returns what has been measured so far. The planned length
// is stored before anything can fail, so seconds is valid in failed outcomes too.
Outcome makeSong(const SongRecipe& recipe, const GenerateOptions& options) {
    Outcome o;
    o.level = recipe.level;
    auto start = Clock::now();
    SongPlan plan = SongPlanner::plan(recipe);
    Score score = Composer::compose(plan);
    RenderedSong song = SongRenderer::render(plan, score);
    o.renderSeconds = secondsSince(start);
    o.seconds = plan.lengthSeconds();
    o.peakDb = song.peakDb;
    o.rmsDb = song.rmsDb;
    o.reductionDb = song.reductionDb;

    std::filesystem::path file = options.dir / recipe.fileName();
    if (options.wav) {
        std::filesystem::path wav = file;
        wav.replace_extension(".wav");
        // The WAV gets the rendered samples as they are before MP3 encoding, under the same name
        // with another extension.
        if (!SoundFile::writeWav(wav, song.left.data(), song.right.data(), song.left.size(), kSampleRate, o.error)) return o;
    }
    start = Clock::now();
    Mp3Tags tags{recipe.title, "Zantiro", "Zantiro built-in songs", recipe.level};
    std::vector<uint8_t> mp3 = Mp3Encoder::encode(song.left.data(), song.right.data(), song.left.size(), kSampleRate, tags, o.error);
    o.encodeSeconds = secondsSince(start);
    // An empty buffer is how a failed encode is recognised; o.error was passed in to receive the
    // reason.
    if (mp3.empty()) return o;
    o.bytes = mp3.size();
    if (!SoundFile::writeAtomically(file, mp3.data(), mp3.size(), o.error)) return o;

    // Read it back the way a player would: the length must be exact, or the road and the music drift.
    start = Clock::now();
    DecodedSound decoded = SoundFile::read(file);
    o.checkSeconds = secondsSince(start);
    if (!decoded.error.empty()) {
        o.error = decoded.error;
        return o;
    }
    // The frame count is compared for equality, with no tolerance: being off by a single frame
    // fails the song.
    if (decoded.channels != 2 || decoded.sampleRate != kSampleRate || decoded.frames() != plan.frames) {
        o.error = file.filename().string() + ": decodes to " + std::to_string(decoded.frames()) + " frames, " +
                  std::to_string(decoded.channels) + " channels at " + std::to_string(decoded.sampleRate) + " Hz; expected " +
                  std::to_string(plan.frames) + " frames, 2 channels at 44100 Hz";
        return o;
    }
    float peak = 0;
    for (float s : decoded.samples) peak = std::max(peak, std::fabs(s));
    // Full scale is 1.0, so a peak of 0.5 gives about -6.0 dB. Silence gets -240 because the
    // logarithm of zero is minus infinity.
    o.decodedPeakDb = peak > 0 ? 20.0f * std::log10(peak) : -240.0f;
    // Lossy coding can push peaks above those of the render, so the limit is tested on the decoded
    // samples and not on song.peakDb. -1 dB is an amplitude of about 0.89.
    if (o.decodedPeakDb > kMaxPeakDb) {
        char text[128];
        std::snprintf(text, sizeof text, ": the MP3 peaks at %.2f dBFS when decoded (at most %.1f)", o.decodedPeakDb, kMaxPeakDb);
        o.error = file.filename().string() + text;
        return o;
    }
    o.ok = true;
    return o;
}

// Drops the fraction and does not split off hours: 185.7 seconds gives 3:05, and 3725 seconds
// gives 62:05.
std::string minutes(double seconds) {
    char text[16];
    int whole = static_cast<int>(seconds);
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace

// Bars become beats, then seconds through straightSeconds, whereas Composer places its notes with
// seconds(). Times are rounded to the millisecond; frames carries the exact length.
nlohmann::json SongGenerator::describe(const SongPlan& plan) {
    const SongRecipe& r = plan.recipe;
    nlohmann::json tempos = nlohmann::json::array();
    for (const auto& segment : plan.tempo.segments()) {
        tempos.push_back({{"bar", segment.startBar},
                          {"seconds", rounded(plan.tempo.straightSeconds(segment.startBar * TempoMap::kBeatsPerBar), 0.001)},
                          {"bpm", segment.bpm}});
    }
    nlohmann::json sections = nlohmann::json::array();
    for (const auto& s : plan.sections) {
        sections.push_back({{"kind", sectionName(s.kind)},
                            {"bar", s.startBar},
                            {"bars", s.bars},
                            {"seconds", rounded(plan.tempo.straightSeconds(s.startBar * TempoMap::kBeatsPerBar), 0.001)}});
    }
    return {{"level", r.level},
            {"file", r.fileName()},
            {"title", r.title},
            {"style", styleName(r.style)},
            {"key", plan.scale.name()},
            {"seed", r.seed},
            {"swing", r.swing},
            {"bpm", r.bpm},
            {"tempos", tempos},
            {"seconds", rounded(plan.lengthSeconds(), 0.001)},
            {"frames", plan.frames},
            {"sections", sections},
            {"generatorVersion", kSongGeneratorVersion}};
}

// Plans the whole catalogue afresh and keeps its order, whatever levels a run was asked to
// generate.
nlohmann::json SongGenerator::manifest() {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& recipe : SongCatalog::recipes()) levels.push_back(describe(SongPlanner::plan(recipe)));
    return {{"generatorVersion", kSongGeneratorVersion},
            {"sampleRate", kSampleRate},
            {"bitrateKbps", Mp3Encoder::kBitrateKbps},
            {"levels", levels}};
}

// The full song is planned and composed even for a short excerpt; maxSeconds reaches the renderer
// alone.
RenderedSong SongGenerator::renderLevel(int level, double maxSeconds) {
    SongPlan plan = SongPlanner::plan(SongCatalog::level(level));
    return SongRenderer::render(plan, Composer::compose(plan), maxSeconds);
}

// Returns 2 when no recipe matches the requested level, and 1 when the directory, a song or the
// manifest fails.
int SongGenerator::generate(const GenerateOptions& options, std::ostream& out, std::ostream& err) {
    auto wallStart = Clock::now();
    std::clock_t cpuStart = std::clock();
    std::error_code ec;
    // With an error_code the call reports filesystem errors instead of throwing, and a directory
    // that already exists is no error.
    std::filesystem::create_directories(options.dir, ec);
    if (ec) {
        err << "zantiro-songs: cannot create " << options.dir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<SongRecipe> todo;
    for (const auto& r : SongCatalog::recipes()) {
        if (options.only == 0 || options.only == r.level) todo.push_back(r);
    }
    if (todo.empty()) {
        err << "zantiro-songs: no level " << options.only << " (levels are 1.." << SongCatalog::kLevelCount << ")\n";
        return 2;
    }
    // Longest first, so the last song to start is a short one and no core idles at the end.
    std::stable_sort(todo.begin(), todo.end(),
                     [](const SongRecipe& a, const SongRecipe& b) { return SongPlanner::plan(a).frames > SongPlanner::plan(b).frames; });
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The cap of 8 applies to the default alone; an explicit job count may exceed it. With 16
    // cores and no job count this gives 8, and the next line lowers it to 3 if there are three
    // songs.
    size_t jobs = options.jobs > 0 ? static_cast<size_t>(options.jobs) : std::min<size_t>(cores, 8);
    jobs = std::min(jobs, todo.size());

    // Sized before the threads start, so the vector is not reallocated while workers write to
    // their own elements without a lock.
    std::vector<Outcome> outcomes(todo.size());
    std::atomic<size_t> next{0};
    std::mutex printing;
    auto worker = [&] {
        // fetch_add returns the value before the increment, so no two workers get the same index.
        // A worker ends when its index reaches the number of songs.
        for (size_t i; (i = next.fetch_add(1)) < todo.size();) {
            outcomes[i] = makeSong(todo[i], options);
            const Outcome& o = outcomes[i];
            // Taken after makeSong has returned, so songs are made in parallel and just the
            // printing is serialised.
            std::lock_guard<std::mutex> lock(printing);
            if (!o.ok) {
                err << "zantiro-songs: level " << o.level << ": " << o.error << "\n";
                continue;
            }
            char line[256];
            std::snprintf(line, sizeof line, "%-11s %-18s %5.1f bpm %s  peak %.1f dBFS (mp3 %.1f)  rms %.1f dBFS  limiter %.1f dB  render %.1f s  encode %.1f s\n",
                          todo[i].fileName().c_str(), todo[i].title.c_str(), todo[i].bpm, minutes(o.seconds).c_str(), o.peakDb,
                          o.decodedPeakDb, o.rmsDb, o.reductionDb, o.renderSeconds, o.encodeSeconds);
            out << line << std::flush;
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < jobs; ++t) threads.emplace_back(worker);
    // Outcomes may be read without a lock from here on, because joining makes the workers' writes
    // visible to this thread.
    for (auto& t : threads) t.join();

    bool ok = std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.ok; });
    std::string manifestError;
    // The manifest lists every level even if a single one was generated. When a song failed, the
    // && below skips the write and leaves any earlier manifest untouched.
    std::string text = manifest().dump(2) + "\n";
    if (ok && !SoundFile::writeAtomically(options.dir / kManifestName, text.data(), text.size(), manifestError)) {
        err << "zantiro-songs: " << manifestError << "\n";
        ok = false;
    }
    double wall = secondsSince(wallStart);
    // clock() counts processor time for the process, so with several workers this figure can
    // exceed the wall time.
    double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double audio = 0;
    for (const auto& o : outcomes) audio += o.seconds;
    char summary[256];
    std::snprintf(summary, sizeof summary, "%s %zu songs (%s of music) in %.1f s wall, %.1f s CPU, %zu at a time on %u cores\n",
                  ok ? "generated" : "FAILED after", todo.size(), minutes(audio).c_str(), wall, cpu, jobs, cores);
    (ok ? out : err) << summary;
    return ok ? 0 : 1;
}

}  // namespace zantiro::songs

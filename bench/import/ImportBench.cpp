// The player's own song, on one core (the worker threads inherit the main thread's mask):
//   import_first_s       a 4-minute MP3 from the file to its rhythm data: decode, SHA-256, tags,
//                        fingerprint (the importer's worker), analysis, cache entry written
//   import_cached_s      the same file again: the importer's work, then the cache entry read
// (The file browser on a big folder has its own bench: bench_browser.)
// Median of 5 runs for the import figures.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"
#include "platform/audio/ffmpeg/FfmpegDecoder.h"
#include "platform/audio/taglib/TaglibTagReader.h"
#include "platform/rhythm/RhythmAnalysis.h"
#include "platform/rhythm/RhythmCache.h"
#include "common/BeatSong.h"
#include "support/TempDir.h"

using namespace zantiro;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kSongSeconds = 240;
constexpr int kRuns = 5;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Takes its own copy because it sorts. Five runs give index 2, the true middle; an even count
// gives the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A 4-minute stereo song at 120 BPM.
std::vector<uint8_t> fourMinuteMp3() {
    return bench::beatSongMp3(kSongSeconds, {"Bench Song", "Bench", "", 0}, "bench_import");
}

// Uses a new importer for each call, so no state is carried over from an earlier import, and
// blocks until the worker is idle. A failure is printed here and the caller has to test the
// returned clip for null.
ClipPtr importClip(const std::filesystem::path& file) {
    AudioImporter importer;
    importer.start(file);
    importer.waitIdle();
    if (!importer.done()) std::fprintf(stderr, "bench_import: %s\n", importer.errorText().c_str());
    return importer.clip();
}

}  // namespace

int main() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);

    FfmpegDecoder ffmpeg;
    TaglibTagReader tags;
    ChromaprintFingerprinter prints;
    AudioDecoder::setContainerDecoder(&ffmpeg);
    AudioImporter::setReaders(&tags, &prints);

    test::TempDir dir;
    const std::vector<uint8_t> mp3 = fourMinuteMp3();
    if (mp3.empty()) return 1;
    const std::filesystem::path song = dir / "song.mp3";
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));

    std::vector<double> first, cached, decodeOnly;
    for (int run = 0; run < kRuns; ++run) {
        RhythmCache cache(dir / ("cache" + std::to_string(run)));
        auto start = Clock::now();
        ClipPtr clip = importClip(song);
        if (!clip) return 1;
        RhythmData data = RhythmAnalysis::run(*clip);
        std::string error;
        if (!cache.store(clip->sourceDigest, data, error)) std::fprintf(stderr, "bench_import: %s\n", error.c_str());
        first.push_back(seconds(start));

        start = Clock::now();
        ClipPtr again = importClip(song);
        auto hit = again ? cache.load(again->sourceDigest, again->lengthSeconds()) : nullptr;
        cached.push_back(seconds(start));
        if (!hit) {
            std::fprintf(stderr, "bench_import: no cache hit\n");
            return 1;
        }
        start = Clock::now();
        DecodeResult plain = AudioDecoder::decodeFile(song);
        decodeOnly.push_back(seconds(start));
    }

    std::printf("song: %.0f s stereo MP3 (%zu bytes); one core; median of %d runs\n", kSongSeconds, mp3.size(), kRuns);
    std::printf("decoding the MP3 alone: %.3f s (part of both import figures)\n", median(decodeOnly));
    std::printf("import_first_s: %.3f s\n", median(first));
    std::printf("import_cached_s: %.3f s\n", median(cached));
    return 0;
}

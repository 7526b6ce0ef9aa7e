// zantiro-rhythm FILE [--json] [--write-data OUT.json]: analyses an audio file into onsets and
// beats. --json prints the form the rhythm scorer reads; --write-data writes the rhythm data
// file that ships with a built-in level.
#include <sndfile.h>
#include <time.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/rhythm/RhythmAnalysis.h"
#include "platform/rhythm/RhythmData.h"

using namespace zantiro;

namespace {

double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Until the shared decoder lands: WAV/FLAC/Ogg through libsndfile.
ClipPtr decode(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path;
    clip->channels = info.channels;
    clip->sampleRate = info.samplerate;
    std::vector<float> buf(4096 * static_cast<size_t>(info.channels));
    for (;;) {
        sf_count_t got = sf_readf_float(f, buf.data(), 4096);
        if (got <= 0) break;
        clip->samples.insert(clip->samples.end(), buf.begin(), buf.begin() + got * info.channels);
    }
    sf_close(f);
    return clip;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Analyses an audio file into onsets and beats"};
    std::string file, dataOut;
    bool json = false;
    app.add_option("file", file, "audio file (MP3, FLAC, Ogg, Opus, WAV)")->required();
    app.add_flag("--json", json, "print onsets, beats and timings as one JSON object");
    app.add_option("--write-data", dataOut, "write the rhythm data file");
    CLI11_PARSE(app, argc, argv);

    const double d0 = cpuSeconds();
    std::string error;
    ClipPtr clip = decode(file, error);
    const double decodeCpu = cpuSeconds() - d0;
    if (!clip) {
        std::cerr << "zantiro-rhythm: " << error << "\n";
        return 1;
    }

    const double a0 = cpuSeconds();
    RhythmData data = RhythmAnalysis::run(*clip);
    const double analysisCpu = cpuSeconds() - a0;

    const auto& onsets = data.onsetTrack()->features();
    const auto& beats = data.beatTrack()->features();
    if (!dataOut.empty() && !data.saveFile(dataOut, error)) {
        std::cerr << "zantiro-rhythm: " << error << "\n";
        return 1;
    }
    if (json) {
        nlohmann::json out;
        out["onsets"] = nlohmann::json::array();
        for (const Onset& o : onsets) out["onsets"].push_back({{"time", o.timeSeconds}, {"strength", o.strength}});
        out["beats"] = nlohmann::json::array();
        for (const Beat& b : beats) out["beats"].push_back({{"time", b.timeSeconds}, {"bpm", b.bpm}});
        out["seconds"] = clip->lengthSeconds();
        out["timing"] = {{"decode_cpu_s", decodeCpu}, {"analysis_cpu_s", analysisCpu}};
        std::cout << out.dump() << "\n";
        return 0;
    }
    std::vector<float> bpms;
    for (const Beat& b : beats) bpms.push_back(b.bpm);
    std::sort(bpms.begin(), bpms.end());
    std::printf("%s: %.2f s, %d Hz, %d channel(s)\n", file.c_str(), clip->lengthSeconds(), clip->sampleRate,
                clip->channels);
    std::printf("onsets: %zu (%.2f per second)\n", onsets.size(),
                clip->lengthSeconds() > 0 ? onsets.size() / clip->lengthSeconds() : 0.0);
    std::printf("beats: %zu, tempo %.1f BPM (median)\n", beats.size(), bpms.empty() ? 0.0 : bpms[bpms.size() / 2]);
    std::printf("analysis: %.3f s CPU (%.0f x realtime), decoding %.3f s CPU\n", analysisCpu,
                analysisCpu > 0 ? clip->lengthSeconds() / analysisCpu : 0.0, decodeCpu);
    return 0;
}

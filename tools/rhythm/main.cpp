// zantiro-rhythm FILE [--json] [--write-data OUT.json] [--features OUT.feat] [--decoder ...]: analyses an audio
// file into onsets and beats. --json prints the form the rhythm scorer reads; --write-data writes
// the rhythm data file that ships with a built-in level; --features writes the beat network's
// input (int32 frames, int32 bands, then float32 frame after frame) for training it;
// --decoder sets the beat decoder, for tuning it.
#include <time.h>

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioDecoder.h"
#include "platform/rhythm/BeatActivation.h"
#include "platform/rhythm/BeatDecoder.h"
#include "platform/rhythm/RhythmAnalysis.h"
#include "platform/rhythm/RhythmData.h"

using namespace zantiro;

namespace {

// Scales, rounds halves away from zero and scales back: 1.23456 to 4 decimals becomes 12345.6,
// then 12346, then 1.2346.
double rounded(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// CPU time of the calling thread alone: waiting and work done on other threads do not count. Only
// the difference of two readings is meaningful.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// This process's own peak resident size (VmHWM), or -1. The kernel's rusage figure is no use
// here: it keeps the peak of the process that started this one before it became this program.
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Analyses an audio file into onsets and beats"};
    std::string file, dataOut, featuresOut;
    bool json = false;
    app.add_option("file", file, "audio file (MP3, FLAC, Ogg, Opus, WAV)")->required();
    app.add_flag("--json", json, "print onsets, beats and timings as one JSON object");
    app.add_option("--write-data", dataOut, "write the rhythm data file");
    app.add_option("--features", featuresOut, "write the beat network's input");
    std::string decoderSettings;
    app.add_option("--decoder", decoderSettings,
                   "the beat decoder's settings, NAME=VALUE,... (beatShare, tempoWeight, compoundShare, "
                   "barWeight, downShare, barSwitchLogP, barBreakLogP, tempoChangeLambda, priorBpm, priorOctaves, "
                   "priorWeight, minBpm, maxBpm), for tuning");
    // Returns from main by itself on a bad command line or a help request, so the code below sees
    // only parsed options.
    CLI11_PARSE(app, argc, argv);
    BeatDecoder::Settings decoder;
    {
        // Maps each setting's name to its field in decoder, so parsing writes straight into the
        // struct and settings not named keep their defaults. A new setting needs an entry here and
        // its name in the help text above.
        std::map<std::string, double*> fields = {
            {"beatShare", &decoder.beatShare},     {"tempoWeight", &decoder.tempoWeight},
            {"tempoChangeLambda", &decoder.tempoChangeLambda}, {"priorBpm", &decoder.priorBpm},
            {"priorOctaves", &decoder.priorOctaves}, {"priorWeight", &decoder.priorWeight},
            {"minBpm", &decoder.minBpm},           {"maxBpm", &decoder.maxBpm},
            {"barWeight", &decoder.barWeight},     {"downShare", &decoder.downShare},
            {"barSwitchLogP", &decoder.barSwitchLogP}, {"compoundShare", &decoder.compoundShare},
            {"barBreakLogP", &decoder.barBreakLogP}};
        std::stringstream items(decoderSettings);
        std::string item;
        // Splits at commas and takes each item as NAME=VALUE. For "minBpm=60,maxBpm=200" the first
        // item has its equals sign at 6, so the name is the first 6 characters and the number is
        // read from offset 7. A name given twice keeps the later value.
        while (std::getline(items, item, ',')) {
            const size_t eq = item.find('=');
            const auto field = eq == std::string::npos ? fields.end() : fields.find(item.substr(0, eq));
            char* end = nullptr;
            const double value = field == fields.end() ? 0 : std::strtod(item.c_str() + eq + 1, &end);
            // The order of these tests matters: for an unknown name or a missing equals sign, end
            // is still null and must not be read. The second test rejects an item with no number,
            // the third one with trailing characters, such as "60x".
            if (field == fields.end() || end == item.c_str() + eq + 1 || *end != '\0') {
                std::cerr << "zantiro-rhythm: --decoder: cannot read \"" << item << "\"\n";
                // Exit code 2 marks unreadable decoder settings; failures to decode or write
                // return 1.
                return 2;
            }
            *field->second = value;
        }
    }

    // Decoding and analysis are timed separately, so the speed reported for the analysis leaves
    // out the cost of reading the audio format.
    const double d0 = cpuSeconds();
    const DecodeResult decoded = AudioDecoder::decodeFile(file);
    const double decodeCpu = cpuSeconds() - d0;
    if (!decoded.ok()) {
        std::cerr << "zantiro-rhythm: " << decoded.error << "\n";
        return 1;
    }
    const ClipPtr clip = decoded.clip;
    std::string error;

    std::vector<float> networkInput;
    std::vector<double> downbeats;
    RhythmAnalysis::Control control;
    // The control holds pointers to these local vectors, which must therefore outlive the run; the
    // downbeats come back this way rather than through the rhythm data.
    control.downbeats = &downbeats;
    control.decoder = decoder;
    // Set only on request; otherwise the pointer keeps its default and networkInput stays empty.
    if (!featuresOut.empty()) control.networkInput = &networkInput;
    const double a0 = cpuSeconds();
    RhythmData data = *RhythmAnalysis::run(*clip, control);
    const double analysisCpu = cpuSeconds() - a0;
    if (!featuresOut.empty()) {
        const int32_t bands = BeatActivation::inputBandCount();
        // The input is one flat array, frame after frame, so the frame count is its size divided
        // by the bands: with 4 bands, 400 values would make 100 frames.
        const int32_t frames = static_cast<int32_t>(networkInput.size() / static_cast<size_t>(bands));
        std::ofstream out(featuresOut, std::ios::binary);
        // Header and samples are written as raw memory, so the file has the byte order of the
        // machine that wrote it.
        out.write(reinterpret_cast<const char*>(&frames), sizeof frames);
        out.write(reinterpret_cast<const char*>(&bands), sizeof bands);
        out.write(reinterpret_cast<const char*>(networkInput.data()), static_cast<std::streamsize>(networkInput.size() * sizeof(float)));
        // Stream errors stick, so this one test covers a failed open as well as an error met by
        // the writes above.
        if (!out) {
            std::cerr << "zantiro-rhythm: cannot write " << featuresOut << "\n";
            return 1;
        }
    }

    const auto& onsets = data.onsetTrack()->features();
    const auto& beats = data.beatTrack()->features();
    // Saving comes before either report, so --write-data works with and without --json, and a
    // failed save ends the program before a report is printed.
    if (!dataOut.empty() && !data.saveFile(dataOut, error)) {
        std::cerr << "zantiro-rhythm: " << error << "\n";
        return 1;
    }
    if (json) {
        nlohmann::json out;
        out["onsets"] = nlohmann::json::array();
        for (const Onset& o : onsets) out["onsets"].push_back({{"time", rounded(o.timeSeconds, 4)}, {"strength", rounded(o.strength, 3)}});
        out["beats"] = nlohmann::json::array();
        for (const Beat& b : beats) out["beats"].push_back({{"time", rounded(b.timeSeconds, 4)}, {"bpm", rounded(b.bpm, 2)}});
        out["downbeats"] = nlohmann::json::array();
        for (double t : downbeats) out["downbeats"].push_back(rounded(t, 4));
        out["seconds"] = clip->lengthSeconds();
        out["timing"] = {{"decode_cpu_s", decodeCpu}, {"analysis_cpu_s", analysisCpu}};
        // The key is left out when the peak is unknown, so a reader must treat it as optional.
        if (const long peak = peakResidentKiB(); peak > 0) out["timing"]["peak_rss_kb"] = peak;
        std::cout << out.dump() << "\n";
        return 0;
    }
    std::vector<float> bpms;
    for (const Beat& b : beats) bpms.push_back(b.bpm);
    // Sorted for the median below, which takes element size / 2. For an even count that is the
    // upper of the middle two: 100, 110, 120, 130 gives 120. With no beats the tempo prints as 0.
    std::sort(bpms.begin(), bpms.end());
    std::printf("%s: %.2f s, %d Hz, %d channel(s)\n", file.c_str(), clip->lengthSeconds(), clip->sampleRate,
                clip->channels);
    std::printf("onsets: %zu (%.2f per second)\n", onsets.size(),
                clip->lengthSeconds() > 0 ? onsets.size() / clip->lengthSeconds() : 0.0);
    std::printf("beats: %zu, tempo %.1f BPM (median)\n", beats.size(), bpms.empty() ? 0.0 : bpms[bpms.size() / 2]);
    // The realtime factor is clip length over analysis CPU time: 180 s analysed in 0.5 s prints
    // 360. A zero reading prints 0 instead of dividing.
    std::printf("analysis: %.3f s CPU (%.0f x realtime), decoding %.3f s CPU\n", analysisCpu,
                analysisCpu > 0 ? clip->lengthSeconds() / analysisCpu : 0.0, decodeCpu);
    return 0;
}

// How many times faster than real time a 4-minute song decodes, as MP3 (LAME, 192 kbit/s, with
// its gapless header) and as 16-bit FLAC, both 44.1 kHz stereo. The files are generated into a
// temp dir first; each decode is timed a few times and the best run counts.
#include <lame/lame.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace {

// Builds one synthetic song in memory, writes it out through LAME and libsndfile, then times
// AudioDecoder on the two files. song() returns interleaved stereo floats of exactly kFrames
// frames, and both writers and the length check after decoding rely on that count. A failed decode
// travels back from timesRealtime as 0, which main turns into a non-zero exit code once the temp
// dir is gone.
constexpr int kRate = 44100;
constexpr int kSeconds = 240;
// 44,100 x 240 = 10,584,000 stereo frames; a buffer of interleaved samples holds twice that.
constexpr long long kFrames = static_cast<long long>(kRate) * kSeconds;

// Something like music: a chord that changes every half second, a beat of noise bursts.
std::vector<float> song() {
    std::vector<float> s(static_cast<size_t>(kFrames) * 2);
    // The fixed seed keeps the noise the same from run to run, so the encoders get the same input
    // each time.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double roots[] = {220.0, 246.9, 261.6, 293.7, 329.6, 349.2};
    for (long long i = 0; i < kFrames; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The index is the number of half seconds so far, modulo 6: at t = 1.7 s it is 3, giving
        // 293.7 Hz, and the pattern repeats after 3 s.
        double root = roots[static_cast<int>(t * 2) % 6];
        double chord = std::sin(2 * M_PI * root * t) + 0.6 * std::sin(2 * M_PI * root * 1.25 * t) + 0.4 * std::sin(2 * M_PI * root * 1.5 * t);
        double beat = std::fmod(t, 0.5);
        // The burst fades linearly from full level to zero over the first 50 ms of a beat. With
        // the chord's peak of at most 0.15 x 2.0 and 0.3 of noise, a sample stays within 0.6, so
        // 16-bit output does not clip.
        float hit = beat < 0.05 ? noise(rng) * static_cast<float>(1 - beat / 0.05) : 0.0f;
        float l = static_cast<float>(0.15 * chord) + 0.3f * hit;
        float r = static_cast<float>(0.15 * chord * 0.9) + 0.25f * hit;
        s[static_cast<size_t>(2 * i)] = l;
        s[static_cast<size_t>(2 * i + 1)] = r;
    }
    return s;
}

bool writeMp3(const std::filesystem::path& file, const std::vector<float>& pcm) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, 2);
    lame_set_in_samplerate(lame, kRate);
    lame_set_brate(lame, 192);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) return false;
    // LAME's worst-case output size: 1.25 bytes per frame plus 7200, here 13,237,200 bytes.
    std::vector<unsigned char> out(static_cast<size_t>(kFrames) * 5 / 4 + 7200);
    int n = lame_encode_buffer_interleaved_ieee_float(lame, pcm.data(), static_cast<int>(kFrames), out.data(), static_cast<int>(out.size()));
    // A negative n is an encoder error and must not be used as an offset, so the flush is skipped
    // and the error passed on as -1.
    int m = n >= 0 ? lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n) : -1;
    if (m < 0) return false;
    out.resize(static_cast<size_t>(n + m));
    unsigned char tag[4096];
    // With the tag enabled, LAME starts the stream with a placeholder frame. The finished one is
    // known only after the flush and has to be fetched before lame_close; it then overwrites the
    // placeholder in place.
    size_t len = lame_get_lametag_frame(lame, tag, sizeof tag);
    std::copy(tag, tag + std::min(len, out.size()), out.begin());
    lame_close(lame);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return true;
}

bool writeFlac(const std::filesystem::path& file, const std::vector<float>& pcm) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // The writef variant counts frames, not single samples, so kFrames covers both channels.
    sf_writef_float(f, pcm.data(), kFrames);
    return sf_close(f) == 0;
}

// Best of `runs` decodes, as seconds of audio per second of decoding.
double timesRealtime(const std::filesystem::path& file, int runs) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        zantiro::DecodeResult r = zantiro::AudioDecoder::decodeFile(file);
        // The clock stops before the result is checked, so the reporting below is not timed.
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok()) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            return 0;
        }
        if (r.clip->frames() != kFrames)
            std::fprintf(stderr, "%s: decoded %lld frames, expected %lld\n", file.filename().c_str(), r.clip->frames(), kFrames);
        best = std::min(best, s);
    }
    // For example, a best run of 2 s gives 240 / 2 = 120 times real time.
    return kSeconds / best;
}

}  // namespace

int main() {
    auto dir = std::filesystem::temp_directory_path() / ("zantiro-bench-decode-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    auto pcm = song();
    auto mp3 = dir / "song.mp3";
    auto flac = dir / "song.flac";
    if (!writeMp3(mp3, pcm) || !writeFlac(flac, pcm)) {
        std::fprintf(stderr, "could not write the test songs into %s\n", dir.c_str());
        return 1;
    }
    // About 85 MB of samples are no longer needed once both files are written, so they are
    // released before decoding is timed.
    pcm.clear();
    pcm.shrink_to_fit();
    std::printf("4-minute 44.1 kHz stereo song: mp3 %.1f MB, flac %.1f MB\n", std::filesystem::file_size(mp3) / 1e6,
                std::filesystem::file_size(flac) / 1e6);
    double mp3x = timesRealtime(mp3, 5);
    double flacx = timesRealtime(flac, 5);
    std::filesystem::remove_all(dir);
    std::printf("decode_mp3_x_realtime: %.0f x\n", mp3x);
    std::printf("decode_flac_x_realtime: %.0f x\n", flacx);
    return mp3x > 0 && flacx > 0 ? 0 : 1;
}

/*
 * Moves whole sounds between memory and disk. Reading and WAV writing go through libsndfile in
 * blocks of frames, converting between separate channels and interleaved samples where needed,
 * while writeAtomically puts ready-made bytes on disk. Failures are reported as text, in the
 * result's error field or the error argument, and nothing is thrown for a file that cannot be
 * opened.
 */
#include "songs/encode/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace zantiro::songs {

DecodedSound SoundFile::read(const std::filesystem::path& file) {
    DecodedSound out;
    // libsndfile wants the format field zero when it opens a file for reading, which the empty
    // braces ensure.
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) {
        // With no handle to ask, a null argument gives the reason for the last failed open.
        out.error = file.filename().string() + ": " + sf_strerror(nullptr);
        return out;
    }
    out.channels = info.channels;
    out.sampleRate = info.samplerate;
    std::vector<float> chunk(static_cast<size_t>(4096 * info.channels));
    for (;;) {
        sf_count_t n = sf_readf_float(f, chunk.data(), 4096);
        if (n <= 0) break;
        // n counts frames, not floats: 4096 stereo frames are 8192 samples.
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + n * info.channels);
    }
    sf_close(f);
    return out;
}

bool SoundFile::writeWav(const std::filesystem::path& file, const float* left, const float* right, size_t frames, int sampleRate,
                         std::string& error) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(file.string().c_str(), SFM_WRITE, &info);
    if (!f) {
        error = file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> interleaved(8192 * 2);
    bool ok = true;
    for (size_t at = 0; at < frames && ok; at += 8192) {
        size_t n = std::min<size_t>(8192, frames - at);
        for (size_t k = 0; k < n; ++k) {
            interleaved[2 * k] = left[at + k];
            interleaved[2 * k + 1] = right[at + k];
        }
        ok = sf_writef_float(f, interleaved.data(), static_cast<sf_count_t>(n)) == static_cast<sf_count_t>(n);
    }
    // Must run before sf_close, which ends the life of the handle that holds the message.
    if (!ok) error = file.string() + ": " + sf_strerror(f);
    sf_close(f);
    return ok;
}

bool SoundFile::writeAtomically(const std::filesystem::path& file, const void* data, size_t size, std::string& error) {
    // Being in the same folder keeps the rename within one file system, where it can replace the
    // target in one step.
    std::filesystem::path temporary = file;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Closing flushes the last buffered bytes, so a full disk may show up only here; that is
        // why the stream is tested afterwards.
        out.close();
        if (!out) {
            error = temporary.string() + ": write failed";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error = file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace zantiro::songs

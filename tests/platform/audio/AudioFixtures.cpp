/*
 * Builds the audio tests' inputs without any stored media: samples are computed, encoded in memory
 * and, where a path is needed, written to a temporary directory. libsndfile writes through
 * callbacks into a growing byte vector, while LAME fills a buffer sized in advance whose first
 * frame is patched at the end. The encoders throw std::runtime_error when setup fails, so a broken
 * fixture is not mistaken for a decoder fault. Paths from TempDir::write are valid only while that
 * TempDir lives.
 */
#include "AudioFixtures.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zantiro::test {

std::vector<float> tone(long long frames, int channels, int sampleRate) {
    std::vector<float> s(static_cast<size_t>(frames * channels));
    for (long long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i * channels + c)] =
                0.5f * static_cast<float>(std::sin(2 * M_PI * (440.0 + 110.0 * c) * static_cast<double>(i) / sampleRate));
    return s;
}

namespace {
// The in-memory file behind the callbacks below; `pos` is the one cursor that reads, writes and
// seeks share.
struct MemFile {
    std::vector<unsigned char> bytes;
    sf_count_t pos = 0;
};
sf_count_t memLength(void* u) { return static_cast<sf_count_t>(static_cast<MemFile*>(u)->bytes.size()); }
sf_count_t memSeek(sf_count_t off, int whence, void* u) {
    auto* m = static_cast<MemFile*>(u);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : static_cast<sf_count_t>(m->bytes.size());
    m->pos = base + off;
    return m->pos;
}
sf_count_t memRead(void* p, sf_count_t n, void* u) {
    auto* m = static_cast<MemFile*>(u);
    // Clamped at 0, so a read at or past the end returns 0 bytes instead of a negative count.
    sf_count_t avail = std::max<sf_count_t>(0, static_cast<sf_count_t>(m->bytes.size()) - m->pos);
    n = std::min(n, avail);
    std::memcpy(p, m->bytes.data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t memWrite(const void* p, sf_count_t n, void* u) {
    auto* m = static_cast<MemFile*>(u);
    // Grows only when the write passes the end, so going back to rewrite a header leaves the rest
    // alone: with 100 bytes held, 4 bytes written at 40 replace 40 to 43 and the size stays 100.
    if (m->pos + n > static_cast<sf_count_t>(m->bytes.size())) m->bytes.resize(static_cast<size_t>(m->pos + n));
    std::memcpy(m->bytes.data() + m->pos, p, static_cast<size_t>(n));
    m->pos += n;
    return n;
}
sf_count_t memTell(void* u) { return static_cast<MemFile*>(u)->pos; }
}  // namespace

std::vector<unsigned char> encodeSndfile(const std::vector<float>& samples, int channels, int sampleRate, int format) {
    MemFile mem;
    // Filled by position, so the order must match libsndfile's struct: length, seek, read, write,
    // tell.
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
    // There is no handle to ask after a failed open; passing null gets the library's last open
    // error.
    if (!f) throw std::runtime_error(std::string("sndfile write: ") + sf_strerror(nullptr));
    // sf_writef_float counts frames, not samples, hence the division by channels.
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    // Must come before `mem.bytes` is returned: closing writes out what the encoder still holds
    // and completes the header.
    sf_close(f);
    return mem.bytes;
}

std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int channels, int sampleRate, int kbps,
                                     bool gaplessHeader) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, sampleRate);
    // Set explicitly because LAME may otherwise choose a lower output rate for the bitrate and
    // resample.
    lame_set_out_samplerate(lame, sampleRate);
    lame_set_brate(lame, kbps);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_bWriteVbrTag(lame, gaplessHeader ? 1 : 0);
    if (lame_init_params(lame) < 0) throw std::runtime_error("lame_init_params");
    int frames = static_cast<int>(samples.size()) / channels;
    // LAME's documented worst case is 1.25 bytes per sample plus 7200; the extra 16384 leaves room
    // for the flush, which writes into the same buffer.
    std::vector<unsigned char> out(static_cast<size_t>(frames) * 5 / 4 + 7200 + 16384);
    // The interleaved call expects two channels, so mono goes through the call with separate
    // channels and a null right side.
    int n = channels == 1 ? lame_encode_buffer_ieee_float(lame, samples.data(), nullptr, frames, out.data(), static_cast<int>(out.size()))
                          : lame_encode_buffer_interleaved_ieee_float(lame, samples.data(), frames, out.data(), static_cast<int>(out.size()));
    if (n < 0) throw std::runtime_error("lame encode");
    int m = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    if (m < 0) throw std::runtime_error("lame flush");
    out.resize(static_cast<size_t>(n + m));
    if (gaplessHeader) {
        // The tag frame was reserved as the first frame; fill it in now that the stream is known.
        unsigned char tag[4096];
        // Asked for after the flush, when the totals are final, and before lame_close frees the
        // encoder. The copy overwrites the reserved frame in place, so the stream keeps its
        // length.
        size_t len = lame_get_lametag_frame(lame, tag, sizeof tag);
        std::memcpy(out.data(), tag, std::min(len, out.size()));
    }
    lame_close(lame);
    return out;
}

TempDir::TempDir() {
    std::random_device rd;
    // Two random values in the name keep test processes running side by side out of each other's
    // directory.
    path_ = std::filesystem::temp_directory_path() / ("zantiro-audio-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which in a destructor
    // would end the program.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    auto p = path_ / name;
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a caller can open the path.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::vector<std::vector<unsigned char>> listChunkHangCorpus() {
    auto le32 = [](std::vector<unsigned char>& out, uint32_t v) {
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    auto le16 = [](std::vector<unsigned char>& out, uint32_t v) {
        out.push_back(static_cast<unsigned char>(v));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [](std::vector<unsigned char>& out, const char* t) { out.insert(out.end(), t, t + 4); };
    std::vector<std::vector<unsigned char>> corpus;
    for (int i = 0; i < 54; ++i) {
        // The fields cycle at different paces, so their combinations vary across the 54 files.
        const uint32_t riffSize[] = {0x9b001fd8u, 0, 100, 0xffffffffu};
        const uint32_t channels[] = {1, 2, 6};
        const uint32_t rates[] = {769, 8000, 44100, 48000};
        const uint32_t listSize[] = {0x30, 0x6c, 0x100, 0xffffffffu};
        const int at = 1 + i % 5;                  // the record whose size steps back
        const int extra = (i / 5) % 4;             // records after it
        // Ranges from 8 to 41, so 0x100 - back always fits one byte. For i = 0, `at` is 1, `extra`
        // is 0 and `back` is 8.
        const int back = 8 * (1 + (i / 7) % at) + (i / 2) % 2;  // no further back than the list's start
        std::vector<unsigned char> f;
        tag(f, "RIFF");
        le32(f, riffSize[i % 4]);
        tag(f, "WAVE");
        tag(f, "fmt ");
        le32(f, 16);
        le16(f, 1);  // PCM
        le16(f, channels[i % 3]);
        le32(f, rates[(i / 3) % 4]);
        le32(f, 16000);
        le16(f, 2);
        le16(f, 16);
        tag(f, "LIST");
        le32(f, listSize[(i / 2) % 4]);
        const size_t body = f.size();
        f.resize(body + 4 + 8 * static_cast<size_t>(at + 1 + extra), 0xff);
        // The fill left 0xff in the three bytes after this one, so setting the low byte makes a
        // small negative little-endian number: a `back` of 8 gives F8 FF FF FF, which is -8.
        f[body + 4 + 8 * static_cast<size_t>(at)] = static_cast<unsigned char>(0x100 - back);
        corpus.push_back(std::move(f));
    }
    return corpus;
}

}  // namespace zantiro::test

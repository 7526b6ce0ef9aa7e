// Decoding on libsndfile (WAV, FLAC, Ogg Vorbis, Opus) and libmpg123 (MP3). MP3 goes to mpg123
// directly: it runs quiet (sndfile's mpg123 prints notes on stderr for damaged files) and tells
// whether the stream declares its exact length, which is how a cut-off download is recognised.
// Input is read incrementally through a byte source; the output grows in chunks under a cap.
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/SongFileReaders.h"
#include "platform/files/FileOps.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace zantiro {

namespace {

ContainerDecoder* gContainerDecoder = nullptr;

constexpr int kMaxChannels = 8;
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 768000;
constexpr long long kChunkFrames = 4096;
// Compressed audio expands at most about this much into float samples (low-bitrate Opus); a
// header's frame count is trusted for reserving memory only up to this multiple of the input.
constexpr long long kMaxExpansion = 128;

// Where the encoded bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual long long size() const = 0;
    virtual long long tell() const = 0;
    virtual long long seek(long long offset, int whence) = 0;  // new position, or -1
    virtual long long read(void* dst, long long count) = 0;    // bytes read; 0 at the end
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t size) : data_(static_cast<const unsigned char*>(data)), size_(static_cast<long long>(size)) {}
    long long size() const override { return size_; }
    long long tell() const override { return pos_; }
    long long seek(long long offset, int whence) override {
        long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? pos_ : size_;
        long long target = base + offset;
        if (target < 0 || target > size_) return -1;
        pos_ = target;
        return pos_;
    }
    long long read(void* dst, long long count) override {
        long long n = std::clamp<long long>(count, 0, size_ - pos_);
        if (n > 0) std::memcpy(dst, data_ + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }

private:
    const unsigned char* data_;
    long long size_;
    long long pos_ = 0;
};

class FileSource final : public ByteSource {
public:
    FileSource(std::FILE* f, long long size) : f_(f), size_(size) {}
    ~FileSource() override { std::fclose(f_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    long long size() const override { return size_; }
    long long tell() const override { return ftello(f_); }
    long long seek(long long offset, int whence) override {
        if (fseeko(f_, static_cast<off_t>(offset), whence) != 0) return -1;
        return ftello(f_);
    }
    long long read(void* dst, long long count) override {
        if (count <= 0) return 0;
        return static_cast<long long>(std::fread(dst, 1, static_cast<size_t>(count), f_));
    }

private:
    std::FILE* f_;
    long long size_;
};

// Collects decoded samples under the cap and reports progress by input position.
class Output {
public:
    Output(const std::string& name, const DecodeOptions& options, const ByteSource& src)
        : name_(name), options_(options), src_(src) {}

    // Validates the stream's format; false (with error set) when the clip cannot be kept.
    bool setFormat(int channels, int sampleRate) {
        if (channels < 1 || channels > kMaxChannels) return fail("unsupported channel count " + std::to_string(channels));
        if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
            return fail("unsupported sample rate " + std::to_string(sampleRate) + " Hz");
        channels_ = channels;
        sampleRate_ = sampleRate;
        return true;
    }

    // Reserves for the frame count a header declares, as far as the input size makes it plausible.
    // False (with error set) when the declared length alone is past the cap. With `streamable`
    // and a lead asked for, a plausible length is decoded in place into the clip (append only).
    bool reserveFor(long long declaredFrames, bool streamable = false) {
        declaredFrames_ = declaredFrames;
        if (declaredFrames <= 0) return true;
        // Only a length the input could hold: a larger one is a file cut short, told at the end.
        const bool plausible = declaredFrames / kMaxExpansion <= std::max<long long>(src_.size(), 4096) / channels_;
        if (plausible && declaredFrames > options_.maxSamples / channels_) return failTooLong();
        if (plausible && options_.maxSeconds > 0 && declaredFrames > secondsCap()) return failTooLongSeconds();
        if (plausible && streamable && options_.lead && options_.leadSeconds > 0) {
            stream_ = std::make_shared<AudioClip>();
            stream_->name = name_;
            stream_->channels = channels_;
            stream_->sampleRate = sampleRate_;
            auto stream = std::make_shared<ClipStream>();
            stream->samples.reset(new float[static_cast<size_t>(declaredFrames * channels_)]);
            stream->frames = declaredFrames;
            stream_->stream = std::move(stream);
            leadFrames_ = std::min(declaredFrames, static_cast<long long>(options_.leadSeconds * sampleRate_));
            return true;
        }
        long long bound = std::min(options_.maxSamples, std::max<long long>(src_.size(), 4096) * kMaxExpansion / 4);
        long long want = declaredFrames > bound / channels_ ? bound : declaredFrames * channels_;
        // Room for the last chunk's read too, so an exact declaration never reallocates.
        samples_.reserve(static_cast<size_t>(std::max<long long>(want, 0) + kChunkFrames * channels_));
        return true;
    }

    // Frames that may still be decoded before the cap is passed (one more than fits, to detect it).
    long long roomFrames() const {
        long long room = (options_.maxSamples - static_cast<long long>(samples_.size())) / channels_ + 1;
        return std::clamp<long long>(room, 1, kChunkFrames);
    }

    // A writable tail of `frames` frames; commit() says how many were filled.
    float* tail(long long frames) {
        filled_ = samples_.size();
        samples_.resize(filled_ + static_cast<size_t>(frames * channels_));
        return samples_.data() + filled_;
    }
    // False (with error set) when the cap is passed or the caller cancelled.
    bool commit(long long frames) {
        samples_.resize(filled_ + static_cast<size_t>(std::max<long long>(frames, 0) * channels_));
        return checkLimits();
    }
    bool append(const float* data, size_t count) {
        if (stream_) return appendInPlace(data, count);
        samples_.insert(samples_.end(), data, data + count);
        return checkLimits();
    }

    bool fail(const std::string& reason) {
        if (error_.empty()) error_ = name_ + ": " + reason;
        return false;
    }
    bool failed() const { return !error_.empty(); }

    DecodeResult finish() {
        if (stream_) return finishInPlace();
        if (failed()) return {nullptr, error_, false, tooLong_};
        if (channels_ == 0) return {nullptr, name_ + ": no audio stream"};
        long long frames = static_cast<long long>(samples_.size()) / channels_;
        samples_.resize(static_cast<size_t>(frames * channels_));
        // A download cut short still decodes; its declared length gives it away.
        if (declaredFrames_ > 0 && frames + std::max<long long>(declaredFrames_ / 100, 2304) < declaredFrames_) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "truncated (%.1f s of %.1f s)", static_cast<double>(frames) / sampleRate_,
                          static_cast<double>(declaredFrames_) / sampleRate_);
            return {nullptr, name_ + ": " + buf};
        }
        if (unended_) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "truncated (%.1f s decoded, the stream has no end)",
                          static_cast<double>(frames) / sampleRate_);
            return {nullptr, name_ + ": " + buf};
        }
        if (frames == 0) return {nullptr, name_ + ": no audio frames"};
        // Float files may hold NaN or infinity, which would poison every mix they take part in.
        for (float& s : samples_)
            if (!std::isfinite(s)) s = 0.0f;
        if (options_.progress) options_.progress(1.0f);
        auto clip = std::make_shared<AudioClip>();
        clip->name = name_;
        clip->channels = channels_;
        clip->sampleRate = sampleRate_;
        if (samples_.capacity() - samples_.size() > samples_.size() / 16) samples_.shrink_to_fit();
        clip->samples = std::move(samples_);
        return {std::move(clip), {}};
    }

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // The container says the stream stops before its end (an Ogg stream without its last page).
    void markUnended() { unended_ = true; }

private:
    // Streaming: samples go straight into the clip; the frames before them are published.
    bool appendInPlace(const float* data, size_t count) {
        float* dst = stream_->stream->samples.get();
        const size_t total = static_cast<size_t>(stream_->stream->frames * channels_);
        const size_t n = std::min(count, total - written_);  // past the declared length: dropped
        for (size_t i = 0; i < n; ++i) dst[written_ + i] = std::isfinite(data[i]) ? data[i] : 0.0f;
        written_ += n;
        const long long frames = static_cast<long long>(written_) / channels_;
        stream_->stream->readyFrames.store(frames, std::memory_order_release);
        if (!leadGiven_ && frames >= leadFrames_) {
            leadGiven_ = true;
            options_.lead(stream_);
        }
        if (options_.progress && src_.size() > 0) {
            float share = std::clamp(static_cast<float>(src_.tell()) / static_cast<float>(src_.size()), 0.0f, 1.0f);
            if (!options_.progress(share)) return fail("cancelled");
        }
        return true;
    }

    DecodeResult finishInPlace() {
        ClipStream& s = *stream_->stream;
        const long long frames = static_cast<long long>(written_) / channels_;
        if (!failed() && frames + std::max<long long>(declaredFrames_ / 100, 2304) < declaredFrames_) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "truncated (%.1f s of %.1f s)", static_cast<double>(frames) / sampleRate_,
                          static_cast<double>(declaredFrames_) / sampleRate_);
            fail(buf);
        }
        if (!failed() && frames == 0) fail("no audio frames");
        if (failed()) {
            s.error = error_;
            s.state.store(ClipStream::Failed, std::memory_order_release);
            return {nullptr, error_, false, tooLong_};
        }
        // A slightly short stream (within the tolerance above) ends in silence at its length.
        const size_t total = static_cast<size_t>(s.frames * channels_);
        std::fill(s.samples.get() + written_, s.samples.get() + total, 0.0f);
        s.readyFrames.store(s.frames, std::memory_order_release);
        s.state.store(ClipStream::Complete, std::memory_order_release);
        if (options_.progress) options_.progress(1.0f);
        if (!leadGiven_) {
            leadGiven_ = true;
            options_.lead(stream_);
        }
        return {stream_, {}};
    }

    bool failTooLong() {
        tooLong_ = error_.empty();
        char buf[96];
        std::snprintf(buf, sizeof buf, "too long (over %lld samples, %lld minutes of 48 kHz stereo)",
                      options_.maxSamples, options_.maxSamples / (60LL * 48000 * 2));
        return fail(buf);
    }
    long long secondsCap() const { return static_cast<long long>(options_.maxSeconds * sampleRate_); }
    bool failTooLongSeconds() {
        char buf[96];
        std::snprintf(buf, sizeof buf, "too long (over %.0f minutes)", options_.maxSeconds / 60);
        return fail(buf);
    }
    bool checkLimits() {
        if (static_cast<long long>(samples_.size()) > options_.maxSamples) return failTooLong();
        if (options_.maxSeconds > 0 && static_cast<long long>(samples_.size()) / channels_ > secondsCap())
            return failTooLongSeconds();
        if (options_.progress && src_.size() > 0) {
            float share = std::clamp(static_cast<float>(src_.tell()) / static_cast<float>(src_.size()), 0.0f, 1.0f);
            if (!options_.progress(share)) return fail("cancelled");
        }
        return true;
    }

    const std::string& name_;
    const DecodeOptions& options_;
    const ByteSource& src_;
    std::string error_;
    std::vector<float> samples_;
    size_t filled_ = 0;
    int channels_ = 0;
    int sampleRate_ = 0;
    long long declaredFrames_ = 0;
    bool unended_ = false;
    bool tooLong_ = false;
    std::shared_ptr<AudioClip> stream_;  // the clip decoded in place, when streaming
    size_t written_ = 0;                 // samples of it decoded
    long long leadFrames_ = 0;
    bool leadGiven_ = false;
};

// ---- container checks libsndfile leaves out --------------------------------------------------

uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Frames a RIFF/WAVE header declares in its data chunk; 0 when it declares none. libsndfile
// silently shortens a data chunk to the bytes present, so without this a file cut short reads
// as a short, complete clip. A size of 0 or 0xFFFFFFFF is a streaming writer's "unknown".
long long wavDeclaredFrames(ByteSource& src) {
    unsigned char head[12];
    src.seek(0, SEEK_SET);
    if (src.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return 0;
    uint32_t blockAlign = 0;
    long long pos = 12;
    for (int chunk = 0; chunk < 64; ++chunk) {
        unsigned char ch[8];
        if (src.seek(pos, SEEK_SET) < 0 || src.read(ch, 8) != 8) return 0;
        const uint32_t size = le32(ch + 4);
        if (std::memcmp(ch, "fmt ", 4) == 0) {
            unsigned char fmt[16];  // format tag, channels, rate, byte rate, block align, bits
            if (size < 16 || src.read(fmt, 16) != 16) return 0;
            blockAlign = fmt[12] | fmt[13] << 8;
        } else if (std::memcmp(ch, "data", 4) == 0) {
            if (size == 0 || size == 0xFFFFFFFFu || blockAlign == 0) return 0;
            return size / blockAlign;
        }
        pos += 8 + size + (size & 1);
    }
    return 0;
}

// An Ogg stream ends with a page flagged end-of-stream; a cut-off file ends on a page without
// the flag, or in the middle of one.
bool oggEnded(ByteSource& src) {
    const long long size = src.size();
    const long long tailBytes = std::min<long long>(size, 128 * 1024);
    std::vector<unsigned char> tail(static_cast<size_t>(tailBytes));
    if (src.seek(size - tailBytes, SEEK_SET) < 0 || src.read(tail.data(), tailBytes) != tailBytes) return true;
    for (long long i = tailBytes - 27; i >= 0; --i) {
        const unsigned char* p = tail.data() + i;
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) continue;
        const long long segments = p[26];
        if (i + 27 + segments > tailBytes) return false;
        long long body = 0;
        for (long long k = 0; k < segments; ++k) body += p[27 + k];
        if (i + 27 + segments + body > tailBytes) return false;  // the last page is cut
        return (p[5] & 0x04) != 0;
    }
    return true;  // no page found in the tail: nothing to judge by
}

// ---- libsndfile ----------------------------------------------------------------------------

sf_count_t vioLength(void* user) { return static_cast<ByteSource*>(user)->size(); }
sf_count_t vioSeek(sf_count_t offset, int whence, void* user) { return static_cast<ByteSource*>(user)->seek(offset, whence); }
sf_count_t vioRead(void* ptr, sf_count_t count, void* user) { return static_cast<ByteSource*>(user)->read(ptr, count); }
sf_count_t vioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t vioTell(void* user) { return static_cast<ByteSource*>(user)->tell(); }

std::string openReason(int code) {
    switch (code) {
        case SF_ERR_UNRECOGNISED_FORMAT: return "not a recognised audio format";
        case SF_ERR_UNSUPPORTED_ENCODING: return "unsupported audio encoding";
        case SF_ERR_MALFORMED_FILE: return "malformed audio file";
        default: break;
    }
    return std::string("bad audio header (") + sf_error_number(code) + ")";
}

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

// Returns false when the stream turns out to be MPEG audio, which mpg123 decodes instead.
bool decodeSndfile(ByteSource& src, Output& out) {
    const long long wavFrames = wavDeclaredFrames(src);
    src.seek(0, SEEK_SET);
    SF_VIRTUAL_IO io{vioLength, vioSeek, vioRead, vioWrite, vioTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> snd(sf_open_virtual(&io, SFM_READ, &info, &src));
    if (!snd) {
        out.fail(openReason(sf_error(nullptr)));
        return true;
    }
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) return false;
    if (!out.setFormat(info.channels, info.samplerate)) return true;
    const long long declared = info.frames > 0 && info.frames < SF_COUNT_MAX ? info.frames : 0;
    if (!out.reserveFor(std::max(declared, wavFrames))) return true;
    for (;;) {
        long long want = out.roomFrames();
        sf_count_t got = sf_readf_float(snd.get(), out.tail(want), want);
        if (!out.commit(got)) return true;
        if (got <= 0) break;
    }
    if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG && !oggEnded(src)) out.markUnended();
    return true;
}

// ---- libmpg123 -----------------------------------------------------------------------------

struct Mpg123Closer {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

void decodeMpg123(ByteSource& src, Output& out) {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Closer> mh(mpg123_new(nullptr, &err));
    if (!mh) {
        out.fail(std::string("mp3 decoder unavailable: ") + mpg123_plain_strerror(err));
        return;
    }
    mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_NO_FRANKENSTEIN, 0);
    // Native rate and channel count, float samples: the mixer resamples.
    mpg123_format_none(mh.get());
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(mh.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(mh.get()) != MPG123_OK) {
        out.fail(std::string("mp3 decoder: ") + mpg123_strerror(mh.get()));
        return;
    }
    src.seek(0, SEEK_SET);
    std::vector<unsigned char> in(16 * 1024);
    std::vector<float> buf(16 * 1024);
    bool haveFormat = false;
    for (;;) {
        size_t bytes = 0;
        int r = mpg123_read(mh.get(), buf.data(), buf.size() * sizeof(float), &bytes);
        if (bytes > 0 && haveFormat && !out.append(buf.data(), bytes / sizeof(float))) return;
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mh.get(), &rate, &channels, &encoding);
            if (haveFormat) break;  // a second stream glued on: keep the first
            if (encoding != MPG123_ENC_FLOAT_32) {
                out.fail("mp3 decoder gives no float output");
                return;
            }
            if (!out.setFormat(channels, static_cast<int>(rate))) return;
            haveFormat = true;
            // Known only from a Xing/Info or VBRI header (feed mode cannot estimate from the size),
            // and then exact after gapless trimming.
            off_t length = mpg123_length(mh.get());
            if (!out.reserveFor(length > 0 ? static_cast<long long>(length) : 0, true)) return;
        } else if (r == MPG123_NEED_MORE) {
            long long n = src.read(in.data(), static_cast<long long>(in.size()));
            if (n <= 0) break;
            if (mpg123_feed(mh.get(), in.data(), static_cast<size_t>(n)) != MPG123_OK) {
                out.fail(std::string("mp3 decoder: ") + mpg123_strerror(mh.get()));
                return;
            }
        } else if (r == MPG123_DONE) {
            break;
        } else if (r != MPG123_OK) {
            out.fail(std::string("mp3 decode error: ") + mpg123_strerror(mh.get()));
            return;
        }
    }
    if (!haveFormat) out.fail("not a recognised audio format (no MPEG audio frames)");
}

// An MPEG audio frame header at p (sync, valid version, layer, bitrate and rate indices).
bool isMpegFrameHeader(const unsigned char* p) {
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 3) & 3) != 1 && ((p[1] >> 1) & 3) != 0 &&
           (p[2] >> 4) != 15 && (p[2] >> 4) != 0 && ((p[2] >> 2) & 3) != 3;
}

// MP3: an MPEG audio frame at the start, after any ID3v2 tag.
bool sniffMpeg(ByteSource& src) {
    unsigned char head[10] = {};
    src.seek(0, SEEK_SET);
    long long n = src.read(head, sizeof head);
    long long start = 0;
    if (n == 10 && std::memcmp(head, "ID3", 3) == 0) {
        start = 10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F));
        if (head[5] & 0x10) start += 10;  // footer
        if (src.seek(start, SEEK_SET) < 0) return false;
        n = src.read(head, 4);
    }
    src.seek(0, SEEK_SET);
    return n >= 4 && isMpegFrameHeader(head);
}

DecodeResult decode(ByteSource& src, const std::string& name, const DecodeOptions& options) {
    if (src.size() == 0) return {nullptr, name + ": empty file"};
    Output out(name, options, src);
    if (sniffMpeg(src) || !decodeSndfile(src, out)) decodeMpg123(src, out);
    return out.finish();
}

}  // namespace

DecodeResult AudioDecoder::decodeFile(const std::filesystem::path& file, const DecodeOptions& options) {
    std::string name = file.filename().empty() ? file.string() : file.filename().string();
    auto unreadable = [&name](const std::string& reason) { return DecodeResult{nullptr, name + ": " + reason, true}; };
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return unreadable("file not found");
    if (std::filesystem::is_directory(status)) return unreadable("is a directory");
    // A pipe or device would block or never end.
    if (!std::filesystem::is_regular_file(status)) return unreadable("not a regular file");
    // Checked again on the open file: the name may have been swapped for a pipe since.
    std::string openError;
    bool notRegular = false;
    const int fd = openRegularFile(file, openError, &notRegular);
    if (fd < 0) return unreadable(notRegular ? "not a regular file" : std::string("cannot open (") + std::strerror(errno) + ")");
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return unreadable(std::string("cannot open (") + std::strerror(errno) + ")");
    }
    long long size = -1;
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
    if (size < 0 || fseeko(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return unreadable("cannot read");
    }
    // MPEG-4 audio (an "ftyp" box first: M4A, MP4) and ADTS AAC go to the container decoder.
    unsigned char head[12] = {};
    const size_t got = std::fread(head, 1, sizeof head, f);
    const bool mp4 = got == sizeof head && std::memcmp(head + 4, "ftyp", 4) == 0;
    const bool adts = got >= 2 && head[0] == 0xFF && (head[1] & 0xF6) == 0xF0;
    if (mp4 || adts) {
        std::fclose(f);
        if (!gContainerDecoder) return {nullptr, name + ": unsupported audio format (MPEG-4/AAC needs the FFmpeg decoder)"};
        DecodeResult result;
        if (gContainerDecoder->decodeFile(file, name, options, result)) return result;
        return {nullptr, name + ": not a recognised audio format"};
    }
    if (fseeko(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return unreadable("cannot read");
    }
    FileSource src(f, size);
    return decode(src, name, options);
}

void AudioDecoder::setContainerDecoder(ContainerDecoder* decoder) { gContainerDecoder = decoder; }

DecodeResult AudioDecoder::decodeMemory(const void* data, size_t size, const std::string& name, const DecodeOptions& options) {
    MemorySource src(data, data ? size : 0);
    return decode(src, name, options);
}

}  // namespace zantiro

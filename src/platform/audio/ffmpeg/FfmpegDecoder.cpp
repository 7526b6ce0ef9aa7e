#include "platform/audio/ffmpeg/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio/AudioDecoder.h"
#include "platform/files/FileOps.h"

namespace zantiro {

namespace {

// Streams with more channels are refused, not mixed down.
constexpr int kMaxChannels = 8;

std::string averror(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buf, sizeof buf);
    return buf;
}

// FFmpeg's free functions take the address of a pointer and null it. The closers therefore pass
// the address of their own by-value parameter, which unique_ptr never sees change.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct ResamplerCloser {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// The demuxers this decoder is for (FFmpeg's names).
bool wanted(const AVInputFormat* f) {
    if (!f || !f->name) return false;
    const std::string n = f->name;
    // The MP4 demuxer's name is a comma-separated list of formats, so it is searched for a part;
    // the raw AAC demuxer's name is compared whole.
    return n.find("mp4") != std::string::npos || n.find("m4a") != std::string::npos || n == "aac";
}

// An MPEG-4 file is a chain of boxes, each declaring its size. One that runs past the end of the
// file means the file was cut short (a copy or download that stopped), which the demuxer only
// reports as "no index found" when the index (moov) was to come last. A cut that falls exactly
// between boxes leaves them all whole, but an MPEG-4 file (ftyp first) whose media data came
// without its index ends before the index. Returns how the file ends, or "" when it looks whole.
std::string boxCutShort(const std::filesystem::path& file) {
    std::string error;
    const int fd = openRegularFile(file, error);
    if (fd < 0) return {};
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return {};
    }
    std::string cut;
    if (fseeko(f, 0, SEEK_END) == 0) {
        const long long size = ftello(f);
        long long at = 0;
        bool mpeg4 = false, media = false, index = false, whole = false;
        for (int boxes = 0; boxes < 4096 && at + 8 <= size; ++boxes) {
            unsigned char h[16];
            if (fseeko(f, at, SEEK_SET) != 0 || std::fread(h, 1, 8, f) != 8) break;
            const std::string type(reinterpret_cast<const char*>(h + 4), 4);
            if (boxes == 0) mpeg4 = type == "ftyp";
            media = media || type == "mdat";
            index = index || type == "moov";
            unsigned long long length = (0ULL + h[0]) << 24 | h[1] << 16 | h[2] << 8 | h[3];
            if (length == 1) {  // a 64-bit size follows the type
                if (std::fread(h + 8, 1, 8, f) != 8) break;
                length = 0;
                for (int i = 8; i < 16; ++i) length = length << 8 | h[i];
            } else if (length == 0) {
                break;  // the last box runs to the end of the file, whatever its length
            }
            if (length < 8) break;  // not a box: nothing to judge by
            if (static_cast<long long>(length) > size - at) {
                cut = "the file ends inside its \"" + type + "\" box";
                break;
            }
            at += static_cast<long long>(length);
            whole = at == size;
        }
        if (cut.empty() && whole && mpeg4 && media && !index) cut = "the file ends before its index, the \"moov\" box";
    }
    std::fclose(f);
    return cut;
}

}  // namespace

bool FfmpegDecoder::decodeFile(const std::filesystem::path& file, const std::string& name, const DecodeOptions& options,
                               DecodeResult& result) {
    auto fail = [&](const std::string& reason) {
        result = {nullptr, name + ": " + reason};
        return true;
    };
    av_log_set_level(AV_LOG_QUIET);  // reasons come back in our own words
    AVFormatContext* raw = nullptr;
    int r = avformat_open_input(&raw, file.c_str(), nullptr, nullptr);
    if (r < 0) {
        const std::string cut = boxCutShort(file);
        if (!cut.empty()) return fail("truncated (" + cut + ")");
        return fail("not a recognised audio format (" + averror(r) + ")");
    }
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
    if (!wanted(fmt->iformat)) return false;
    if ((r = avformat_find_stream_info(fmt.get(), nullptr)) < 0) {
        const std::string cut = boxCutShort(file);
        if (!cut.empty()) return fail("truncated (" + cut + ")");
        return fail("malformed audio file (" + averror(r) + ")");
    }
    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) return fail("no audio stream");
    AVStream* st = fmt->streams[stream];
    std::unique_ptr<AVCodecContext, CodecCloser> dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) return fail("unsupported audio encoding");
    if ((r = avcodec_open2(dec.get(), codec, nullptr)) < 0) return fail("unsupported audio encoding (" + averror(r) + ")");
    const int channels = dec->ch_layout.nb_channels;
    const int rate = dec->sample_rate;
    if (channels < 1 || channels > kMaxChannels) return fail("unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 768000) return fail("unsupported sample rate " + std::to_string(rate) + " Hz");

    // Interleaved float at the stream's own rate and channel count: the mixer resamples.
    SwrContext* swrRaw = nullptr;
    AVChannelLayout layout;
    av_channel_layout_copy(&layout, &dec->ch_layout);
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&layout, channels);
    r = swr_alloc_set_opts2(&swrRaw, &layout, AV_SAMPLE_FMT_FLT, rate, &layout, dec->sample_fmt, rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    std::unique_ptr<SwrContext, ResamplerCloser> swr(swrRaw);
    if (r < 0 || !swr || swr_init(swr.get()) < 0) return fail("cannot convert the audio samples");

    const long long size = avio_size(fmt->pb);
    std::vector<float> samples;
    // The stream's declared duration, when plausible, saves reallocations.
    if (st->duration > 0 && st->time_base.den > 0) {
        const double seconds = static_cast<double>(st->duration) * st->time_base.num / st->time_base.den;
        const double want = seconds * rate * channels;
        if (want > 0 && want < static_cast<double>(options.maxSamples)) samples.reserve(static_cast<size_t>(want) + 8192);
    }
    std::unique_ptr<AVPacket, PacketCloser> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(av_frame_alloc());
    bool decodeErrors = false;
    auto drain = [&]() -> bool {  // false when the decode must stop
        for (;;) {
            int rr = avcodec_receive_frame(dec.get(), frame.get());
            if (rr == AVERROR(EAGAIN) || rr == AVERROR_EOF) return true;
            if (rr < 0) {
                decodeErrors = true;
                return true;
            }
            const int out = swr_get_out_samples(swr.get(), frame->nb_samples);
            const size_t at = samples.size();
            samples.resize(at + static_cast<size_t>(std::max(out, 0)) * channels);
            uint8_t* dst = reinterpret_cast<uint8_t*>(samples.data() + at);
            const int n = swr_convert(swr.get(), &dst, out, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            samples.resize(at + static_cast<size_t>(std::max(n, 0)) * channels);
            av_frame_unref(frame.get());
            if (options.maxSeconds > 0 && static_cast<double>(samples.size()) / channels > options.maxSeconds * rate) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "too long (over %.0f minutes)", options.maxSeconds / 60);
                result = {nullptr, name + ": " + buf};
                return false;
            }
            if (static_cast<long long>(samples.size()) > options.maxSamples) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "too long (over %lld samples decoded)", options.maxSamples);
                result = {nullptr, name + ": " + buf};
                return false;
            }
        }
    };
    bool stopped = false;
    while (!stopped && (r = av_read_frame(fmt.get(), pkt.get())) >= 0) {
        if (pkt->stream_index == stream) {
            if (avcodec_send_packet(dec.get(), pkt.get()) < 0) decodeErrors = true;
            stopped = !drain();
        }
        av_packet_unref(pkt.get());
        if (!stopped && options.progress && size > 0) {
            const float share = std::clamp(static_cast<float>(avio_tell(fmt->pb)) / static_cast<float>(size), 0.0f, 0.999f);
            if (!options.progress(share)) {
                result = {nullptr, name + ": cancelled"};
                stopped = true;
            }
        }
    }
    if (stopped) return true;
    avcodec_send_packet(dec.get(), nullptr);
    if (!drain()) return true;
    long long frames = static_cast<long long>(samples.size()) / channels;
    // An MP4's declared duration (its edit list) ends before the padding of the last AAC
    // frame, which the decoder still gives out: cut it off for the exact length.
    const bool mp4 = std::string(fmt->iformat->name) != "aac";
    if (mp4 && st->duration > 0 && st->time_base.den > 0) {
        const long long declared = av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
        if (declared > 0 && frames > declared && frames - declared <= 4096) {
            frames = declared;
            samples.resize(static_cast<size_t>(frames) * channels);
        }
    }
    if (frames == 0) return fail(decodeErrors ? "damaged audio (nothing decodes)" : "no audio frames");
    // A file cut short: fewer frames than the stream declares.
    if (st->duration > 0 && st->time_base.den > 0) {
        const double declared = static_cast<double>(st->duration) * st->time_base.num / st->time_base.den;
        const double got = static_cast<double>(frames) / rate;
        if (got + std::max(0.1, declared / 100) < declared) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "truncated (%.1f s of %.1f s)", got, declared);
            return fail(buf);
        }
    }
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    if (options.progress) options.progress(1.0f);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->channels = channels;
    clip->sampleRate = rate;
    samples.shrink_to_fit();
    clip->samples = std::move(samples);
    result = {std::move(clip), {}};
    return true;
}

}  // namespace zantiro

// The readers for the player's own songs: MPEG-4 audio through FFmpeg at its exact length, the
// clear refusal without it, tags through TagLib, and fingerprints that tell songs apart.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <gtest/gtest.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "AudioFixtures.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/AudioImporter.h"
#include "platform/audio/chromaprint/ChromaprintFingerprinter.h"
#include "platform/audio/ffmpeg/FfmpegDecoder.h"
#include "platform/audio/taglib/TaglibTagReader.h"

namespace zantiro {
namespace {

namespace fs = std::filesystem;

// An AAC track in an MP4 file, as a phone or a music shop writes it (with its edit list).
void writeM4a(const fs::path& file, const std::vector<float>& mono, int rate, const char* title = nullptr) {
    AVFormatContext* fmt = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&fmt, nullptr, "ipod", file.c_str()), 0);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    ASSERT_NE(codec, nullptr);
    AVStream* st = avformat_new_stream(fmt, nullptr);
    AVCodecContext* enc = avcodec_alloc_context3(codec);
    enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
    enc->sample_rate = rate;
    enc->bit_rate = 96000;
    av_channel_layout_default(&enc->ch_layout, 1);
    enc->time_base = AVRational{1, rate};
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ASSERT_GE(avcodec_open2(enc, codec, nullptr), 0);
    avcodec_parameters_from_context(st->codecpar, enc);
    st->time_base = enc->time_base;
    if (title) av_dict_set(&fmt->metadata, "title", title, 0);
    ASSERT_GE(avio_open(&fmt->pb, file.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(fmt, nullptr), 0);
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    auto flush = [&](AVFrame* f) {
        avcodec_send_frame(enc, f);
        while (avcodec_receive_packet(enc, pkt) == 0) {
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(fmt, pkt);
        }
    };
    const int n = enc->frame_size;
    for (size_t at = 0; at < mono.size(); at += static_cast<size_t>(n)) {
        frame->nb_samples = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), mono.size() - at));
        frame->format = enc->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
        frame->sample_rate = rate;
        av_frame_get_buffer(frame, 0);
        std::memcpy(frame->data[0], mono.data() + at, sizeof(float) * static_cast<size_t>(frame->nb_samples));
        frame->pts = static_cast<int64_t>(at);
        flush(frame);
        av_frame_unref(frame);
    }
    flush(nullptr);
    av_write_trailer(fmt);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avio_closep(&fmt->pb);
    avformat_free_context(fmt);
}

// The length an MP4's edit list gives its audio track, in samples.
long long declaredFrames(const fs::path& file) {
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) return -1;
    avformat_find_stream_info(fmt, nullptr);
    const AVStream* st = fmt->streams[0];
    const long long n = av_rescale_q(st->duration, st->time_base, AVRational{1, st->codecpar->sample_rate});
    avformat_close_input(&fmt);
    return n;
}

class SongFileReadersTest : public ::testing::Test {
protected:
    void TearDown() override {
        AudioDecoder::setContainerDecoder(nullptr);
        AudioImporter::setReaders(nullptr, nullptr);
    }
    test::TempDir dir;
    FfmpegDecoder ffmpeg;
};

TEST_F(SongFileReadersTest, M4aDecodesToItsExactLengthAndNeedsTheContainerDecoder) {
    const int rate = 44100;
    for (long long frames : {44100LL * 3, 44100LL * 3 + 517}) {  // whole AAC frames and not
        SCOPED_TRACE(frames);
        const fs::path file = dir.path() / "song.m4a";
        writeM4a(file, test::tone(frames, 1, rate), rate);
        AudioDecoder::setContainerDecoder(nullptr);
        DecodeResult without = AudioDecoder::decodeFile(file);
        EXPECT_FALSE(without.ok());
        EXPECT_NE(without.error.find("unsupported audio format"), std::string::npos) << without.error;
        AudioDecoder::setContainerDecoder(&ffmpeg);
        DecodeResult r = AudioDecoder::decodeFile(file);
        ASSERT_TRUE(r.ok()) << r.error;
        // Encoder delay and padding are off: the length the file declares, here the input's.
        EXPECT_EQ(r.clip->frames(), declaredFrames(file));
        if (frames % 100 == 0) {
            EXPECT_EQ(r.clip->frames(), frames);
        }
        EXPECT_EQ(r.clip->sampleRate, rate);
        // The tone starts at the start: no priming silence left in front.
        float early = 0;
        for (int i = 0; i < 200; ++i) early = std::max(early, std::fabs(r.clip->samples[static_cast<size_t>(i)]));
        EXPECT_GT(early, 0.05f);
    }
}

TEST_F(SongFileReadersTest, ADamagedOrCutM4aSaysWhy) {
    AudioDecoder::setContainerDecoder(&ffmpeg);
    const fs::path whole = dir.path() / "whole.m4a";
    writeM4a(whole, test::tone(44100 * 4, 1, 44100), 44100);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // "ftyp" and little else: a header with no playable audio.
    std::ofstream(dir.path() / "head.m4a", std::ios::binary) << bytes.substr(0, 64);
    DecodeResult head = AudioDecoder::decodeFile(dir.path() / "head.m4a");
    EXPECT_FALSE(head.ok());
    EXPECT_NE(head.error.find("head.m4a: "), std::string::npos) << head.error;
    // The index (moov) is written last by this muxer: cut it off and nothing can be found.
    std::ofstream(dir.path() / "cut.m4a", std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    DecodeResult cut = AudioDecoder::decodeFile(dir.path() / "cut.m4a");
    EXPECT_FALSE(cut.ok());
    // ... but its boxes tell that it was cut short, which is what the player is told.
    EXPECT_NE(cut.error.find("truncated"), std::string::npos) << cut.error;
    EXPECT_NE(head.error.find("truncated"), std::string::npos) << head.error;
    // Cut exactly where the index would start: every box is whole, but the index never came.
    size_t at = 0, moov = std::string::npos;
    while (at + 8 <= bytes.size()) {
        const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(bytes[at + i])); };
        const size_t length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (bytes.compare(at + 4, 4, "moov") == 0) moov = at;
        if (length < 8) break;
        at += length;
    }
    ASSERT_NE(moov, std::string::npos) << "the muxer wrote no index";
    ASSERT_GT(moov, 0u);
    std::ofstream(dir.path() / "boundary.m4a", std::ios::binary) << bytes.substr(0, moov);
    DecodeResult boundary = AudioDecoder::decodeFile(dir.path() / "boundary.m4a");
    EXPECT_FALSE(boundary.ok());
    EXPECT_NE(boundary.error.find("truncated"), std::string::npos) << boundary.error;
}

TEST_F(SongFileReadersTest, TheImporterNamesTheSongByItsTagsElseItsFileName) {
    TaglibTagReader tags;
    ChromaprintFingerprinter prints;
    AudioImporter::setReaders(&tags, &prints);
    AudioDecoder::setContainerDecoder(&ffmpeg);
    const fs::path tagged = dir.path() / "track01.m4a";
    // Long enough for a fingerprint (a few seconds of audio).
    writeM4a(tagged, test::tone(44100 * 10, 1, 44100), 44100, "Night Drive");
    const fs::path plain = dir.path() / "Morning Song.mp3";
    {
        auto mp3 = test::encodeMp3(test::tone(44100 * 10, 1, 44100), 1, 44100);
        std::ofstream(plain, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    }
    const std::pair<fs::path, const char*> cases[] = {{tagged, "Night Drive"}, {plain, "Morning Song"}};
    for (const auto& [file, title] : cases) {
        AudioImporter importer;
        importer.start(file);
        importer.waitIdle();
        ASSERT_TRUE(importer.done()) << importer.errorText();
        EXPECT_EQ(importer.clip()->title, title);
        EXPECT_EQ(importer.clip()->sourceDigest.size(), 64u);
        EXPECT_FALSE(importer.clip()->fingerprint.empty());
    }
    // An artist written by TagLib itself comes back, control characters made spaces.
    {
        TagLib::FileRef ref(plain.c_str());
        ASSERT_FALSE(ref.isNull());
        ref.tag()->setArtist("The\tBand");
        ref.tag()->setTitle("  Morning  ");
        ref.save();
    }
    SongTags t = tags.read(plain);
    EXPECT_EQ(t.title, "Morning");
    EXPECT_EQ(t.artist, "The Band");
    EXPECT_EQ(tags.read(dir.path() / "absent.mp3").title, "");
}

}  // namespace
}  // namespace zantiro

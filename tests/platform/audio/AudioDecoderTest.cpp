/*
 * Checks AudioDecoder end to end with audio built at run time: a known chirp is encoded, decoded
 * from memory and in some tests from a file too, and the clip is compared with the source.
 * Hand-built WAV headers, cut files and foreign bytes cover refusals, which are judged by their
 * error text. Options are tested through callbacks: progress counts calls or cancels, and lead
 * receives a clip that goes on filling while decodeMemory runs. The parameterised tests run one
 * body over a table of cases, so a new format or kind of input is a new row.
 */
#include "platform/audio/AudioDecoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "AudioFixtures.h"

namespace zantiro {
namespace {

using test::TempDir;

// A chirp: unlike a steady tone, it lines up with itself only at lag 0, so a decoder that leaves
// the encoder delay in (or cuts too much) shows up as a lag.
std::vector<float> chirp(long long frames, int channels, int rate) {
    std::vector<float> s(static_cast<size_t>(frames * channels));
    for (long long i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // The phase (300 + 50c)t + 400t² gives a pitch of 300 + 50c + 800t Hz: over 3 seconds
        // channel 0 climbs from 300 Hz to 2700 Hz. Channel 1 stays 50 Hz above it, so swapped or
        // merged channels change the samples.
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i * channels + c)] = 0.5f * static_cast<float>(std::sin(2 * M_PI * ((300 + 50 * c) * t + 400 * t * t)));
    }
    return s;
}

// Lag (in frames, channel 0) at which `b` best matches `a`, searched within ±maxLag.
int bestLag(const AudioClip& clip, const std::vector<float>& src, int channels, int maxLag) {
    // Index i + lag must stay inside the clip. Starting at 10000 leaves room for negative lags, so
    // maxLag may not exceed 10000, and the end stops short by maxLag + 1 frames for the positive
    // ones. If the clip is too short for this range, every sum is 0 and the first lag tried,
    // -maxLag, is returned.
    long long from = 10000, to = std::min<long long>(clip.frames(), static_cast<long long>(src.size()) / channels) - maxLag - 1;
    double best = -1e300;
    int bestL = 0;
    for (int lag = -maxLag; lag <= maxLag; ++lag) {
        // Cross-correlation at one lag, over every second frame to halve the work. The clip is
        // read `lag` frames later than the source, so a positive result means the clip runs late:
        // 500 frames of leading silence left in it would put the peak at 500.
        double sum = 0;
        for (long long i = from; i < to; i += 2)
            sum += static_cast<double>(src[static_cast<size_t>(i * channels)]) * clip.samples[static_cast<size_t>((i + lag) * clip.channels)];
        if (sum > best) {
            best = sum;
            bestL = lag;
        }
    }
    return bestL;
}

// One row of the format table. `name` doubles as the clip name and the file extension, `format`
// picks the encoder, and `lossless` picks the comparison: sample by sample, or by lag only.
struct FormatCase {
    const char* name;
    int format;  // SF_FORMAT_*, or 0 for MP3 through LAME
    int channels;
    int rate;
    bool lossless;
};

class DecodeFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormat, KeepsLengthRateChannelsAndAlignment) {
    const FormatCase& c = GetParam();
    const long long frames = c.rate * 3 + 321;  // not a multiple of any codec's frame size
    auto src = chirp(frames, c.channels, c.rate);
    auto bytes = c.format ? test::encodeSndfile(src, c.channels, c.rate, c.format) : test::encodeMp3(src, c.channels, c.rate);

    DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), c.name);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip->name, c.name);
    EXPECT_EQ(r.clip->channels, c.channels);
    EXPECT_EQ(r.clip->sampleRate, c.rate);
    EXPECT_EQ(r.clip->frames(), frames);
    // 16-bit PCM moves a sample by about one step of 1/32768 (0.00003) at most, so 0.0001 leaves
    // room for rounding. A lossy codec alters the samples themselves, so there only the alignment
    // is tested: the search over 1200 frames each way must peak at exactly 0.
    if (c.lossless) {
        float maxErr = 0;
        for (size_t i = 0; i < src.size(); ++i) maxErr = std::max(maxErr, std::abs(src[i] - r.clip->samples[i]));
        EXPECT_LT(maxErr, 1e-4f);
    } else {
        EXPECT_EQ(bestLag(*r.clip, src, c.channels, 1200), 0);
    }

    // The same bytes from a file.
    TempDir dir;
    DecodeResult f = AudioDecoder::decodeFile(dir.write(std::string("song.") + c.name, bytes));
    ASSERT_TRUE(f.ok()) << f.error;
    // Compared for exact equality even for lossy formats, since both routes decode the same bytes.
    EXPECT_EQ(f.clip->samples, r.clip->samples);
}

// The rate is part of the test name because gtest needs unique names and two rows are called mp3:
// they become mp344100 and mp322050.
INSTANTIATE_TEST_SUITE_P(Formats, DecodeFormat,
                         ::testing::Values(FormatCase{"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, true},
                                           FormatCase{"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 48000, true},
                                           FormatCase{"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, false},
                                           FormatCase{"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, false},
                                           FormatCase{"mp3", 0, 2, 44100, false},
                                           FormatCase{"mp3", 0, 1, 22050, false}),
                         [](const auto& info) { return std::string(info.param.name) + std::to_string(info.param.rate); });

TEST(AudioDecoder, MpegWithoutLengthHeaderStillDecodes) {
    // No Xing/LAME header: nothing says how long it should be, so it is not taken as truncated.
    auto src = chirp(44100, 2, 44100);
    auto bytes = test::encodeMp3(src, 2, 44100, 128, false);
    DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "plain.mp3");
    ASSERT_TRUE(r.ok()) << r.error;
    // Without the header the encoder's delay and padding cannot be told from the music, so the
    // length is only close to 1 second. The tolerance of 0.1 s is 4410 frames, a little under four
    // MPEG frames of 1152.
    EXPECT_NEAR(r.clip->lengthSeconds(), 1.0, 0.1);
}

// A canonical 16-bit PCM WAV header with whatever values the case wants, followed by `dataBytes`.
std::vector<unsigned char> wav(uint16_t channels, uint32_t rate, uint32_t claimedDataBytes, size_t dataBytes) {
    std::vector<unsigned char> b;
    // WAV numbers are little-endian, so the low byte goes first: 44100 (0xAC44) is stored as 44 AC
    // 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(static_cast<unsigned char>(v)); b.push_back(static_cast<unsigned char>(v >> 8)); };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // 36 is what follows this field before the data: 4 for "WAVE", 24 for the fmt chunk, 8 for the
    // data chunk's header. The sum wraps at 32 bits, so a claim of 0xFFFFFFFF stores 35 here; the
    // data size field below keeps the claim unchanged.
    u32(claimedDataBytes + 36);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    // Byte rate and frame size follow from the arguments, so a bad case is wrong only in the value
    // it is about. The fastest case, 1000000000 Hz in stereo, gives 4000000000, which still fits
    // 32 bits.
    u32(rate * channels * 2u);
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    tag("data");
    u32(claimedDataBytes);
    for (size_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<unsigned char>(i * 7));
    return b;
}

struct BadCase {
    const char* label;
    std::string file;                  // name given to the decoder
    std::vector<unsigned char> bytes;  // contents
    const char* reason;                // expected in the error text
};

std::vector<BadCase> badCases() {
    auto mp3 = test::encodeMp3(chirp(44100 * 3, 2, 44100), 2, 44100);
    auto flac = test::encodeSndfile(chirp(44100 * 3, 2, 44100), 2, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    auto fullWav = test::encodeSndfile(chirp(44100 * 3, 2, 44100), 2, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    auto ogg = test::encodeSndfile(chirp(44100 * 3, 2, 44100), 2, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    auto opus = test::encodeSndfile(chirp(48000 * 3, 2, 48000), 2, 48000, SF_FORMAT_OGG | SF_FORMAT_OPUS);
    // The start of the file survives, so its format can still be recognised and the error has to
    // be about the missing rest.
    auto half = [](const std::vector<unsigned char>& b) {
        return std::vector<unsigned char>(b.begin(), b.begin() + static_cast<long>(b.size() / 2));
    };
    // A real PNG signature and the start of its first chunk, padded to 2000 bytes: the .mp3 name
    // alone must not get it accepted.
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    png.resize(2000, 0x42);
    std::vector<unsigned char> noise(5000);
    // A fixed formula instead of a random generator gives the same bytes on every run, so a
    // failure can be repeated.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    // At 128 kbps and 44.1 kHz an MPEG frame takes 417 or 418 bytes, so the 300-byte stub lacks
    // even one whole frame and counts as unrecognised, not truncated. The header-only WAV also
    // holds less than it claims, but having no audio at all is the reason expected there.
    return {
        {"empty", "empty.mp3", {}, "empty"},
        // Every format says "truncated" for a file cut short, whatever its container tells.
        {"mp3 cut in half", "half.mp3", half(mp3), "truncated"},
        {"flac cut in half", "half.flac", half(flac), "truncated"},
        {"wav cut in half", "half.wav", half(fullWav), "truncated"},
        {"wav claiming 4 GB in 4 KB", "claims.wav", wav(2, 44100, 0xFFFFFFF0u, 4000), "truncated"},
        {"ogg cut in half", "half.ogg", half(ogg), "truncated"},
        {"opus cut in half", "half.opus", half(opus), "truncated"},
        {"mp3 first bytes only", "stub.mp3", {mp3.begin(), mp3.begin() + 300}, "not a recognised audio format"},
        {"png renamed", "cover.mp3", png, "not a recognised audio format"},
        {"noise", "noise.flac", noise, "not a recognised audio format"},
        {"wav with 0 channels", "zero.wav", wav(0, 44100, 4000, 4000), "bad audio header"},
        {"wav at 1e9 Hz", "fast.wav", wav(2, 1000000000u, 4000, 4000), "sample rate"},
        {"wav with 200 channels", "wide.wav", wav(200, 44100, 4000, 4000), "channel"},
        {"wav header only", "head.wav", wav(2, 44100, 4000, 0), "no audio frames"},
    };
}

TEST(AudioDecoder, BadInputGivesNamedError) {
    TempDir dir;
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.label);
        DecodeResult m = AudioDecoder::decodeMemory(c.bytes.data(), c.bytes.size(), c.file);
        // Written under the same name that decodeMemory is given, so the two error texts can be
        // compared whole; they match only if the file route reports the bare name without its
        // directory.
        DecodeResult f = AudioDecoder::decodeFile(dir.write(c.file, c.bytes));
        for (const DecodeResult* r : {&m, &f}) {
            EXPECT_FALSE(r->ok());
            // rfind with position 0 tries only the start of the text, so this tests for a prefix.
            EXPECT_EQ(r->error.rfind(c.file + ": ", 0), 0u) << r->error;
            EXPECT_NE(r->error.find(c.reason), std::string::npos) << r->error;
            EXPECT_FALSE(r->tooLong);
        }
        EXPECT_EQ(m.error, f.error);
    }
}

TEST(AudioDecoder, WavOfUnknownLengthDecodesWhatIsThere) {
    // Streaming writers leave the size field at 0xFFFFFFFF ("unknown"); the data present is the
    // clip. Any other size beyond the data is a file cut short (see the bad cases).
    auto bytes = wav(2, 44100, 0xFFFFFFFFu, 4000);
    DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "stream.wav");
    ASSERT_TRUE(r.ok()) << r.error;
    // A stereo 16-bit frame takes 4 bytes, so 4000 bytes are 1000 frames.
    EXPECT_EQ(r.clip->frames(), 1000);
}

TEST(AudioDecoder, ALengthPastTheCapIsRefusedBeforeDecoding) {
    // A header that declares more than the cap (as a 2-hour song's does against the default
    // one) is refused at once: nothing is decoded, no memory is taken.
    auto bytes = test::encodeSndfile(chirp(48000, 2, 48000), 2, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    DecodeOptions options;
    // The clip has 48000 frames of 2 channels, 96000 samples, well past this cap.
    options.maxSamples = 20000;
    long calls = 0;
    // Returns true on every call, so the refusal cannot come from a cancel, and a single call is
    // enough to fail the count below.
    options.progress = [&calls](float) { return ++calls > 0; };
    DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "long.flac", options);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("long.flac: too long"), std::string::npos) << r.error;
    EXPECT_TRUE(r.tooLong);  // not damaged: the song loader says "too long", not "damaged"
    EXPECT_EQ(calls, 0);
    // Holds the default cap to 400 MiB of float samples: at most 104857600 of them, about 19.8
    // minutes of 44.1 kHz stereo.
    EXPECT_LE(DecodeOptions{}.maxSamples * static_cast<long long>(sizeof(float)), 400LL << 20);
}

TEST(AudioDecoder, FileSystemErrors) {
    TempDir dir;
    // The directory has an audio file's name, so the extension cannot decide the answer.
    std::filesystem::create_directory(dir.path() / "album.mp3");
    DecodeResult d = AudioDecoder::decodeFile(dir.path() / "album.mp3");
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(d.error, "album.mp3: is a directory");
    DecodeResult m = AudioDecoder::decodeFile(dir.path() / "gone.mp3");
    EXPECT_FALSE(m.ok());
    EXPECT_EQ(m.error, "gone.mp3: file not found");
}

TEST(AudioDecoder, StopsAtTheSampleCap) {
    auto bytes = test::encodeSndfile(chirp(48000, 2, 48000), 2, 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    DecodeOptions small;
    small.maxSamples = 20000;
    DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "long.flac", small);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("long.flac: too long"), std::string::npos) << r.error;
    // The cap counts interleaved samples, not frames, and is inclusive: 48000 frames times 2
    // channels may just pass.
    small.maxSamples = 96000;  // exactly fits
    EXPECT_TRUE(AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "long.flac", small).ok());
}

TEST(AudioDecoder, ReportsProgressAndCanBeCancelled) {
    for (bool mp3 : {false, true}) {
        SCOPED_TRACE(mp3 ? "mp3" : "flac");
        auto src = chirp(44100 * 4, 2, 44100);
        auto bytes = mp3 ? test::encodeMp3(src, 2, 44100) : test::encodeSndfile(src, 2, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        std::vector<float> seen;
        DecodeOptions watch;
        watch.progress = [&](float p) { seen.push_back(p); return true; };
        ASSERT_TRUE(AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "p", watch).ok());
        // Stops here if there are too few reports, since the checks below read the first, middle
        // and last. A middle value under 1 shows that progress came during the decode and not only
        // at its end.
        ASSERT_GT(seen.size(), 3u);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_GE(seen.front(), 0.0f);
        EXPECT_LT(seen[seen.size() / 2], 1.0f);
        EXPECT_EQ(seen.back(), 1.0f);

        int calls = 0;
        DecodeOptions cancel;
        // Returns true for calls 1 and 2 and false for the third. A final count of 3 proves that
        // the decoder asks no more once it is told to stop.
        cancel.progress = [&](float) { return ++calls < 3; };
        DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "p", cancel);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, "p: cancelled");
        EXPECT_EQ(calls, 3);
    }
}

TEST(AudioDecoder, NonFiniteFloatSamplesBecomeSilence) {
    std::vector<float> src = {0.25f, NAN, INFINITY, -0.5f};
    auto bytes = test::encodeSndfile(src, 1, 8000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    DecodeResult r = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "nan.wav");
    ASSERT_TRUE(r.ok()) << r.error;
    // 0.25 and -0.5 are exact in binary, so equality is fair, and a NaN left in the clip would
    // fail because NaN equals nothing. Only the bad samples change; their neighbours and the
    // length stay.
    EXPECT_EQ(r.clip->samples, (std::vector<float>{0.25f, 0.0f, 0.0f, -0.5f}));
}

// ---- streaming: the first seconds at once, the rest into the same clip

struct StreamCase {
    const char* name;
    bool mp3;        // MP3 with its length header streams; other input decodes whole first
    bool cutInHalf;  // the file ends early: the stream fails after the lead
};

class DecodeStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(DecodeStream, LeadFirstThenTheSameSamplesAsAWholeDecode) {
    const StreamCase& c = GetParam();
    const int rate = 44100;
    auto src = chirp(rate * 12, 2, rate);
    auto bytes = c.mp3 ? test::encodeMp3(src, 2, rate) : test::encodeSndfile(src, 2, rate, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // The MP3 has a constant bitrate, so half the bytes hold about 6 of the 12 seconds: enough for
    // the 2-second lead, after which the stream runs out.
    if (c.cutInHalf) bytes.resize(bytes.size() / 2);
    DecodeResult whole = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "s");

    DecodeOptions o;
    o.leadSeconds = 2;
    ClipPtr lead;
    long long readyAtLead = -1;
    int leads = 0;
    // The ready count is read inside the callback because it keeps growing afterwards; once
    // decodeMemory has returned, it would show the final value. Keeping the pointer lets the test
    // look at the same clip again after the decode.
    o.lead = [&](ClipPtr clip) {
        ++leads;
        lead = clip;
        readyAtLead = clip->readyFrames();
    };
    DecodeResult streamed = AudioDecoder::decodeMemory(bytes.data(), bytes.size(), "s", o);
    // Fatal on a mismatch, since the streaming checks below dereference `lead`.
    ASSERT_EQ(leads, c.mp3 ? 1 : 0);
    if (!c.mp3) {
        // Decoded whole, the result as without a lead.
        EXPECT_EQ(streamed.ok(), whole.ok());
        if (streamed.ok()) {
            EXPECT_EQ(streamed.clip->stream, nullptr);
        }
        return;
    }
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(lead->stream, nullptr);
    EXPECT_GE(readyAtLead, 2LL * rate);
    EXPECT_LT(readyAtLead, 3LL * rate) << "handed over at the lead, not at the end";
    EXPECT_NEAR(lead->lengthSeconds(), 12, 0.01) << "the declared length from the start";
    if (c.cutInHalf) {
        EXPECT_FALSE(streamed.ok());
        EXPECT_NE(streamed.error.find("truncated"), std::string::npos) << streamed.error;
        // The caller that took the lead already holds the clip, so the failure has to reach it
        // through the stream's state and error as well as through the returned result.
        EXPECT_EQ(lead->stream->state.load(), ClipStream::Failed);
        EXPECT_EQ(lead->stream->error, streamed.error);
        EXPECT_LT(lead->readyFrames(), lead->frames()) << "the mixer keeps silence past the cut";
        return;
    }
    ASSERT_TRUE(streamed.ok()) << streamed.error;
    ASSERT_TRUE(whole.ok());
    // Compares pointers: the result must be the very clip handed over at the lead, not a copy.
    EXPECT_EQ(streamed.clip, lead);
    EXPECT_EQ(lead->stream->state.load(), ClipStream::Complete);
    ASSERT_EQ(lead->readyFrames(), whole.clip->frames());
    ASSERT_EQ(lead->frames(), whole.clip->frames());
    // The frame counts were matched with ASSERT first, so both buffers cover this many bytes.
    // memcmp demands identical bits: streaming may not alter a single sample.
    EXPECT_EQ(std::memcmp(lead->sampleData(), whole.clip->samples.data(), whole.clip->samples.size() * sizeof(float)), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, DecodeStream,
                         ::testing::Values(StreamCase{"mp3", true, false}, StreamCase{"mp3_cut", true, true},
                                           StreamCase{"flac", false, false}, StreamCase{"flac_cut", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zantiro

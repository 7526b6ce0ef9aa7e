#include "platform/audio/AudioImporter.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "AudioFixtures.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/SongFileReaders.h"
#include "platform/files/Sha256.h"

namespace zantiro {
namespace {

class AudioImporterTest : public ::testing::Test {
protected:
    // Polls as the frame loop would; gives up after a while so a stuck import fails, not hangs.
    bool pollUntilFinished(std::vector<float>* progressSeen = nullptr) {
        // At least 20 seconds in all: 20000 rounds with a sleep of 1 ms each.
        for (int i = 0; i < 20000; ++i) {
            if (importer.done() || importer.error()) return true;
            // Recorded only while the import is unfinished, so the list may be empty if it ends
            // before the first poll.
            if (progressSeen) progressSeen->push_back(importer.progress());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::filesystem::path flac(const std::string& name, double seconds, int channels = 2) {
        auto samples = test::tone(static_cast<long long>(seconds * 44100), channels, 44100);
        return dir.write(name, test::encodeSndfile(samples, channels, 44100, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));
    }

    // Members are destroyed in reverse order, so dir must stay above importer: the worker is
    // joined before its files are removed.
    test::TempDir dir;
    AudioImporter importer;
};

TEST_F(AudioImporterTest, ImportsOnAWorkerAndReportsDone) {
    auto file = flac("song.flac", 20.0);
    EXPECT_FALSE(importer.done());
    std::vector<float> seen;
    importer.start(file);
    ASSERT_TRUE(pollUntilFinished(&seen));
    ASSERT_TRUE(importer.done()) << importer.errorText();
    EXPECT_FALSE(importer.error());
    EXPECT_EQ(importer.progress(), 1.0f);
    ASSERT_NE(importer.clip(), nullptr);
    EXPECT_EQ(importer.clip()->frames(), 20 * 44100);
    EXPECT_EQ(importer.clip()->name, "song.flac");
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    for (float p : seen) EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
}

TEST_F(AudioImporterTest, FailureSetsErrorAndTheNextStartClearsIt) {
    importer.start(dir.path() / "missing.mp3");
    ASSERT_TRUE(pollUntilFinished());
    EXPECT_TRUE(importer.error());
    EXPECT_FALSE(importer.done());
    EXPECT_EQ(importer.errorText(), "missing.mp3: file not found");
    EXPECT_EQ(importer.clip(), nullptr);

    importer.start(flac("ok.flac", 0.5));
    // Checked without polling first, so start() itself has to clear the old error.
    EXPECT_FALSE(importer.error());
    EXPECT_EQ(importer.errorText(), "");
    ASSERT_TRUE(pollUntilFinished());
    EXPECT_TRUE(importer.done());
}

TEST_F(AudioImporterTest, SecondStartAbandonsTheFirst) {
    auto longFile = flac("long.flac", 120.0);
    auto shortFile = flac("short.flac", 0.25, 1);
    importer.start(longFile);
    importer.start(shortFile);
    ASSERT_TRUE(pollUntilFinished());
    importer.waitIdle();  // the long decode has ended too: it must not have overwritten anything
    ASSERT_TRUE(importer.done());
    EXPECT_EQ(importer.clip()->name, "short.flac");
    // The short file is mono and the long one stereo, so this shows that the samples' layout comes
    // from the second import too.
    EXPECT_EQ(importer.clip()->channels, 1);
    EXPECT_EQ(importer.progress(), 1.0f);

    // A start after a finished import begins from nothing.
    importer.start(longFile);
    // The file holds 120 seconds of audio, so the decode should still be running when these checks
    // are made.
    EXPECT_FALSE(importer.done());
    EXPECT_EQ(importer.clip(), nullptr);
    EXPECT_LT(importer.progress(), 1.0f);
}  // destroying the importer mid-decode abandons it and joins the thread

// Files that make the decoding library spin for ever: each is refused as making no progress,
// and dropping the importers (as quitting does) does not wait for the spinning threads.
TEST_F(AudioImporterTest, DecoderThatMakesNoProgressIsAbandonedAndItsFileRefused) {
    const auto corpus = test::listChunkHangCorpus();
    std::vector<std::unique_ptr<AudioImporter>> importers;
    for (size_t i = 0; i < corpus.size(); ++i) {
        importers.push_back(std::make_unique<AudioImporter>());
        importers.back()->setLimits({0.3, 60});
        importers.back()->start(dir.write("hang" + std::to_string(i) + ".wav", corpus[i]));
    }
    for (int tick = 0; tick < 20000; ++tick) {
        bool open = false;
        for (auto& imp : importers) open = open || (!imp->done() && !imp->error());
        if (!open) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 0; i < importers.size(); ++i) {
        EXPECT_TRUE(importers[i]->error()) << "hang" << i << ".wav was not refused";
        EXPECT_FALSE(importers[i]->done()) << i;
    }
    EXPECT_NE(importers[0]->errorText().find("hang0.wav: the decoder made no progress"), std::string::npos)
        << importers[0]->errorText();
    importers.clear();
}

TEST_F(AudioImporterTest, DroppingAnImporterStuckInALibraryCallReturns) {
    // The first import spins in the library; the watchdog has not given up on it yet (a long
    // stall limit) when the importer goes, as at quit.
    auto importer = std::make_unique<AudioImporter>();
    importer->setLimits({600, 600});
    importer->start(dir.write("hang.wav", test::listChunkHangCorpus()[0]));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int before = Worker::abandonedCount();
    importer.reset();
    EXPECT_EQ(Worker::abandonedCount(), before + 1);
}

// A print made the slow way: the fast path must hand over the kept one instead.
class CountingFingerprinter : public Fingerprinter {
public:
    std::vector<uint32_t> fingerprint(const AudioClip&, const std::function<bool()>&) override {
        ++made;
        return {42, 43};
    }
    std::atomic<int> made{0};
};

// A song the program knows by its bytes is done at its first seconds, with the print kept for
// it, and decodes on to the same samples as a whole decode, even when the importer goes at once
// (the scene that imported it is left). Unknown bytes, or known bytes without a print while
// there is a fingerprinter, decode whole and are printed; known bytes that cannot stream decode
// whole with the kept print.
TEST_F(AudioImporterTest, AKnownSongIsDoneAtItsFirstSecondsAndDecodesOnAfterTheImporterGoes) {
    const int rate = 44100;
    const auto file = dir.write("known.mp3", test::encodeMp3(test::tone(30LL * rate, 2, rate), 2, rate));
    const DecodeResult whole = AudioDecoder::decodeFile(file);
    ASSERT_TRUE(whole.ok()) << whole.error;
    CountingFingerprinter printer;
    AudioImporter::setReaders(nullptr, &printer);
    const auto flacFile = flac("known.flac", 30.0);
    const struct {
        const char* what;
        std::filesystem::path file;
        bool known;
        std::vector<uint32_t> kept;
        bool quick;   // done at its first seconds
        bool printed;  // printed the slow way
    } cases[] = {
        {"known, with its print", file, true, {7, 8, 9}, true, false},
        {"known, without a print", file, true, {}, false, true},
        {"not known", file, false, {}, false, true},
        {"known, but a file that cannot stream", flacFile, true, {7, 8, 9}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printer.made = 0;
        std::string asked;
        auto importer = std::make_unique<AudioImporter>();
        importer->setKnownSongs([&](const std::string& digest, std::vector<uint32_t>& print) {
            asked = digest;
            print = c.kept;
            return c.known;
        });
        importer->start(c.file);
        for (int i = 0; i < 20000 && !importer->done() && !importer->error(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(importer->done()) << importer->errorText();
        const ClipPtr clip = importer->clip();
        importer.reset();
        EXPECT_EQ(asked, Sha256::ofFile(c.file));
        EXPECT_EQ(clip->sourceDigest, asked);
        EXPECT_EQ(clip->title, "known");
        EXPECT_EQ(clip->stream != nullptr, c.quick);
        EXPECT_EQ(clip->fingerprint, c.printed ? (std::vector<uint32_t>{42, 43}) : c.kept);
        EXPECT_EQ(printer.made.load(), c.printed ? 1 : 0);
        if (!c.quick) continue;
        for (int i = 0; i < 20000 && clip->stream->state.load() == ClipStream::Decoding; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(clip->stream->state.load(), ClipStream::Complete) << clip->stream->error;
        ASSERT_EQ(clip->frames(), whole.clip->frames());
        EXPECT_EQ(std::memcmp(clip->sampleData(), whole.clip->samples.data(), whole.clip->samples.size() * sizeof(float)), 0);
    }
    AudioImporter::setReaders(nullptr, nullptr);
}

}  // namespace
}  // namespace zantiro

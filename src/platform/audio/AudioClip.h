// A decoded sound: interleaved float samples in -1..1.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zantiro {

// A clip decoded in place: its samples are allocated at the declared length (untouched, so the
// allocation costs nothing up front) and filled from the start by the decoding thread, which
// publishes how far they are valid.
struct ClipStream {
    enum State { Decoding, Complete, Failed };
    std::unique_ptr<float[]> samples;  // interleaved, frames × channels
    long long frames = 0;
    std::atomic<long long> readyFrames{0};
    std::atomic<int> state{Decoding};
    std::string error;  // written before state turns Failed
};

struct AudioClip {
    std::string name;
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;  // interleaved, frames × channels (empty for a stream)
    // An imported song's file: its title and artist as its tags give them ("" when untagged),
    // the SHA-256 of its bytes, and its acoustic fingerprint (empty when not computed).
    std::string title, artist;
    std::string sourceDigest;
    std::vector<uint32_t> fingerprint;
    // A clip decoded in place holds its samples here instead (null: `samples` has them all).
    // Readers use sampleData() and only its first readyFrames() frames: the mixer plays silence
    // past them, and readers off the main thread that need the samples themselves (the analysis,
    // the fingerprint) wait for them with awaitFrames().
    std::shared_ptr<ClipStream> stream;

    long long frames() const {
        if (stream) return stream->frames;
        return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0;
    }
    const float* sampleData() const { return stream ? stream->samples.get() : samples.data(); }
    double lengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
    long long readyFrames() const { return stream ? stream->readyFrames.load(std::memory_order_acquire) : frames(); }
    // Blocks until the first `count` frames are decoded or the decode has ended (a decode that
    // failed leaves the rest silent); returns the frames now readable, at most `count`. Never
    // call it on the main thread: a long song takes a while to decode.
    long long awaitFrames(long long count) const {
        count = std::min(count, frames());
        for (;;) {
            const long long ready = readyFrames();
            if (ready >= count) return count;
            if (stream->state.load(std::memory_order_acquire) != ClipStream::Decoding) return readyFrames();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zantiro

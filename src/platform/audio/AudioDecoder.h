// Decodes an audio file (MP3, FLAC, Ogg Vorbis, Opus, WAV; M4A/AAC through the container
// decoder the program hands over) into a clip with its original length
// (encoder delay and padding removed where the file declares them). Never throws: a bad file
// gives an error text naming the file and the reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/audio/AudioClip.h"

namespace zantiro {

struct DecodeResult {
    ClipPtr clip;       // null on failure
    std::string error;  // "<name>: <reason>" on failure
    // The file could not be opened or is not a regular file: nothing was read, so nothing is
    // known about its contents (as opposed to a file that was read and does not decode).
    bool unreadable = false;
    bool tooLong = false;  // past DecodeOptions::maxSamples: a sound file, only longer than allowed
    bool ok() const { return clip != nullptr; }
};

struct DecodeOptions {
    static constexpr long long kMaxSongSamples = 15LL * 60 * 48000 * 2;
    // Longest decode accepted, in samples (frames × channels): 15 minutes of stereo at 48 kHz,
    // 330 MiB of float samples, which a phone can still hold beside the game. Longer input fails
    // ("too long"), at once when its header declares the length, instead of growing memory.
    long long maxSamples = kMaxSongSamples;
    // Longest decode accepted in seconds whatever the rate and channels (0: no such limit).
    double maxSeconds = 0;
    // Called from the decoding thread with the share of the input read so far (0..1); returning
    // false abandons the decode (the result is an error "<name>: cancelled").
    std::function<bool(float)> progress;
    // Streaming (MP3 with a declared length): once `leadSeconds` are decoded, `lead` is called
    // from the decoding thread with the clip, decoded in place (AudioClip::stream) while the
    // call goes on decoding the rest. The call's result then still says how the rest went (the
    // clip's stream says the same). Other inputs, or MP3 without a length header, decode whole
    // and `lead` is never called: the result is all there is.
    double leadSeconds = 0;
    std::function<void(ClipPtr)> lead;
};

class ContainerDecoder;

class AudioDecoder {
public:
    // The program's decoder for MPEG-4 audio (M4A, MP4, ADTS AAC), which the built-in decoders
    // do not read (null: such files fail with a clear reason). Set once at start.
    static void setContainerDecoder(ContainerDecoder* decoder);
    // The clip and error texts are named after the file name (without its folder).
    static DecodeResult decodeFile(const std::filesystem::path& file, const DecodeOptions& options = {});
    // `name` is used for the clip's name and in error texts (a URL or file name).
    static DecodeResult decodeMemory(const void* data, size_t size, const std::string& name,
                                     const DecodeOptions& options = {});
};

}  // namespace zantiro

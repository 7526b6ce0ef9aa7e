// What the importer learns about a song file beyond its samples, and the decoder for formats
// the built-in decoders (libsndfile, mpg123) do not read. Each is an interface with its backend
// in a subfolder (ffmpeg/, taglib/, chromaprint/); the program hands them over once at start
// (AudioDecoder::setContainerDecoder, AudioImporter::setReaders). Without them the game still
// imports what the built-in decoders read, names songs by their file names and keeps no
// per-song records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace zantiro {

struct DecodeOptions;
struct DecodeResult;

// Container formats (M4A/MP4 with AAC or ALAC, ADTS AAC). Called only for a file the built-in
// decoders do not recognise; returns false when it does not recognise it either.
class ContainerDecoder {
public:
    virtual ~ContainerDecoder() = default;
    virtual bool decodeFile(const std::filesystem::path& file, const std::string& name, const DecodeOptions& options,
                            DecodeResult& result) = 0;
};

struct SongTags {
    std::string title, artist;  // "" when the file has none
};

class TagReader {
public:
    virtual ~TagReader() = default;
    virtual SongTags read(const std::filesystem::path& file) = 0;
};

// An acoustic fingerprint: the same recording in another file or encoding gives a close one.
class Fingerprinter {
public:
    virtual ~Fingerprinter() = default;
    // `keepGoing` (may be empty) is asked between chunks; false stops with an empty print.
    virtual std::vector<uint32_t> fingerprint(const AudioClip& clip, const std::function<bool()>& keepGoing = {}) = 0;
};

}  // namespace zantiro

// The container decoder on FFmpeg (libavformat, libavcodec, libswresample): MPEG-4 audio (M4A,
// MP4 with AAC or ALAC) and ADTS AAC, the formats libsndfile and mpg123 do not read. Only
// those demuxers are accepted, so FFmpeg never decides what else a file might be. The encoder
// delay and padding an MP4 declares (edit list) are taken off, as FFmpeg's demuxer marks them.
#pragma once

#include "platform/audio/SongFileReaders.h"

namespace zantiro {

class FfmpegDecoder final : public ContainerDecoder {
public:
    bool decodeFile(const std::filesystem::path& file, const std::string& name, const DecodeOptions& options,
                    DecodeResult& result) override;
};

}  // namespace zantiro

// Song titles and artists from the file's tags on TagLib (ID3, Vorbis comments, MP4 atoms, ...).
#pragma once

#include "platform/audio/SongFileReaders.h"

namespace zantiro {

class TaglibTagReader final : public TagReader {
public:
    SongTags read(const std::filesystem::path& file) override;
};

}  // namespace zantiro

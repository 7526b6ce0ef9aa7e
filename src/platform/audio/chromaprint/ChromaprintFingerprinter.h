// Acoustic fingerprints on Chromaprint, of the first two minutes of a clip (enough to tell
// songs apart, and the same recording in another encoding gives a close fingerprint).
#pragma once

#include "platform/audio/SongFileReaders.h"

namespace zantiro {

class ChromaprintFingerprinter final : public Fingerprinter {
public:
    static constexpr double kSeconds = 120;
    std::vector<uint32_t> fingerprint(const AudioClip& clip, const std::function<bool()>& keepGoing = {}) override;
};

}  // namespace zantiro

#include "platform/audio/headless/HeadlessOutput.h"

#include <algorithm>
#include <cmath>

namespace zantiro {

long long HeadlessOutput::clockFrames(double realSeconds) {
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return 0;
    // The small allowance keeps frame times such as 1/144 s, whose device frames sum to whole
    // numbers only up to rounding, from losing a frame.
    carry_ += realSeconds * rate_;
    const long long moved = static_cast<long long>(std::floor(carry_ + 1e-6));
    if (moved <= 0) return 0;
    carry_ = std::max(0.0, carry_ - static_cast<double>(moved));
    frames_ += moved;
    return moved;
}

}  // namespace zantiro

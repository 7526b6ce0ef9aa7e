#include "platform/audio/headless/HeadlessOutput.h"

#include <cmath>

namespace zantiro {

long long HeadlessOutput::clockFrames(double realSeconds) {
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return 0;
    // The clock follows the summed real time; the small allowance keeps frame times such as
    // 1/144 s, which sum to whole seconds only up to rounding, from losing a frame.
    elapsedSeconds_ += realSeconds;
    const long long target = static_cast<long long>(std::floor(elapsedSeconds_ * rate_ + 1e-6));
    if (target <= frames_) return 0;
    const long long moved = target - frames_;
    frames_ = target;
    return moved;
}

}  // namespace zantiro

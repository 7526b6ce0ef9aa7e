#include "platform/render/WorldBend.h"

#include <algorithm>

namespace zantiro {

// Kept in step with bendAt in GlShaders.h.
float BendProfile::at(float z) const {
    if (!(stepZ > 0)) return 0;
    const float x = std::clamp((z - startZ) / stepZ, 0.0f, static_cast<float>(kSamples - 1));
    const int i = static_cast<int>(x);
    const int j = std::min(i + 1, kSamples - 1);
    return heights[i] + (heights[j] - heights[i]) * (x - static_cast<float>(i));
}

}  // namespace zantiro

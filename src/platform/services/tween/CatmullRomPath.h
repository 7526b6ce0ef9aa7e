// A Catmull-Rom spline through a list of points, walked at constant speed.
// The first and last points only shape the ends: the path runs from points[1] to points[n − 2]
// and passes through every point in between.
#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace zantiro {

class CatmullRomPath {
public:
    // Throws std::invalid_argument with fewer than 4 points.
    explicit CatmullRomPath(std::vector<Vec3> points);

    // The point at `fraction` (0..1) of the path's length; exactly points[1] and points[n − 2] at
    // the ends.
    Vec3 at(float fraction) const;
    float length() const { return lengths_.back(); }

private:
    Vec3 segmentPoint(size_t segment, float u) const;  // segment 0 runs from points[1] to points[2]

    std::vector<Vec3> points_;
    std::vector<float> lengths_;  // arc length at each sample; kSamples per segment
};

}  // namespace zantiro

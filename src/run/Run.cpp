/*
 * Swaps in the new lap's plan and zeroes both cursors that placeAhead() indexes it with.
 */
#include "run/Run.h"

#include <utility>

namespace zantiro {

void Run::beginLap(RoadPlan plan) {
    plan_ = std::move(plan);
    begun_ = true;
    next_ = 0;
    passed_ = 0;
}

}  // namespace zantiro

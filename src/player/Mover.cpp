#include "player/Mover.h"

#include <vector>

#include "platform/services/tween/Tweener.h"

namespace zantiro {

void Mover::Start() {
    // The doubled end points only shape the curve's ends: it runs from the first to the last.
    const std::vector<Vec3> path{{265, -191, 0}, {265, -191, 0}, {359, 60, 0},
                                 {176, 125, 0},  {-82, -93, 0},  {-82, -93, 0}};
    transform().setLocalPosition(path.front());
    Tweener::moveSplineLocal(gameObject(), path, kSeconds);
}

}  // namespace zantiro

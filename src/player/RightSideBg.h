// Marks a right-side pillar that takes the run's colour (collected by the run controller).
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class RightSideBg : public Component {};

}  // namespace zantiro

// Marks left-side scenery that takes the run's colour (collected by the run controller).
#pragma once

#include "platform/engine/Component.h"

namespace zantiro {

class LeftSideBg : public Component {};

}  // namespace zantiro

// Rewarded videos that show nothing: the headless backend, and what tests drive. Timing and
// results are those of AdServiceBase.
#pragma once

#include "platform/services/AdServiceBase.h"

namespace zantiro {

class MemoryAdService final : public AdServiceBase {
public:
    using AdServiceBase::AdServiceBase;
};

}  // namespace zantiro

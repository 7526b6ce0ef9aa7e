// The service's structured log: one JSON object per line on stdout, stamped with the wall time.
// Never given secrets, signatures or request bodies.
#pragma once

#include <nlohmann/json.hpp>

namespace zantiro::board {

void logEvent(nlohmann::json event);

}  // namespace zantiro::board

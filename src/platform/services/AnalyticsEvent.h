// One analytics event: a name and at most one named integer parameter.
#pragma once

#include <string>

namespace zantiro {

struct AnalyticsEvent {
    std::string name;
    std::string parameter;  // empty: the event has no parameter
    int value = 0;

    bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace zantiro

// Analytics: events by name, optionally with one named integer parameter. Recording never fails
// the caller; a backend that cannot record drops the event.
#pragma once

#include <string>

#include "platform/services/AnalyticsEvent.h"

namespace zantiro {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void logEvent(const std::string& name) { record({name, "", 0}); }
    void logEvent(const std::string& name, const std::string& parameter, int value) {
        record({name, parameter, value});
    }

    virtual void record(const AnalyticsEvent& event) = 0;
};

}  // namespace zantiro

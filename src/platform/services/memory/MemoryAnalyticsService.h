// Analytics events kept in memory: the headless backend, and what tests inspect.
#pragma once

#include <vector>

#include "platform/services/AnalyticsService.h"

namespace zantiro {

class MemoryAnalyticsService final : public AnalyticsService {
public:
    void record(const AnalyticsEvent& event) override { events_.push_back(event); }

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    std::vector<AnalyticsEvent> events_;
};

}  // namespace zantiro

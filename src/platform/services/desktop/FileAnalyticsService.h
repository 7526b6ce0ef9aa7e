// Analytics on a desktop: one JSON object per event appended to <data folder>/analytics.jsonl,
// {"event":name[,"parameter":p,"value":v],"time":"<UTC ISO 8601>"}.
#pragma once

#include <filesystem>

#include "platform/services/AnalyticsService.h"

namespace zantiro {

class FileAnalyticsService final : public AnalyticsService {
public:
    explicit FileAnalyticsService(const std::filesystem::path& dataFolder);

    void record(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    bool reported_ = false;
};

}  // namespace zantiro

#include "platform/services/desktop/FileAnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"

namespace zantiro {

namespace {

std::string utcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms));
    return buf;
}

}  // namespace

FileAnalyticsService::FileAnalyticsService(const std::filesystem::path& dataFolder)
    : file_(dataFolder / "analytics.jsonl") {}

void FileAnalyticsService::record(const AnalyticsEvent& event) {
    nlohmann::json j{{"event", event.name}};
    if (!event.parameter.empty()) {
        j["parameter"] = event.parameter;
        j["value"] = event.value;
    }
    j["time"] = utcNow();
    // Invalid UTF-8 in a name is replaced rather than failing the line.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // One write per line to an O_APPEND file, so lines of two writers never interleave.
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (!ok && !reported_) {
        reported_ = true;  // once: a full disk must not flood the log
        Log::warning("cannot write analytics to " + file_.string() + ": " + std::strerror(err));
    }
}

}  // namespace zantiro

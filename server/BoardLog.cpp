/*
 * Writes an event to stdout as one line of JSON, stamped in UTC to the millisecond. The line is
 * built before the lock is taken, then written and flushed under it, so lines from parallel
 * request threads do not mix.
 */
#include "BoardLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace zantiro::board {

void logEvent(nlohmann::json event) {
    static std::mutex m;
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const long ms = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    event["ts"] = buf;
    // Invalid UTF-8 is replaced instead of making dump throw, so the event is still logged.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(m);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

}  // namespace zantiro::board

// Two logs: the debug log (stderr, levels) and the machine-readable event log (--log-json:
// one JSON object per line on stdout, each stamped with the game time "t").
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zantiro {

class Log {
public:
    static void info(const std::string& msg);
    static void warning(const std::string& msg);
    static void error(const std::string& msg);
    static void setVerbose(bool on);  // info lines are printed only when verbose

    // Event log; `event` must hold an "event" field. Adds "t" (game time) when absent.
    static void event(nlohmann::json event);
    static void setEventSink(bool toStdout);
    static bool eventsEnabled();
    // Tests read what was logged.
    static void captureEvents(bool on);
    static const std::vector<nlohmann::json>& captured();
    static void clearCaptured();  // events and messages
    // Tests read the debug log too ("[error] ..." lines, still printed to stderr).
    static void captureMessages(bool on);
    static const std::vector<std::string>& capturedMessages();
};

}  // namespace zantiro

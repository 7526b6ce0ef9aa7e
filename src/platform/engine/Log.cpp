/*
 * Sends debug lines to stderr and JSON events to stdout, with optional in-memory copies of both.
 * Switches, lock and buffers sit in one shared state, so a setter affects later calls from
 * anywhere in the process. Debug levels funnel into one function, while events are stamped with
 * game time before the lock is taken.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <iostream>
#include <mutex>

#include "platform/engine/Engine.h"

namespace zantiro {

namespace {

struct LogState {
    std::mutex mutex;
    bool verbose = false;
    bool sink = false;
    bool capture = false;
    bool captureMessages = false;
    std::vector<nlohmann::json> events;
    std::vector<std::string> messages;
};

LogState& state() {
    static LogState s;
    return s;
}

void line(const char* level, const std::string& msg) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.captureMessages) s.messages.push_back(std::string("[") + level + "] " + msg);
    std::fprintf(stderr, "[%s] %s\n", level, msg.c_str());
}

}  // namespace

void Log::info(const std::string& msg) {
    // Filtered here, before the shared writer, so with verbose off an info line is missing from
    // captured messages as well as from stderr.
    if (state().verbose) line("info", msg);
}
void Log::warning(const std::string& msg) { line("warning", msg); }
void Log::error(const std::string& msg) { line("error", msg); }
void Log::setVerbose(bool on) { state().verbose = on; }

void Log::event(nlohmann::json event) {
    auto& s = state();
    if (!s.sink && !s.capture) return;
    // An event that brings its own "t" keeps it, and a non-object value passes unstamped. With no
    // engine on this thread the stamp is 0.
    if (event.is_object() && !event.contains("t")) {
        Engine* e = Engine::currentOrNull();
        event["t"] = e ? e->time() : 0.0f;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.capture) s.events.push_back(event);
    if (s.sink) {
        // Indent -1 keeps the event on one line. Invalid UTF-8 is swapped for the replacement
        // character, where the default handler would throw.
        std::string text = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void Log::setEventSink(bool toStdout) { state().sink = toStdout; }
bool Log::eventsEnabled() { return state().sink || state().capture; }

void Log::captureEvents(bool on) { state().capture = on; }
const std::vector<nlohmann::json>& Log::captured() { return state().events; }
void Log::clearCaptured() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().events.clear();
    state().messages.clear();
}

void Log::captureMessages(bool on) { state().captureMessages = on; }
const std::vector<std::string>& Log::capturedMessages() { return state().messages; }

}  // namespace zantiro

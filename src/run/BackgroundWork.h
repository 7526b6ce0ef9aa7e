// Counts the game's background work in progress (probe, download, decoding, analysis), so a
// headless run on a simulated clock can wait for it in real time instead of racing through the
// loading cover. A Scope counts for as long as it lives.
#pragma once

#include <atomic>

namespace zantiro {

class BackgroundWork {
public:
    class Scope {
    public:
        Scope() { count().fetch_add(1); }
        ~Scope() { count().fetch_sub(1); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    static bool pending() { return count().load() > 0; }

private:
    static std::atomic<int>& count() {
        static std::atomic<int> n{0};
        return n;
    }
};

}  // namespace zantiro

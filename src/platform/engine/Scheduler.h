// Routines and delayed calls of every component of one engine, resumed at the frame points
// Engine::Frame names (step 4 for time waits, NextFrame, WaitUntil and delayed calls; step 7
// for EndOfFrame). Internal to the engine.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Routine.h"

namespace zantiro {

class Component;
class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait; 0 when it finished (or failed) right away.
    RoutineId start(Component& owner, Routine r);
    void stop(Component& owner, RoutineId id);
    void stopAll(Component& owner);

    void invoke(Component& owner, std::string key, std::function<void()> fn, float seconds);
    void cancelInvoke(Component& owner, const std::string& key);  // empty key: all of owner's
    bool isInvoking(const Component& owner, const std::string& key) const;

    void runDue();         // step 4
    void runEndOfFrame();  // step 7

    size_t routineCount() const { return routines_.size(); }
    size_t invokeCount() const { return invokes_.size(); }

private:
    struct RoutineEntry {
        Component* owner;
        Routine::Handle root, leaf;
        size_t slot;
        bool running = false;
        bool finished = false;  // stopped, failed or done; removed once it is not running
    };
    struct InvokeEntry {
        Component* owner;
        std::string key;
        std::function<void()> fn;
        size_t slot;
    };
    struct Timer {
        double due;
        unsigned long long seq;
        unsigned long long id;
        bool isInvoke;
        bool operator>(const Timer& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Queued {
        unsigned long long id;
        long long frame;  // frame in which it started waiting: runs in a later one
    };

    void advance(unsigned long long id);
    void removeRoutine(unsigned long long id);
    void fireInvoke(unsigned long long id);
    void pushTimer(std::vector<Timer>& heap, double due, unsigned long long id, bool isInvoke);
    static void popDue(std::vector<Timer>& heap, double now, std::vector<Timer>& out);
    static void destroyChain(Routine::Handle root);

    Engine& engine_;
    unsigned long long nextId_ = 0, nextSeq_ = 0;
    std::unordered_map<unsigned long long, RoutineEntry> routines_;
    std::unordered_map<unsigned long long, InvokeEntry> invokes_;
    std::vector<Timer> gameTimers_, realTimers_;  // min-heaps on (due, seq)
    std::vector<Queued> nextFrame_, until_;
    std::vector<unsigned long long> endOfFrame_;
    std::vector<Timer> dueScratch_;
    std::vector<Queued> queuedScratch_;
    std::vector<unsigned long long> eofScratch_;
};

}  // namespace zantiro

// Timed routines as C++20 coroutines: `co_await WaitForSeconds{0.2f};`.
// A routine belongs to a component; the engine resumes it at defined points of the frame
// (after Update for time waits, NextFrame and WaitUntil; after rendering for EndOfFrame).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace zantiro {

// What a suspended routine waits for.
struct WaitForSeconds {  // game time: freezes while the time scale is 0
    float seconds;
};
struct WaitForSecondsRealtime {  // real time: runs on while the time scale is 0
    float seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Routine };

class Routine {
public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitUntilTime = 0;  // absolute game or real time for the seconds waits
        float waitSeconds = 0;     // the requested delay; the scheduler turns it into waitUntilTime
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;   // a nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // set when this routine is nested
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        auto await_transform(WaitForSeconds w) { return set(WaitKind::GameSeconds, w.seconds); }
        auto await_transform(WaitForSecondsRealtime w) { return set(WaitKind::RealSeconds, w.seconds); }
        auto await_transform(NextFrame) { return set(WaitKind::NextFrame, 0); }
        auto await_transform(EndOfFrame) { return set(WaitKind::EndOfFrame, 0); }
        auto await_transform(WaitUntil w) {
            condition = std::move(w.condition);
            return set(WaitKind::Until, 0);
        }
        // `co_await OtherRoutine();` runs the other routine to its end first.
        auto await_transform(Routine&& nested) {
            child = nested.release();
            child.promise().parent = std::coroutine_handle<promise_type>::from_promise(*this);
            return set(WaitKind::Routine, 0);
        }

    private:
        std::suspend_always set(WaitKind k, float s) {
            waitKind = k;
            waitSeconds = s;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// Identifies a started routine, for StopRoutine.
using RoutineId = unsigned long long;

}  // namespace zantiro

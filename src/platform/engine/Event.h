// Event<Args...>: synchronous multicast. Handlers may subscribe or unsubscribe while it is raised.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zantiro {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Event() = default;
    // A copy would share the handler list with its original.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    // The events the game raises without a listener check start with a do-nothing handler:
    //   Event<int>& ScoreUpdated() { static Event<int> e = Event<int>::withNoOp(); return e; }
    static Event withNoOp() { return Event(NoOpStart{}); }

    // `owner` (optional) lets a subscriber drop all of its handlers at once.
    Id subscribe(Handler h, const void* owner = nullptr) {
        Id id = ++nextId_;
        handlers_->push_back({id, owner, std::move(h)});
        return id;
    }
    void unsubscribe(Id id) { erase([id](const Entry& e) { return e.id == id; }); }
    void unsubscribeOwner(const void* owner) {
        if (owner) erase([owner](const Entry& e) { return e.owner == owner; });
    }
    void addNoOp() { subscribe([](Args...) {}); }
    bool hasListeners() const { return !handlers_->empty(); }
    size_t listenerCount() const { return handlers_->size(); }
    void clear() { handlers_->clear(); }

    void operator()(Args... args) const { invoke(args...); }
    void invoke(Args... args) const {
        // Snapshot: a handler that unsubscribes another still lets this raise finish safely,
        // and a handler removed during the raise is not called afterwards.
        // Holding the list also keeps it alive if a handler destroys this event's owner.
        auto list = handlers_;
        auto snapshot = *list;
        for (auto& e : snapshot) {
            if (stillSubscribed(*list, e.id)) e.fn(args...);
        }
    }

private:
    struct NoOpStart {};
    explicit Event(NoOpStart) { addNoOp(); }
    struct Entry {
        Id id;
        const void* owner;
        Handler fn;
    };
    template <class P>
    void erase(P pred) {
        auto& v = *handlers_;
        for (size_t i = 0; i < v.size();) {
            if (pred(v[i])) v.erase(v.begin() + static_cast<long>(i));
            else ++i;
        }
    }
    static bool stillSubscribed(const std::vector<Entry>& list, Id id) {
        for (auto& e : list)
            if (e.id == id) return true;
        return false;
    }
    std::shared_ptr<std::vector<Entry>> handlers_ = std::make_shared<std::vector<Entry>>();
    Id nextId_ = 0;
};

}  // namespace zantiro

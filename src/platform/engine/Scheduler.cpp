/*
 * Runs coroutine routines and delayed calls, keyed by ids from one counter, until they finish or
 * are cancelled. start() runs a routine straight away through advance(), which resumes its
 * innermost frame and files the id under whatever it next waits for: a timer heap, the next-frame
 * list, the condition list or the end-of-frame list. runDue() and runEndOfFrame() drain those and
 * call advance() again. Cancelling erases the map entry but leaves the id in its queue, so each
 * queue consumer looks the id up and skips it when it is gone. Owners keep their own id lists,
 * which must stay in step with the slot stored in each entry.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace zantiro {

namespace {

// Swap-remove `id` from an owner's id list; returns the id that moved into its slot (0 if none).
unsigned long long eraseSlot(std::vector<unsigned long long>& ids, size_t slot) {
    // With ids {5, 8, 9}, erasing slot 0 leaves {9, 8} and returns 9, whose entry must then be
    // told its new slot. Erasing slot 2 leaves {5, 8} and returns 0, which is free to mean "none"
    // because ids start at 1.
    unsigned long long moved = ids.back();
    ids[slot] = moved;
    ids.pop_back();
    return slot < ids.size() ? moved : 0;
}

// Walks up through the parents, so an object counts as destroyed as soon as one of its ancestors
// is.
bool objectDestroyed(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr)
        if (p->destroyed() || p->removed) return true;
    return false;
}

}  // namespace

Scheduler::~Scheduler() {
    for (auto& [id, e] : routines_) destroyChain(e.root);
}

void Scheduler::destroyChain(Routine::Handle root) {
    // The parent does not own its nested routine: free from the innermost frame outwards.
    std::vector<Routine::Handle> chain;
    // The child links live inside the frames, so the whole chain is collected before the first
    // frame is freed.
    for (Routine::Handle h = root; h; h = h.promise().child) chain.push_back(h);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
}

RoutineId Scheduler::start(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return 0;
    RoutineId id = ++nextId_;
    // The entry and the owner's slot must exist before advance(), since the routine's first
    // stretch may already stop it or run to its end. The slot is the list size before the push,
    // which is the index the id gets.
    routines_.emplace(id, RoutineEntry{&owner, h, h, owner.routineIds.size()});
    owner.routineIds.push_back(id);
    advance(id);
    return routines_.count(id) ? id : 0;
}

void Scheduler::stop(Component& owner, RoutineId id) {
    auto it = routines_.find(id);
    if (it == routines_.end() || it->second.owner != &owner) return;
    // A routine on the call stack cannot have its frame destroyed, so it is only flagged here and
    // advance() or runDue() removes it afterwards.
    if (it->second.running) {
        it->second.finished = true;  // it stopped itself: freed once its resume returns
        return;
    }
    removeRoutine(id);
}

void Scheduler::stopAll(Component& owner) {
    if (owner.routineIds.empty()) return;
    // Iterates over a copy because each removal reorders the owner's list.
    auto ids = owner.routineIds;
    for (auto id : ids) stop(owner, id);
}

void Scheduler::removeRoutine(unsigned long long id) {
    auto it = routines_.find(id);
    if (it == routines_.end()) return;
    // The entry is copied out and erased before the frames are destroyed, so a destructor in a
    // frame that calls stop() with this id finds nothing to free a second time.
    RoutineEntry e = it->second;
    routines_.erase(it);
    if (unsigned long long moved = eraseSlot(e.owner->routineIds, e.slot)) routines_.at(moved).slot = e.slot;
    destroyChain(e.root);
}

void Scheduler::advance(unsigned long long id) {
    auto it = routines_.find(id);
    if (it == routines_.end() || it->second.finished) return;
    RoutineEntry& e = it->second;  // stays valid: unordered_map keeps references on insert
    e.running = true;
    // Each pass resumes the leaf once. The loop goes on while nested routines begin or end, and
    // leaves when the leaf has to wait or the whole routine is over.
    for (;;) {
        Routine::Handle h = e.leaf;
        h.resume();
        if (e.finished) break;
        auto& p = h.promise();
        // An error in a nested routine is not handed to its parent: it is logged and ends the
        // whole chain.
        if (p.error) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {
            }
            Log::error("routine of '" + e.owner->gameObject().name() + "' failed: " + what);
            e.finished = true;
            break;
        }
        if (h.done()) {
            if (h == e.root) {
                e.finished = true;
                break;
            }
            // The parent handle is read first because p lies in the frame destroyed next. Clearing
            // the parent's child link then keeps destroyChain() from reaching the freed frame.
            Routine::Handle parent = p.parent;  // a nested routine ended: its parent goes on at once
            h.destroy();
            parent.promise().child = {};
            e.leaf = parent;
            continue;
        }
        bool waiting = true;
        switch (p.waitKind) {
            case WaitKind::Routine:
                if (p.child) e.leaf = p.child;  // run the nested routine up to its first wait
                waiting = false;
                break;
            case WaitKind::GameSeconds:
                // A wait of 1.5 begun at game time 10 is due at 11.5, and a negative wait is due
                // at once. Either way the routine resumes in a runDue() pass that collects the
                // timer, not here.
                pushTimer(gameTimers_, double(engine_.time()) + std::max(0.0f, p.waitSeconds), id, false);
                break;
            case WaitKind::RealSeconds:
                pushTimer(realTimers_, double(engine_.unscaledTime()) + std::max(0.0f, p.waitSeconds), id, false);
                break;
            case WaitKind::EndOfFrame:
                endOfFrame_.push_back(id);
                break;
            case WaitKind::Until:
                until_.push_back({id, engine_.frameCount()});
                break;
            case WaitKind::NextFrame:
            case WaitKind::None:
                nextFrame_.push_back({id, engine_.frameCount()});
                break;
        }
        if (waiting) {
            // Once this is cleared, a stop() from elsewhere frees the routine immediately instead
            // of just flagging it.
            e.running = false;
            return;
        }
    }
    e.running = false;
    removeRoutine(id);
}

void Scheduler::invoke(Component& owner, std::string key, std::function<void()> fn, float seconds) {
    unsigned long long id = ++nextId_;
    // An equal key does not replace an earlier call: both stay pending, and cancelInvoke() with
    // that key drops both.
    invokes_.emplace(id, InvokeEntry{&owner, std::move(key), std::move(fn), owner.invokeIds.size()});
    owner.invokeIds.push_back(id);
    pushTimer(gameTimers_, double(engine_.time()) + std::max(0.0f, seconds), id, true);
}

void Scheduler::cancelInvoke(Component& owner, const std::string& key) {
    auto ids = owner.invokeIds;
    for (auto id : ids) {
        auto it = invokes_.find(id);
        if (it == invokes_.end() || (!key.empty() && it->second.key != key)) continue;
        size_t slot = it->second.slot;
        // The timer stays in the heap; when it comes due, fireInvoke() finds no entry and returns.
        invokes_.erase(it);
        if (unsigned long long moved = eraseSlot(owner.invokeIds, slot)) invokes_.at(moved).slot = slot;
    }
}

bool Scheduler::isInvoking(const Component& owner, const std::string& key) const {
    for (auto id : owner.invokeIds) {
        auto it = invokes_.find(id);
        if (it != invokes_.end() && (key.empty() || it->second.key == key)) return true;
    }
    return false;
}

void Scheduler::fireInvoke(unsigned long long id) {
    auto it = invokes_.find(id);
    if (it == invokes_.end()) return;
    Component* owner = it->second.owner;
    // The function is moved out and the entry erased before the call, so inside fn this call no
    // longer counts as pending, and fn may schedule the same key again.
    std::function<void()> fn = std::move(it->second.fn);
    size_t slot = it->second.slot;
    invokes_.erase(it);
    if (unsigned long long moved = eraseSlot(owner->invokeIds, slot)) invokes_.at(moved).slot = slot;
    if (owner->removed || objectDestroyed(owner->gameObject())) return;
    fn();
}

void Scheduler::pushTimer(std::vector<Timer>& heap, double due, unsigned long long id, bool isInvoke) {
    // The sequence number breaks ties: of two timers due at 3.0, the one pushed first has the
    // lower number and fires first.
    heap.push_back({due, ++nextSeq_, id, isInvoke});
    std::push_heap(heap.begin(), heap.end(), std::greater<>{});
}

void Scheduler::popDue(std::vector<Timer>& heap, double now, std::vector<Timer>& out) {
    // The heap yields its earliest timer each time, so out receives them in firing order.
    while (!heap.empty() && heap.front().due <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
        out.push_back(heap.back());
        heap.pop_back();
    }
}

void Scheduler::runDue() {
    // Collect first: whatever a resumed routine schedules now waits for a later frame.
    auto& due = dueScratch_;
    due.clear();
    popDue(gameTimers_, engine_.time(), due);
    popDue(realTimers_, engine_.unscaledTime(), due);
    for (size_t i = 0; i < due.size(); ++i) {
        Timer t = due[i];
        if (t.isInvoke) fireInvoke(t.id);
        else advance(t.id);
    }
    due.clear();

    long long frame = engine_.frameCount();
    auto& q = queuedScratch_;
    q.clear();
    q.swap(nextFrame_);
    for (size_t i = 0; i < q.size(); ++i) {
        // A routine resumed by a timer above may have queued itself in this same frame. Stamped 12
        // in frame 12, it goes back to the list and runs in frame 13.
        if (q[i].frame < frame) advance(q[i].id);
        else nextFrame_.push_back(q[i]);
    }
    q.clear();

    // q is empty here, so the swap also empties until_, and entries pushed during the loop wait
    // for the next pass.
    q.swap(until_);
    for (size_t i = 0; i < q.size(); ++i) {
        auto it = routines_.find(q[i].id);
        if (it == routines_.end() || it->second.finished) continue;
        if (q[i].frame >= frame) {
            until_.push_back(q[i]);
            continue;
        }
        // Marked running while its condition runs, so a condition that stops it frees it after.
        RoutineEntry& e = it->second;
        // A wait with no condition set counts as ready.
        bool ready = true;
        bool failed = false;
        e.running = true;
        if (auto& cond = e.leaf.promise().condition) {
            try {
                ready = cond();
            } catch (const std::exception& ex) {
                Log::error("routine of '" + e.owner->gameObject().name() + "' failed: " + ex.what());
                failed = true;
            }
        }
        e.running = false;
        // The removal waits until the condition has returned, because the condition belongs to the
        // frame being freed.
        if (failed || e.finished) {
            removeRoutine(q[i].id);
            continue;
        }
        if (ready) advance(q[i].id);
        else until_.push_back(q[i]);
    }
    q.clear();
}

void Scheduler::runEndOfFrame() {
    auto& q = eofScratch_;
    q.clear();
    // Routines that wait for the end of frame again while this runs land in the emptied list and
    // resume at the next call.
    q.swap(endOfFrame_);
    for (size_t i = 0; i < q.size(); ++i) advance(q[i]);
    q.clear();
}

}  // namespace zantiro

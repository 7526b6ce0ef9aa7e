/*
 * Keeps a list of tweens and advances them once per Update(). The static starters append an entry
 * holding its start times; Update() works out progress from the clocks, writes the value through
 * apply() and erases entries marked done. Cancelling only sets that mark, so a cancelled entry
 * stays stored until the next Update(), and lookups and counts must skip it. Completion callbacks
 * run last, when the list is no longer being walked.
 */
#include "platform/services/tween/Tweener.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace zantiro {

namespace {
// One reference shared by all engines in the process, which is why of() checks the engine before
// using it. Alternating between engines just repeats the search.
Ref<Tweener>& cached() {
    static Ref<Tweener> t;
    return t;
}
}  // namespace

Tweener::Tweener() { setExecutionOrder(kExecutionOrder); }

Tweener& Tweener::of(Engine& engine) {
    Ref<Tweener>& c = cached();
    if (Tweener* t = c.get(); t && &t->engine() == &engine && !t->gameObject().destroyed()) return *t;
    Tweener* t = engine.FindObjectOfType<Tweener>(true);
    if (!t || t->gameObject().destroyed()) {
        SceneObject* o = engine.CreateObject("Tweener");
        o->DontDestroyOnLoad();
        t = o->AddComponent<Tweener>();
    }
    c = Ref<Tweener>(t);
    return *t;
}

Tween Tweener::start(SceneObject& obj, Kind kind, Vec3 to, std::shared_ptr<const CatmullRomPath> path, float seconds,
                     Ease curve) {
    Engine& engine = obj.engine();
    Tweener& t = of(engine);
    Entry e;
    e.id = t.nextId_++;
    e.target = obj.ref();
    e.kind = kind;
    e.to = to;
    e.path = std::move(path);
    // Zero or negative durations become 0, which Update() treats as complete at the first update
    // after the delay.
    e.seconds = seconds > 0 ? seconds : 0;
    e.curve = curve;
    // Both clocks are recorded because realTime() can pick the other one after the start.
    e.gameStart = engine.time();
    e.realStart = engine.unscaledTime();
    t.entries_.push_back(std::move(e));
    // The entry has been moved from, so the id is read from the stored one.
    return Tween(t, t.entries_.back().id);
}

Tween Tweener::move(SceneObject& obj, Vec3 to, float seconds, Ease curve) {
    return start(obj, Kind::Move, to, nullptr, seconds, curve);
}

Tween Tweener::moveLocal(SceneObject& obj, Vec3 to, float seconds, Ease curve) {
    return start(obj, Kind::MoveLocal, to, nullptr, seconds, curve);
}

Tween Tweener::scale(SceneObject& obj, Vec3 to, float seconds, Ease curve) {
    return start(obj, Kind::Scale, to, nullptr, seconds, curve);
}

Tween Tweener::moveSpline(SceneObject& obj, std::vector<Vec3> points, float seconds, Ease curve) {
    // Built before start(), so too few points throw before an entry is added. The end point passed
    // along is not what moves the object: apply() reads the path.
    auto path = std::make_shared<const CatmullRomPath>(std::move(points));
    return start(obj, Kind::Spline, path->at(1), path, seconds, curve);
}

Tween Tweener::moveSplineLocal(SceneObject& obj, std::vector<Vec3> points, float seconds, Ease curve) {
    auto path = std::make_shared<const CatmullRomPath>(std::move(points));
    return start(obj, Kind::SplineLocal, path->at(1), path, seconds, curve);
}

int Tweener::cancel(SceneObject& obj) {
    int n = 0;
    for (Entry& e : of(obj.engine()).entries_)
        if (!e.done && e.target == &obj) {
            e.done = true;
            ++n;
        }
    return n;
}

bool Tweener::isTweening(const SceneObject& obj) {
    // Going through of() means that even this query creates a Tweener if the engine has none.
    for (const Entry& e : of(obj.engine()).entries_)
        if (!e.done && e.target == &obj) return true;
    return false;
}

size_t Tweener::activeCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; }));
}

Tweener::Entry* Tweener::find(unsigned long long id) {
    // Ids are not reused, so the first match decides; an entry marked done counts as gone although
    // it is still stored.
    for (Entry& e : entries_)
        if (e.id == id) return e.done ? nullptr : &e;
    return nullptr;
}

Vec3 Tweener::current(SceneObject& o, Kind kind) const {
    switch (kind) {
        case Kind::Move: return o.transform().position();
        case Kind::MoveLocal: return o.transform().localPosition();
        case Kind::Scale: return o.transform().localScale();
        case Kind::Spline:
        case Kind::SplineLocal: break;
    }
    return {};
}

// Progress may exceed 1 on the last update. The end value is then set directly, not through lerp,
// so rounding leaves no remainder; splines get the same from easeValue() returning 1 and at()
// returning its end point.
void Tweener::apply(SceneObject& o, const Entry& e, float progress) {
    Transform& t = o.transform();
    bool end = progress >= 1;
    float k = easeValue(e.curve, progress);
    switch (e.kind) {
        case Kind::Move: t.setPosition(end ? e.to : lerp(e.from, e.to, k)); break;
        case Kind::MoveLocal: t.setLocalPosition(end ? e.to : lerp(e.from, e.to, k)); break;
        case Kind::Scale: t.setLocalScale(end ? e.to : lerp(e.from, e.to, k)); break;
        // Overshooting curves run past the path's ends no further than its end points.
        case Kind::Spline: t.setPosition(e.path->at(k)); break;
        case Kind::SplineLocal: t.setLocalPosition(e.path->at(k)); break;
    }
}

void Tweener::Update() {
    const double gameNow = engine().time(), realNow = engine().unscaledTime();
    struct Finished {
        Ref<SceneObject> target;
        std::function<void()> fn;
    };
    // Holds its own references and functions, since the entries they come from are erased before
    // the callbacks run.
    std::vector<Finished> finished;
    for (Entry& e : entries_) {
        if (e.done) continue;
        SceneObject* o = e.target.get();
        if (!o || o->destroyed()) {
            e.done = true;
            continue;
        }
        // Started at 10 s with a delay of 0.5 and a duration of 0.8, a tween at 10.7 s has 0.2
        // elapsed and progress 0.25. The clocks are subtracted as doubles, so a long session costs
        // little precision.
        float elapsed = static_cast<float>(e.realTime ? realNow - e.realStart : gameNow - e.gameStart) - e.delaySeconds;
        if (elapsed < 0) continue;
        if (!e.begun) {
            // Read only now, so movement of the object during the delay is taken into account.
            if (!e.hasFrom) e.from = current(*o, e.kind);
            e.begun = true;
        }
        float progress = e.seconds > 0 ? elapsed / e.seconds : 1;
        apply(*o, e, progress);
        if (progress >= 1) {
            e.done = true;
            if (e.onComplete) finished.push_back({e.target, std::move(e.onComplete)});
        }
    }
    // Must come before the callbacks, which may append to this list. Each target is checked again
    // below because an earlier callback may have destroyed it, and its own callback is then
    // dropped.
    std::erase_if(entries_, [](const Entry& e) { return e.done; });
    // After the walk: a callback may start, cancel or destroy anything.
    for (Finished& f : finished)
        if (SceneObject* o = f.target.get(); o && !o->destroyed()) f.fn();
}

}  // namespace zantiro

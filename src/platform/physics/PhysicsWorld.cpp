/*
 * Runs a fixed step for the bodies and colliders registered with one engine. Bodies advance first,
 * then a proxy per active collider is built, and the solid and trigger passes append to one touch
 * list. That list is compared with the previous step's sorted pairs to find the contacts that have
 * just begun, and callbacks run last. Bodies, proxies and touches refer to each other by index, so
 * these indices hold only within the step that built them. During solid resolution positions
 * change in the body and proxy lists, and the transforms are written afterwards.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace zantiro {

namespace {

// A function-local static exists from its first use, whatever the order of static initialisation.
// The pointers don't own the worlds; each world adds and erases itself.
std::vector<PhysicsWorld*>& worlds() {
    static std::vector<PhysicsWorld*> w;
    return w;
}

float get(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

Vec3 unit(int axis, float sign) {
    Vec3 v;
    (axis == 0 ? v.x : (axis == 1 ? v.y : v.z)) = sign;
    return v;
}

// Also applied to contact pushes and the velocities they leave, so a collision can't shift a body
// along a frozen axis.
Vec3 freezePosition(Vec3 v, int constraints) {
    if (constraints & Rigidbody::FreezePositionX) v.x = 0;
    if (constraints & Rigidbody::FreezePositionY) v.y = 0;
    if (constraints & Rigidbody::FreezePositionZ) v.z = 0;
    return v;
}

Vec3 freezeRotation(Vec3 w, int constraints) {
    if (constraints & Rigidbody::FreezeRotationX) w.x = 0;
    if (constraints & Rigidbody::FreezeRotationY) w.y = 0;
    if (constraints & Rigidbody::FreezeRotationZ) w.z = 0;
    return w;
}

// Overlap of the two boxes per axis (negative: the gap).
Vec3 overlaps(const Bounds& a, const Bounds& b) {
    return {std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x),
            std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y),
            std::min(a.max.z, b.max.z) - std::max(a.min.z, b.min.z)};
}

// True for overlapping boxes and for gaps smaller than the skin on all three axes; with a skin of
// 0.001, a gap of 0.0005 passes and 0.002 does not.
bool near(const Bounds& a, const Bounds& b, float skin) {
    Vec3 o = overlaps(a, b);
    return o.x > -skin && o.y > -skin && o.z > -skin;
}

// Clamping each axis to 0 gives boxes that merely touch a volume of 0, and keeps two negative gaps
// from multiplying into a positive volume.
float overlapVolume(const Bounds& a, const Bounds& b) {
    Vec3 o = overlaps(a, b);
    return std::max(o.x, 0.f) * std::max(o.y, 0.f) * std::max(o.z, 0.f);
}

// Bounds and sphere centre must move together, because the contact test reads both for a sphere.
Collider::Shape shifted(Collider::Shape s, Vec3 d) {
    s.bounds = s.bounds.translated(d);
    s.sphereCenter += d;
    return s;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine) {
    worlds().push_back(this);
    engine.addSystem(this);
    // Components that were created before this world can't have found it, so they are collected
    // here; add() ignores those already registered.
    for (SceneObject* o : engine.objects())
        for (auto& c : o->components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get())) add(*col);
            else if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) add(*rb);
        }
}

// Clearing the back pointers keeps components that outlive the world from calling remove() on a
// destroyed object.
PhysicsWorld::~PhysicsWorld() {
    engine_->removeSystem(this);
    for (Collider* c : colliders_) c->world = nullptr;
    for (Rigidbody* b : rigidbodies_) b->world = nullptr;
    auto& w = worlds();
    w.erase(std::remove(w.begin(), w.end(), this), w.end());
}

PhysicsWorld* PhysicsWorld::of(const Engine& engine) {
    for (PhysicsWorld* w : worlds())
        if (w->engine_ == &engine) return w;
    return nullptr;
}

// Calling this again for the same world changes nothing. A collider that was removed and comes
// back gets a new id, so its pairs count as new contacts. Ids grow in registration order, which
// lets them break ties the same way on each run.
void PhysicsWorld::add(Collider& c) {
    if (c.world == this) return;
    if (c.world) c.world->remove(c);
    c.world = this;
    c.physicsId = nextColliderId_++;
    colliders_.push_back(&c);
}

void PhysicsWorld::remove(Collider& c) {
    colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &c), colliders_.end());
    c.world = nullptr;
}

void PhysicsWorld::add(Rigidbody& b) {
    if (b.world == this) return;
    if (b.world) b.world->remove(b);
    b.world = this;
    rigidbodies_.push_back(&b);
}

void PhysicsWorld::remove(Rigidbody& b) {
    rigidbodies_.erase(std::remove(rigidbodies_.begin(), rigidbodies_.end(), &b), rigidbodies_.end());
    b.world = nullptr;
}

void PhysicsWorld::physicsStep(float dt) {
    dt_ = dt;
    integrate(dt);
    gatherProxies();
    resolveSolids();
    // Resolution moved only the stored positions. They are written back before dispatch, so
    // callbacks read where the bodies ended up, and transforms that already match are left alone.
    for (Body& b : bodies_)
        if (!(b.obj->transform().position() == b.pos)) b.obj->transform().setPosition(b.pos);
    findTriggers();
    collectEvents();
    dispatch();
}

void PhysicsWorld::integrate(float dt) {
    bodies_.clear();
    bodyByObject_.clear();
    for (Rigidbody* rb : rigidbodies_) {
        SceneObject& o = rb->gameObject();
        // Skipping comes before the queues are taken, so forces and moves given to an inactive
        // body wait until it is active again.
        if (o.destroyed() || !rb->isActiveAndEnabled()) continue;
        Transform& t = o.transform();
        Vec3 now = t.position();
        Vec3 moved;
        bool hasMove = rb->takeMove(moved);
        // Taken for kinematic bodies too, which drops their forces instead of letting them pile up
        // until the body turns dynamic.
        Rigidbody::Pending f = rb->takePending();
        // The inverse mass stays 0 unless the dynamic branch below sets it.
        Body b{rb, &o, now, now, {}, !rb->isKinematic, 0};
        if (!b.dynamic) {
            // A kinematic move is a path (it sweeps triggers and pushes with its speed).
            if (hasMove) b.pos = moved;
            // Derived from the move so that contacts see a speed: 0.1 units in a step of 0.02
            // gives 5 units per second. A zero step gives zero velocity instead of a division by
            // zero.
            b.velocity = dt > 0 ? (b.pos - b.start) / dt : Vec3{};
        } else {
            // A dynamic body's MovePosition places it; the step's motion starts there.
            if (hasMove) b.start = b.pos = moved;
            b.invMass = 1 / std::max(rb->mass, 1e-7f);
            Vec3 v = rb->velocity;
            if (rb->useGravity) v += gravity * dt;
            // Force and acceleration are scaled by the step, impulse and velocity change are not.
            // With mass 2 and a step of 0.02, a force of 10 adds 0.1 to the velocity, while an
            // impulse of 10 adds 5.
            v += (f.force * b.invMass + f.acceleration) * dt + f.impulse * b.invMass + f.velocityChange;
            // The clamp stops strong drag from reversing the motion: drag 60 with a step of 0.02
            // would give a factor of -0.2, and gives 0 instead.
            if (rb->drag > 0) v *= std::max(0.f, 1 - rb->drag * dt);
            v = freezePosition(v, rb->constraints);
            rb->velocity = v;
            b.pos += v * dt;
            Vec3 w = freezeRotation(rb->angularVelocity, rb->constraints);
            rb->angularVelocity = w;
            float rate = w.length();
            // The turn is multiplied on the left because angular velocity is in world axes; pi
            // radians per second over 0.02 s is 3.6 degrees. Normalising keeps rounding errors
            // from building up over many steps.
            if (rate > 0) t.setRotation((Quat::angleAxis(rate * dt * kRad2Deg, w / rate) * t.rotation()).normalized());
        }
        // Must happen before the proxies are gathered, since collider shapes are read from the
        // transforms.
        if (!(b.pos == now)) t.setPosition(b.pos);
        bodyByObject_.emplace_back(&o, static_cast<int>(bodies_.size()));
        bodies_.push_back(b);
    }
    // Sorted by address for lookups only; nothing iterates this order.
    std::sort(bodyByObject_.begin(), bodyByObject_.end());
}

// Climbs from the collider's own object towards the root, so the nearest ancestor with an active
// body owns the collider. Without one the result is -1, which means static.
int PhysicsWorld::bodyOf(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        const SceneObject* o = &t->gameObject();
        // Stored indices start at 0, so a key with -1 sorts just before the first entry for that
        // object.
        auto it = std::lower_bound(bodyByObject_.begin(), bodyByObject_.end(), std::make_pair(o, -1));
        if (it != bodyByObject_.end() && it->first == o) return it->second;
    }
    return -1;
}

// A dynamic body's velocity is read live from its component, so contacts resolved earlier in the
// step count. Kinematic bodies use the speed of their move, and statics are at rest.
Vec3 PhysicsWorld::bodyVelocity(int body) const {
    if (body < 0) return {};
    const Body& b = bodies_[body];
    return b.dynamic ? b.rb->velocity : b.velocity;
}

void PhysicsWorld::gatherProxies() {
    proxies_.clear();
    staticOrder_.clear();
    staticMinZ_.clear();
    staticMaxLengthZ_ = 0;
    // The inner lists are cleared rather than rebuilt, which keeps their capacity between steps.
    bodyProxies_.resize(bodies_.size());
    for (auto& list : bodyProxies_) list.clear();
    for (Collider* c : colliders_) {
        if (c->gameObject().destroyed() || !c->isActiveAndEnabled()) continue;
        Collider::Shape s = c->worldShape();
        if (s.empty) continue;
        int body = bodyOf(*c);
        int index = static_cast<int>(proxies_.size());
        proxies_.push_back({c, body, s, c->physicsId});
        if (body >= 0) {
            bodyProxies_[body].push_back(index);
        } else {
            staticOrder_.push_back(index);
            staticMaxLengthZ_ = std::max(staticMaxLengthZ_, s.bounds.max.z - s.bounds.min.z);
        }
    }
    std::sort(staticOrder_.begin(), staticOrder_.end(), [this](int a, int b) {
        const Proxy& pa = proxies_[a];
        const Proxy& pb = proxies_[b];
        // The id decides between equal starts, because std::sort doesn't keep the order of equal
        // elements.
        if (pa.shape.bounds.min.z != pb.shape.bounds.min.z) return pa.shape.bounds.min.z < pb.shape.bounds.min.z;
        return pa.id < pb.id;
    });
    for (int i : staticOrder_) staticMinZ_.push_back(proxies_[i].shape.bounds.min.z);
}

void PhysicsWorld::queryStatics(const Bounds& q, std::vector<int>& out) const {
    out.clear();
    // Every static box that reaches q starts no further back than q's start minus the longest box.
    float from = q.min.z - staticMaxLengthZ_ - kContactSkin;
    // With a longest box of 20 and a query starting at z = 50, the search begins at 29.999: a box
    // starting at 29 ends by 49 and can't reach it. The starts are sorted, so the loop can stop at
    // the first one beyond the query's end.
    auto first = std::lower_bound(staticMinZ_.begin(), staticMinZ_.end(), from);
    for (auto it = first; it != staticMinZ_.end() && *it < q.max.z + kContactSkin; ++it) {
        int index = staticOrder_[static_cast<size_t>(it - staticMinZ_.begin())];
        if (near(proxies_[index].shape.bounds, q, kContactSkin)) out.push_back(index);
    }
}

// The proxies follow at once, so the next contact test in the same pass sees the pushed position.
void PhysicsWorld::translateBody(int body, Vec3 d) {
    bodies_[body].pos += d;
    for (int i : bodyProxies_[body]) proxies_[i].shape = shifted(proxies_[i].shape, d);
}

void PhysicsWorld::resolveSolids() {
    touches_.clear();
    struct Candidate {
        float volume;
        unsigned long long id;
        int index;
    };
    std::vector<Candidate> ordered;
    for (int b = 0; b < static_cast<int>(bodies_.size()); ++b) {
        for (int pi : bodyProxies_[b]) {
            if (proxies_[pi].collider->isTrigger) continue;
            queryStatics(proxies_[pi].shape.bounds, candidates_);
            // Pairs of two bodies are handled once, from the earlier body.
            for (int ob = b + 1; ob < static_cast<int>(bodies_.size()); ++ob)
                for (int qi : bodyProxies_[ob])
                    if (near(proxies_[qi].shape.bounds, proxies_[pi].shape.bounds, kContactSkin))
                        candidates_.push_back(qi);
            ordered.clear();
            // Volumes are measured before any push for this collider. The loop below tests each
            // pair again with current shapes, so a candidate that an earlier push has cleared
            // drops out there.
            for (int qi : candidates_)
                if (!proxies_[qi].collider->isTrigger)
                    ordered.push_back({overlapVolume(proxies_[pi].shape.bounds, proxies_[qi].shape.bounds),
                                       proxies_[qi].id, qi});
            // Deepest first: once a body sits on one tile's top it no longer sinks into the
            // neighbouring tile of the same height, so a seam never pushes it back.
            std::sort(ordered.begin(), ordered.end(), [](const Candidate& x, const Candidate& y) {
                if (x.volume != y.volume) return x.volume > y.volume;
                return x.id < y.id;
            });
            for (const Candidate& cand : ordered) {
                int qi = cand.index;
                int qb = proxies_[qi].body;
                bool dynamicA = bodies_[b].dynamic;
                bool dynamicB = qb >= 0 && bodies_[qb].dynamic;
                // Neither side can be pushed, so the pair is neither resolved nor reported.
                if (!dynamicA && !dynamicB) continue;
                // Leads from a's present place to its start, seen from the other body. If a moved
                // by +3 and the other by +1 along x, this is -2.
                Vec3 back = bodies_[b].start - bodies_[b].pos;
                if (qb >= 0) back -= bodies_[qb].start - bodies_[qb].pos;
                Contact c;
                if (!contact(proxies_[pi].shape, proxies_[qi].shape, kContactSkin, back, c)) continue;
                // Taken before resolvePair removes the approach speed, so callbacks get the speed
                // of the impact.
                Vec3 relative = bodyVelocity(b) - bodyVelocity(qb);
                // Within the skin but not overlapping, the pair is recorded without a push, which
                // keeps a resting contact alive from step to step.
                if (c.depth > 0) resolvePair(pi, qi, c);
                record(pi, qi, false, c);
                touches_.back().relativeVelocity = relative;
            }
        }
    }
}

// The first proxy must belong to a body and at least one side must be dynamic, otherwise the last
// branch would divide by zero. The normal points from the second side to the first, so the first
// moves along it and the second against it.
void PhysicsWorld::resolvePair(int pa, int pb, const Contact& c) {
    int a = proxies_[pa].body;
    int b = proxies_[pb].body;
    bool dynamicA = bodies_[a].dynamic;
    bool dynamicB = b >= 0 && bodies_[b].dynamic;
    Vec3 n = c.normal;
    Vec3 va = bodyVelocity(a);
    Vec3 vb = bodyVelocity(b);
    float approach = dot(va - vb, n);  // < 0: moving into each other
    if (dynamicA && !dynamicB) {
        translateBody(a, freezePosition(n * c.depth, bodies_[a].rb->constraints));
        // Only the part going into the surface is removed: (2, -5, 0) onto a resting floor with
        // normal (0, 1, 0) becomes (2, 0, 0). If the floor rises at 1, the approach is -6 and the
        // body leaves with y = 1.
        if (approach < 0) bodies_[a].rb->velocity = freezePosition(va - n * approach, bodies_[a].rb->constraints);
    } else if (dynamicB && !dynamicA) {
        translateBody(b, freezePosition(n * -c.depth, bodies_[b].rb->constraints));
        if (approach < 0) bodies_[b].rb->velocity = freezePosition(vb + n * approach, bodies_[b].rb->constraints);
    } else {
        // The lighter body moves further: masses 1 and 3 share a depth of 0.4 as 0.3 and 0.1.
        float wa = bodies_[a].invMass, wb = bodies_[b].invMass, w = wa + wb;
        translateBody(a, freezePosition(n * (c.depth * wa / w), bodies_[a].rb->constraints));
        translateBody(b, freezePosition(n * (-c.depth * wb / w), bodies_[b].rb->constraints));
        if (approach < 0) {
            // This impulse brings both bodies to one speed along the normal, without bounce. With
            // masses 1 and 3 and speeds -4 and 0, it is 3 and both end at -1.
            float j = -approach / w;
            bodies_[a].rb->velocity = freezePosition(va + n * (j * wa), bodies_[a].rb->constraints);
            bodies_[b].rb->velocity = freezePosition(vb - n * (j * wb), bodies_[b].rb->constraints);
        }
    }
}

void PhysicsWorld::findTriggers() {
    for (int b = 0; b < static_cast<int>(bodies_.size()); ++b) {
        // Measured after the solids were resolved, so the path ends where the body was pushed to,
        // not where it would have gone.
        Vec3 back = bodies_[b].start - bodies_[b].pos;
        for (int pi : bodyProxies_[b]) {
            const Bounds& end = proxies_[pi].shape.bounds;
            Bounds swept = end.united(end.translated(back));
            queryStatics(swept, candidates_);
            for (int ob = b + 1; ob < static_cast<int>(bodies_.size()); ++ob)
                for (int qi : bodyProxies_[ob])
                    if (near(proxies_[qi].shape.bounds, swept, kContactSkin)) candidates_.push_back(qi);
            for (int qi : candidates_) {
                // Pairs of two solids were handled by resolveSolids; taking them here would record
                // them twice.
                if (!proxies_[pi].collider->isTrigger && !proxies_[qi].collider->isTrigger) continue;
                Collider::Shape s = proxies_[pi].shape;
                Contact c;
                // A skin of 0 makes triggers need a real overlap, not just closeness.
                bool hit = contact(s, proxies_[qi].shape, 0, {}, c);
                if (!hit) {
                    // Along the step's path in strides no longer than the shape's half size.
                    float dist = back.length();
                    Vec3 e = s.bounds.extents();
                    float stride = std::min({e.x, e.y, e.z});
                    // A path of 2 with a smallest half size of 0.5 gives 4 samples, at 0.5, 1, 1.5
                    // and 2 back from the end. The last one is the start; the end itself was
                    // tested above.
                    int n = stride > 0 ? static_cast<int>(std::ceil(dist / stride)) : 1;
                    // Bounds the cost to 64 extra tests for a pair, however far the body went.
                    n = std::clamp(n, 1, 64);
                    for (int i = 1; i <= n && !hit && dist > 0; ++i)
                        hit = contact(shifted(s, back * (static_cast<float>(i) / static_cast<float>(n))),
                                      proxies_[qi].shape, 0, {}, c);
                }
                if (!hit) continue;
                record(pi, qi, true, c);
                touches_.back().relativeVelocity = bodyVelocity(b) - bodyVelocity(proxies_[qi].body);
            }
        }
    }
}

// The ordered ids identify the pair whichever side found it, while a and b keep their sides
// because the normal depends on them. The relative velocity starts at zero and the caller fills it
// in right after.
void PhysicsWorld::record(int a, int b, bool trigger, const Contact& c) {
    unsigned long long ia = proxies_[a].id, ib = proxies_[b].id;
    touches_.push_back({std::min(ia, ib), std::max(ia, ib), a, b, trigger, c.point, c.normal, {}});
}

void PhysicsWorld::collectEvents() {
    touchingNow_.clear();
    events_.clear();
    for (const Touch& t : touches_) {
        auto key = std::make_pair(t.lo, t.hi);
        touchingNow_.push_back(key);
        // Needs touching_ to be sorted, and it still holds the previous step's pairs here. A pair
        // that separates for one step is missing from it and raises a new event when it touches
        // again.
        if (std::binary_search(touching_.begin(), touching_.end(), key)) continue;
        const Proxy& a = proxies_[t.a];
        const Proxy& b = proxies_[t.b];
        // References replace the raw proxy pointers because a callback may destroy either collider
        // before this event's turn comes.
        events_.push_back({t.trigger, Ref<Collider>(a.collider), Ref<Collider>(b.collider),
                           a.body >= 0 ? Ref<Rigidbody>(bodies_[a.body].rb) : Ref<Rigidbody>(),
                           b.body >= 0 ? Ref<Rigidbody>(bodies_[b.body].rb) : Ref<Rigidbody>(), t.point, t.normal,
                           t.relativeVelocity});
    }
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touchingNow_.erase(std::unique(touchingNow_.begin(), touchingNow_.end()), touchingNow_.end());
    // Done before the callbacks, so contactPairCount() already gives this step's count inside
    // them.
    touching_.swap(touchingNow_);
}

void PhysicsWorld::dispatch() {
    // Moved out first: a callback may run anything, including code that reads the world.
    std::vector<Event> events;
    events.swap(events_);
    for (const Event& e : events) {
        deliver(e.a, e.aBody, e.b, e.bBody, e.trigger, e.point, e.normal, e.relativeVelocity);
        // The second delivery swaps the sides and negates both vectors, so each receiver sees the
        // contact from its own point of view.
        deliver(e.b, e.bBody, e.a, e.aBody, e.trigger, e.point, -e.normal, -e.relativeVelocity);
    }
    events.clear();
    if (events_.empty()) events_.swap(events);  // keep the capacity
}

void PhysicsWorld::deliver(const Ref<Collider>& self, const Ref<Rigidbody>& selfBody, const Ref<Collider>& other,
                           const Ref<Rigidbody>& otherBody, bool trigger, Vec3 point, Vec3 normal,
                           Vec3 relativeVelocity) {
    Collider* s = self.get();
    if (!s || s->gameObject().destroyed()) return;
    Ref<SceneObject> receivers[2] = {s->gameObject().ref(), {}};
    // The body's object is a second receiver only when it differs from the collider's, or its
    // components would be called twice.
    if (Rigidbody* rb = selfBody.get(); rb && &rb->gameObject() != &s->gameObject())
        receivers[1] = rb->gameObject().ref();
    std::vector<Ref<Component>> components;
    for (const Ref<SceneObject>& r : receivers) {
        SceneObject* o = r.get();
        if (!o || o->destroyed()) continue;
        components.clear();
        // Copied as references because a callback may add or remove components while the loop
        // runs.
        for (const auto& c : o->components()) components.emplace_back(c.get());
        for (const Ref<Component>& cr : components) {
            Collider* oc = other.get();
            // Checked again for each component, since the previous callback may have destroyed the
            // other object; nothing more is delivered then.
            if (!oc || oc->gameObject().destroyed()) return;
            Component* c = cr.get();
            if (!c || c->gameObject().destroyed() || !c->isActiveAndEnabled()) continue;
            if (trigger) {
                c->OnTriggerEnter(*oc);
            } else {
                Collision col{oc, &oc->gameObject(), otherBody.get(), point, normal, relativeVelocity};
                c->OnCollisionEnter(col);
            }
        }
    }
}

// Take a box landing near a tile's edge, overlapping 0.3 in y and 0.1 in x, that was 0.2 above the
// tile at the start. Only y was apart, so it is pushed up, although x is the shallower axis.
void PhysicsWorld::boxNormal(const Bounds& a, const Bounds& b, Vec3 back, int& axis, float& sign) {
    Vec3 o = overlaps(a, b);
    Vec3 before = overlaps(a.translated(back), b);
    // Among the axes on which the boxes were apart at the step's start, the least penetrated; if
    // they already overlapped, the least penetrated of all. Ties: y, then x, then z.
    const int order[3] = {1, 0, 2};
    axis = -1;
    for (bool entryOnly : {true, false}) {
        for (int ax : order) {
            if (entryOnly && get(before, ax) > 0) continue;
            // The strict comparison lets the earlier axis in the order win a tie.
            if (axis < 0 || get(o, ax) < get(o, axis)) axis = ax;
        }
        if (axis >= 0) break;
    }
    // The side is judged from the start position when the boxes were apart on this axis. A box
    // that sank past the other's centre is then still pushed back the way it came.
    Bounds from = get(before, axis) <= 0 ? a.translated(back) : a;
    sign = get(from.center(), axis) >= get(b.center(), axis) ? 1.f : -1.f;
}

// The result in `out` counts only when this returns true. Two spheres, a sphere with a box, and
// two boxes take separate paths, but the normal always points from b to a.
bool PhysicsWorld::contact(const Collider::Shape& a, const Collider::Shape& b, float skin, Vec3 back, Contact& out) {
    if (a.sphere && b.sphere) {
        Vec3 d = a.sphereCenter - b.sphereCenter;
        float dist = d.length();
        out.depth = a.radius + b.radius - dist;
        if (out.depth <= -skin) return false;
        // Coincident centres give no direction, so up is used instead of dividing by zero.
        out.normal = dist > 0 ? d / dist : Vec3::up();
        out.point = b.sphereCenter + out.normal * b.radius;
        return true;
    }
    if (a.sphere || b.sphere) {
        const Collider::Shape& sphere = a.sphere ? a : b;
        const Collider::Shape& box = a.sphere ? b : a;
        Vec3 c = sphere.sphereCenter;
        Vec3 closest = box.bounds.closestPoint(c);
        Vec3 d = c - closest;
        float dist2 = dot(d, d);
        Vec3 n;  // from the box towards the sphere
        if (dist2 > 0) {
            float dist = std::sqrt(dist2);
            out.depth = sphere.radius - dist;
            if (out.depth <= -skin) return false;
            n = d / dist;
            out.point = closest;
        } else {
            // Centre inside the box: back out through the face it came in by.
            int axis;
            float sign;
            // `back` describes a relative to b, so it is reversed when the sphere is b.
            Vec3 sphereBack = a.sphere ? back : -back;
            boxNormal(sphere.bounds, box.bounds, sphereBack, axis, sign);
            float toFace = sign > 0 ? get(box.bounds.max, axis) - get(c, axis) : get(c, axis) - get(box.bounds.min, axis);
            // The sphere must clear the face completely: radius 0.5 with its centre 0.2 below the
            // top gives a depth of 0.7.
            out.depth = sphere.radius + toFace;
            n = unit(axis, sign);
            out.point = c + n * toFace;
        }
        out.normal = a.sphere ? n : -n;
        return true;
    }
    Vec3 o = overlaps(a.bounds, b.bounds);
    if (o.x <= -skin || o.y <= -skin || o.z <= -skin) return false;
    int axis;
    float sign;
    if (o.x > 0 && o.y > 0 && o.z > 0) {
        boxNormal(a.bounds, b.bounds, back, axis, sign);
    } else {
        // Touching: the separated axis.
        axis = o.y <= 0 ? 1 : (o.x <= 0 ? 0 : 2);
        // No entry face is needed without penetration; the centres tell which side a is on.
        sign = get(a.bounds.center(), axis) >= get(b.bounds.center(), axis) ? 1.f : -1.f;
    }
    out.depth = get(o, axis);
    out.normal = unit(axis, sign);
    Vec3 lo{std::max(a.bounds.min.x, b.bounds.min.x), std::max(a.bounds.min.y, b.bounds.min.y),
            std::max(a.bounds.min.z, b.bounds.min.z)};
    Vec3 hi{std::min(a.bounds.max.x, b.bounds.max.x), std::min(a.bounds.max.y, b.bounds.max.y),
            std::min(a.bounds.max.z, b.bounds.max.z)};
    // The middle of the shared region, or of the narrow gap when the boxes only touch within the
    // skin.
    out.point = (lo + hi) * 0.5f;
    return true;
}

}  // namespace zantiro

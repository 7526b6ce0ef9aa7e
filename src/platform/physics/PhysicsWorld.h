// The physics world: steps every Rigidbody of one engine and reports contact beginnings.
//
// physicsStep(dt), run by the engine after each round of FixedUpdate:
//   1. bodies move (see Rigidbody.h);
//   2. every collider's world shape is taken from its transform (static colliders that game code
//      moved, such as recycled road tiles, are simply where their transform now is);
//   3. solid contacts of each body are resolved, largest overlap first: a dynamic body is pushed
//      out across the face it came in by (of those, the least penetrated; the contact normal for
//      a sphere outside a box) and loses the part of its velocity that goes into the surface; two
//      dynamic bodies share the push by mass. Solids are tested where the step ends, so a body
//      that travels further than a solid's thickness in one step can pass through it;
//   4. trigger overlaps are tested along each body's path through the step, so a fast body does
//      not skip a thin trigger;
//   5. for every pair that touches now and did not touch after the previous step, callbacks run
//      once: OnTriggerEnter (when either side is a trigger) or OnCollisionEnter, on the components
//      of both sides' objects (and of each side's body object, when the collider sits on a child).
// Callbacks run after the whole step, from a snapshot: a callback may destroy, deactivate or
// create objects; callbacks of objects that are gone or inactive by then are skipped. Static
// colliders never touch each other, and a kinematic body passes through static solids unreported.
// Everything iterates in registration order, so the same inputs give bit-identical results.
//
// The broad phase sorts static colliders along z (the road is long in z) and answers each body's
// query with a binary search; it is rebuilt every step.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Collider.h"

namespace zantiro {

class Engine;
class Rigidbody;
class SceneObject;

class PhysicsWorld : public EngineSystem {
public:
    // Registers itself with the engine's systems and picks up the colliders and bodies that
    // already exist; later ones register themselves when they wake. Destroy it before the engine.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of an engine, or null.
    static PhysicsWorld* of(const Engine& engine);

    Vec3 gravity{0, -9.81f, 0};  // applies to bodies with useGravity
    // Solids closer than this count as touching (resting contacts stay one contact).
    static constexpr float kContactSkin = 1e-3f;

    void physicsStep(float dt) override;

    // Collider pairs touching after the last step.
    size_t contactPairCount() const { return touching_.size(); }

    // Called by the components.
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);

private:
    struct Body {
        Rigidbody* rb;
        SceneObject* obj;
        Vec3 start;     // where the step's path begins
        Vec3 pos;       // where the body is now
        Vec3 velocity;  // a kinematic body's: its move over the step
        bool dynamic;
        float invMass;
    };
    struct Proxy {
        Collider* collider;
        int body;  // index into bodies_, -1 when static
        Collider::Shape shape;
        unsigned long long id;
    };
    struct Contact {
        float depth;  // > 0: penetration; <= 0: touching within the skin
        Vec3 normal;  // from the second shape towards the first
        Vec3 point;
    };
    struct Touch {
        unsigned long long lo, hi;  // collider ids, lo < hi
        int a, b;                   // proxies; a is a body's
        bool trigger;
        Vec3 point, normal, relativeVelocity;  // normal from b towards a, velocity a − b
    };
    struct Event {
        bool trigger;
        Ref<Collider> a, b;
        Ref<Rigidbody> aBody, bBody;
        Vec3 point, normal, relativeVelocity;
    };

    void integrate(float dt);
    void gatherProxies();
    void queryStatics(const Bounds& q, std::vector<int>& out) const;
    void resolveSolids();
    void resolvePair(int a, int b, const Contact& c);
    void findTriggers();
    bool sweptOverlap(const Proxy& a, const Proxy& b) const;
    void translateBody(int body, Vec3 d);
    void record(int a, int b, bool trigger, const Contact& c);
    void collectEvents();
    void dispatch();
    void deliver(const Ref<Collider>& self, const Ref<Rigidbody>& selfBody, const Ref<Collider>& other,
                 const Ref<Rigidbody>& otherBody, bool trigger, Vec3 point, Vec3 normal, Vec3 relativeVelocity);
    int bodyOf(const Collider& c) const;
    Vec3 bodyVelocity(int body) const;
    // `back`: where a was relative to b at the step's start, from where it is now; a penetration
    // is resolved across the face a came through.
    static bool contact(const Collider::Shape& a, const Collider::Shape& b, float skin, Vec3 back, Contact& out);
    static void boxNormal(const Bounds& a, const Bounds& b, Vec3 back, int& axis, float& sign);

    Engine* engine_;
    std::vector<Collider*> colliders_;  // registration order
    std::vector<Rigidbody*> rigidbodies_;
    unsigned long long nextColliderId_ = 1;
    float dt_ = 0;

    // Per-step scratch, kept for its capacity.
    std::vector<Body> bodies_;
    std::vector<std::pair<const SceneObject*, int>> bodyByObject_;  // sorted by address, for lookup only
    std::vector<Proxy> proxies_;
    std::vector<std::vector<int>> bodyProxies_;
    std::vector<int> staticOrder_;  // static proxies sorted by (min z, id)
    std::vector<float> staticMinZ_;
    float staticMaxLengthZ_ = 0;
    std::vector<int> candidates_;
    std::vector<Touch> touches_;
    std::vector<std::pair<unsigned long long, unsigned long long>> touching_;  // after the last step, sorted
    std::vector<std::pair<unsigned long long, unsigned long long>> touchingNow_;
    std::vector<Event> events_;
};

}  // namespace zantiro

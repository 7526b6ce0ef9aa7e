// A bare engine with a physics world, and helpers to build bodies and colliders.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace zantiro {

// Records the contact callbacks its object receives.
struct ContactLog : Component {
    std::vector<std::string> triggers;  // names of the other colliders' objects
    std::vector<Collision> collisions;
    // Names are copied at the time of contact, so a test can compare them without following the
    // pointer kept in the collision.
    std::vector<std::string> collisionNames;
    // Runs last in OnTriggerEnter, so code hooked in here already finds the contact in triggers
    // and in the journal.
    std::function<void(Collider&)> onTrigger;
    // Several logs may point at one journal, which then shows the order of callbacks across
    // objects.
    std::vector<std::string>* journal = nullptr;  // "receiver<other", outlives the object
    void OnTriggerEnter(Collider& other) override {
        triggers.push_back(other.gameObject().name());
        if (journal) journal->push_back(name() + "<" + other.gameObject().name());
        if (onTrigger) onTrigger(other);
    }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        collisionNames.push_back(c.gameObject->name());
    }
};

// Members are built top to bottom and destroyed in reverse. The engine takes the registry and the
// world takes the engine, so their order must stay.
class PhysicsFixture : public ::testing::Test {
protected:
    ComponentRegistry registry;
    Engine engine{registry, ZANTIRO_SOURCE_DIR "/assets"};
    PhysicsWorld world{engine};
    static constexpr float kStep = 0.02f;

    // Makes a box without a Rigidbody. The ContactLog is added here so that log() works for
    // objects from either helper.
    SceneObject* box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        SceneObject* o = engine.CreateObject(name);
        o->transform().setPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        o->AddComponent<ContactLog>();
        return o;
    }
    // A dynamic box body without gravity unless asked.
    SceneObject* bodyBox(const std::string& name, Vec3 pos, Vec3 size, bool gravity = false) {
        SceneObject* o = box(name, pos, size);
        o->AddComponent<Rigidbody>()->useGravity = gravity;
        return o;
    }
    // This and log() need an object that has the component, as the pointer is dereferenced
    // unchecked: objects from box() have a log but no body.
    static Rigidbody& rb(SceneObject* o) { return *o->GetComponent<Rigidbody>(); }
    static ContactLog& log(SceneObject* o) { return *o->GetComponent<ContactLog>(); }
    // A frame lasts kStep, which the tests count as one physics step, so 5 frames advance 0.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kStep);
    }
};

}  // namespace zantiro

/*
 * Pins down the order in which the engine calls components and the moments at which objects come
 * and go. Most tests build probes in code, run frames of chosen length and compare the shared call
 * log, cleared between steps, with the exact sequence expected. Others destroy or create objects
 * from inside Update, load scenes to see which class-wide instance survives, or move transforms
 * between parents. A change to the engine's frame loop, activation or destruction will show up
 * here as a different sequence.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Time.h"

namespace zantiro::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(EngineTest, CodeCreatedComponentAwakensAtOnceAndStartsBeforeFirstUpdate) {
    Probe* a = probe("a");
    EXPECT_EQ(calls(), (Calls{"a.Awake", "a.OnEnable"}));
    calls().clear();
    engine->Frame(0.01f);  // no fixed step yet
    EXPECT_EQ(calls(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));
    calls().clear();
    engine->Frame(0.01f);  // accumulator reaches 0.02
    EXPECT_EQ(calls(), (Calls{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    EXPECT_EQ(a->updates, 2);
}

TEST_F(EngineTest, ExecutionOrderThenCreationOrderAndAllStartsBeforeUpdates) {
    Probe* late = probe("late");
    Probe* first = probe("first");
    Probe* tie1 = probe("tie1");
    Probe* tie2 = probe("tie2");
    // Set after creation but before the first frame, and the order still applies. The two ties
    // keep the default order, which falls between -5 and 10, and run as they were created.
    late->setExecutionOrder(10);
    first->setExecutionOrder(-5);
    (void)tie1, (void)tie2;
    calls().clear();
    engine->Frame(0.01f);
    EXPECT_EQ(only("Start"), (Calls{"first.Start", "tie1.Start", "tie2.Start", "late.Start"}));
    EXPECT_EQ(only("Update"), (Calls{"first.Update", "tie1.Update", "tie2.Update", "late.Update"}));
    // Every Start of the frame comes before the first Update.
    EXPECT_EQ(calls()[4], "first.Update");
}

TEST_F(EngineTest, FixedStepsFollowScaledTimeWithCap) {
    Probe* a = probe("a");
    a->logUpdates = false;
    engine->Frame(0.1f);  // five steps of 0.02
    EXPECT_EQ(a->fixedUpdates, 5);
    engine->setTimeScale(0);
    // At scale 0 the frame adds nothing to game time, so no fixed step falls due, while unscaled
    // time still goes from 0.1 to 0.2.
    engine->Frame(0.1f);
    EXPECT_EQ(a->fixedUpdates, 5);
    EXPECT_FLOAT_EQ(engine->time(), 0.1f);
    EXPECT_FLOAT_EQ(engine->unscaledTime(), 0.2f);
    engine->setTimeScale(1);
    engine->Frame(5.0f);  // a stall: capped instead of 250 steps
    // The stall adds ten steps to the five before it, so a long frame cannot set off an ever
    // longer run of fixed steps.
    EXPECT_EQ(a->fixedUpdates, 15);
    EXPECT_EQ(engine->frameCount(), 3);
}

TEST_F(EngineTest, SetActivePropagatesToChildrenAndRespectsOwnFlags) {
    Probe* parent = probe("p");
    Probe* child = probe("c", &parent->transform());
    SceneObject* offObj = engine->CreateObject("off", &parent->transform());
    offObj->SetActive(false);
    Probe* off = offObj->AddComponent<Probe>("off");  // inactive: no Awake yet
    engine->Frame(0.01f);
    calls().clear();

    parent->gameObject().SetActive(false);
    EXPECT_EQ(calls(), (Calls{"p.OnDisable", "c.OnDisable"}));
    // Turning off a parent leaves the child's own flag alone; only its state in the hierarchy
    // changes. That flag is how turning the parent on again wakes "c" and not "off".
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->gameObject().activeSelf());
    calls().clear();
    engine->Frame(0.01f);
    EXPECT_TRUE(calls().empty());

    parent->gameObject().SetActive(true);
    EXPECT_EQ(calls(), (Calls{"p.OnEnable", "c.OnEnable"}));  // "off" stays off
    calls().clear();
    off->gameObject().SetActive(true);  // first activation: Awake once, Start before its Update
    EXPECT_EQ(calls(), (Calls{"off.Awake", "off.OnEnable"}));
    calls().clear();
    engine->Frame(0.01f);
    EXPECT_EQ(only("Start"), (Calls{"off.Start"}));
}

TEST_F(EngineTest, DisabledComponentSkipsStartUntilEnabled) {
    Probe* a = probe("a");
    a->setEnabled(false);
    engine->Frame(0.001f);
    // Awake and OnEnable ran when the probe was added, before it was disabled. The Start still
    // owed is held back, not dropped: it comes after the next OnEnable and before the first
    // Update.
    EXPECT_EQ(calls(), (Calls{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    calls().clear();
    a->setEnabled(true);
    engine->Frame(0.001f);
    EXPECT_EQ(calls(), (Calls{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, DestroyWaitsForEndOfFrameAndTakesChildren) {
    Probe* parent = probe("p");
    Probe* child = probe("c", &parent->transform());
    Ref<SceneObject> pr = parent->gameObject().ref();
    Ref<Probe> cr = child;
    engine->Frame(0.01f);
    calls().clear();

    engine->Destroy(&parent->gameObject());
    // Destroy only marks the object, so a reference stays valid until the frame ends and
    // destroyed() is the way to tell that it is on its way out.
    EXPECT_TRUE(pr);
    EXPECT_TRUE(pr->destroyed());
    engine->Frame(0.01f);  // still updated this frame, gone at its end
    EXPECT_EQ(only("Update"), (Calls{"p.Update", "c.Update"}));
    EXPECT_EQ(only("OnDestroy"), (Calls{"p.OnDestroy", "c.OnDestroy"}));
    // The child's reference expires with the parent's, though only the parent was destroyed by
    // name.
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    EXPECT_TRUE(engine->objects().empty());
}

TEST_F(EngineTest, DestroyImmediateExpiresRefsAtOnceAndDelayedDestroyUsesGameTime) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Ref<SceneObject> ar = a->gameObject().ref(), br = b->gameObject().ref();
    engine->DestroyImmediate(&a->gameObject());
    EXPECT_FALSE(ar);
    EXPECT_EQ(calls().back(), "a.OnDestroy");

    // The delay counts game time: three frames reach 0.375 s, four at scale 0 add nothing, and one
    // more reaches 0.5 s, when the object goes.
    engine->Destroy(&b->gameObject(), 0.5f);
    frames(3);  // 0.375 s
    EXPECT_TRUE(br);
    engine->setTimeScale(0);
    frames(4);
    EXPECT_TRUE(br);
    engine->setTimeScale(1);
    frames(1);
    EXPECT_FALSE(br);
}

// Destroys another object (or itself) from inside Update: the walk must survive it.
class Destroyer : public Component {
public:
    Ref<SceneObject> victim;
    bool immediate = true;
    void Update() override {
        // Reads null once the victim is gone, so later frames do nothing.
        if (SceneObject* v = victim.get()) {
            // The victim may be this component's own object, so nothing of the component is used
            // after this call.
            if (immediate) engine().DestroyImmediate(v);
            else engine().Destroy(v);
        }
    }
};

TEST_F(EngineTest, DestroyImmediateDuringUpdateStopsCallbacksAtOnce) {
    SceneObject* k = engine->CreateObject("killer");
    // Created before the victim, so with equal execution order its Update comes first and the
    // victim is destroyed ahead of its own turn in the same walk.
    auto* d = k->AddComponent<Destroyer>();
    Probe* victim = probe("v");
    Probe* self = probe("self", &k->transform());
    Ref<Probe> selfRef = self;
    d->victim = victim->gameObject().ref();
    engine->Frame(0.01f);
    EXPECT_EQ(only("Update"), (Calls{"self.Update"})) << "the victim is gone before its Update";
    EXPECT_EQ(only("OnDestroy"), (Calls{"v.OnDestroy"}));
    calls().clear();
    d->victim = k->ref();  // now itself, with a child that comes later in the walk
    engine->Frame(0.01f);
    // The child had not been reached when its parent destroyed itself, so it gets OnDestroy but no
    // Update.
    EXPECT_TRUE(only("Update").empty());
    EXPECT_EQ(only("OnDestroy"), (Calls{"self.OnDestroy"}));
    EXPECT_FALSE(selfRef);
    EXPECT_TRUE(engine->objects().empty());
    // Another frame on the emptied engine shows that the walk has no destroyed component left to
    // visit.
    engine->Frame(0.01f);
}

TEST_F(EngineTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        std::function<void()> spawn;
        void Update() override {
            // The frame count is already 1 during the first frame's Update, so this spawns exactly
            // once.
            if (Time::frameCount() == 1) spawn();
        }
    };
    SceneObject* s = engine->CreateObject("s");
    s->AddComponent<Spawner>()->spawn = [this] { probe("spawned"); };
    engine->Frame(0.001f);
    // Awake and OnEnable run inside the spawning call, but Start, Update and LateUpdate all wait
    // for the next frame, even though LateUpdate of this frame was still to come.
    EXPECT_EQ(calls(), (Calls{"spawned.Awake", "spawned.OnEnable"}));
    calls().clear();
    engine->Frame(0.001f);
    EXPECT_EQ(calls(), (Calls{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

// ---- class-wide instances

class KeepFirst : public Component, public FirstWins<KeepFirst> {
public:
    bool claimed = false;
    // Keeps the result of the claim, so a test can check that this component did become the
    // instance.
    void Awake() override { claimed = claimInstance(); }
};

// Ignores the result of its claim: a later one takes over, and the older holder's object is
// removed.
class KeepNewest : public Component, public NewestWins<KeepNewest> {
public:
    void Awake() override { claimInstance(); }
};

class ServiceTest : public EngineTest {
protected:
    void registerMore() override {
        registry.add<KeepFirst>("KeepFirst");
        registry.add<KeepNewest>("KeepNewest");
    }
    // The scene's name is also the id of its probe, so a logged "One.OnDestroy" tells which
    // scene's objects were unloaded.
    static nlohmann::json scene(const std::string& name) {
        return nlohmann::json::parse(R"({"scene": ")" + name + R"(", "objects": [
            {"name": "First", "components": [{"type": "KeepFirst"}]},
            {"name": "Newest", "components": [{"type": "KeepNewest"}]},
            {"name": "Plain", "components": [{"type": "Probe", "id": ")" + name + R"("}]}]})");
    }
};

TEST_F(ServiceTest, FirstWinsSurvivesLoadsAndTheNewcomerRemovesItself) {
    engine->loadSceneFromJson(scene("One"));
    KeepFirst* first = KeepFirst::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);
    KeepNewest* oldNewest = KeepNewest::Instance();
    Ref<SceneObject> oldNewestObj = oldNewest->gameObject().ref();

    engine->loadSceneFromJson(scene("Two"));
    EXPECT_EQ(KeepFirst::Instance(), first);
    // The three are the First kept from scene One and the Newest and Plain of scene Two. Scene
    // Two's own First would make four if its removal waited for a frame.
    EXPECT_EQ(engine->FindObjectsWithTag("Untagged").size(), 3u) << "the second First is gone at once";
    EXPECT_FALSE(oldNewestObj);  // not marked to survive
    EXPECT_NE(KeepNewest::Instance(), nullptr);
    EXPECT_EQ(only("OnDestroy"), (Calls{"One.OnDestroy"}));
}

TEST_F(ServiceTest, NewestWinsRemovesTheOlderObject) {
    SceneObject* a = engine->CreateObject("a");
    auto* first = a->AddComponent<KeepNewest>();
    EXPECT_EQ(KeepNewest::Instance(), first);
    Ref<SceneObject> ar = a->ref();
    SceneObject* b = engine->CreateObject("b");
    // The older object goes during this call: its reference has expired below although no frame
    // has run.
    auto* second = b->AddComponent<KeepNewest>();
    EXPECT_EQ(KeepNewest::Instance(), second);
    EXPECT_FALSE(ar);
}

TEST_F(ServiceTest, InstanceReadsNullWithAFreshEngine) {
    engine->loadSceneFromJson(scene("One"));
    EXPECT_NE(KeepFirst::Instance(), nullptr);
    // The instance must not outlive its engine, or the next engine would be handed a pointer to a
    // destroyed component.
    engine.reset();
    EXPECT_EQ(KeepFirst::Instance(), nullptr);
    engine = std::make_unique<Engine>(registry, assets);
    EXPECT_EQ(KeepFirst::Instance(), nullptr);
}

// ---- transforms

TEST_F(EngineTest, TransformHierarchyComposesAndKeepsWorldPoseOnReparent) {
    SceneObject* p = engine->CreateObject("p");
    SceneObject* c = engine->CreateObject("c", &p->transform());
    p->transform().setLocalPosition({10, 0, 0});
    p->transform().setLocalRotation(Quat::euler(0, 90, 0));
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    // The child's local (0, 0, 1) is scaled to (0, 0, 2), turned 90 degrees about y to (2, 0, 0),
    // then moved by the parent's (10, 0, 0), which gives x = 12.
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    p->transform().setLocalPosition({0, 5, 0});  // the child's cached matrix must follow
    EXPECT_NEAR(c->transform().position().y, 5, 1e-4);

    Vec3 before = c->transform().position();
    // Leaving the parent rewrites the local values so the world pose stays: the scale of 2 now
    // belongs to the child itself. Returning undoes this, and local z is 1 again.
    c->transform().SetParent(nullptr);
    EXPECT_NEAR(distance(c->transform().position(), before), 0, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-4);
    c->transform().SetParent(&p->transform());
    EXPECT_NEAR(distance(c->transform().position(), before), 0, 1e-4);
    EXPECT_NEAR(c->transform().localPosition().z, 1, 1e-4);

    p->transform().SetParent(&c->transform());  // a cycle is refused
    // The refused call changes nothing: p remains a root with c beneath it, so c is found both by
    // its path and by its bare name.
    EXPECT_EQ(p->transform().parent(), nullptr);
    EXPECT_EQ(engine->Find("p/c"), c);
    EXPECT_EQ(engine->Find("c"), c);
}

TEST_F(EngineTest, ReparentingUnderInactiveParentDisables) {
    SceneObject* off = engine->CreateObject("off");
    off->SetActive(false);
    Probe* a = probe("a");
    calls().clear();
    a->transform().SetParent(&off->transform());
    // The new parent is inactive, so the move itself disables the probe, without a SetActive call
    // or a frame.
    EXPECT_EQ(calls(), (Calls{"a.OnDisable"}));
    // Find passes over inactive objects; the other lookup still reaches the probe's object by its
    // new path.
    EXPECT_EQ(engine->Find("a"), nullptr);
    EXPECT_EQ(engine->FindIncludingInactive("off/a"), &a->gameObject());
}

}  // namespace
}  // namespace zantiro::test

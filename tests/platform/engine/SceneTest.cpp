/*
 * Loads scenes from JSON, from files and on a worker thread, and checks the objects, fields and
 * references that result. AllFields has a member of each kind the registry is asked to bind, and
 * mainScene fills them in; Probe components write their lifecycle calls to a shared list that the
 * tests compare. Most of the rules concern order: references are bound before Awake, Start waits
 * for the next frame, and a load requested during a frame happens at its end. A failed load must
 * leave the running scene as it was, so those tests begin with a good scene and compare against it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "platform/engine/Log.h"

namespace zantiro::test {
namespace {

using nlohmann::json;
using Calls = std::vector<std::string>;

enum class Mode { A, B, C };

class AllFields : public Component {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Mode mode = Mode::A;
    Vec2 v2;
    Vec3 v3;
    Color color;
    Quat q;
    Ref<SceneObject> obj;
    Ref<Probe> probe;
    Template tmpl;
    std::vector<int> ints;
    std::vector<Ref<SceneObject>> objs;
    std::vector<Template> tmpls;
    bool refsReadyInAwake = false;
    // Runs during the load, so it records whether both references were already bound at that
    // moment; looking at them after the load could not tell.
    void Awake() override { refsReadyInAwake = obj && probe; }
};

class Derived : public AllFields {
public:
    int extra = 0;
};

class SceneTest : public EngineTest {
protected:
    void registerMore() override {
        // In C++ &Derived::i has the type int AllFields::*, since the member belongs to the base,
        // so field() has to accept a pointer to a base member. Only the two fields named here are
        // registered under Derived.
        registry.add<Derived>("Derived").field("i", &Derived::i).field("extra", &Derived::extra);
        registry.add<AllFields>("AllFields")
            .field("b", &AllFields::b)
            .field("i", &AllFields::i)
            .field("f", &AllFields::f)
            .field("d", &AllFields::d)
            .field("s", &AllFields::s)
            .field("mode", &AllFields::mode)
            .field("v2", &AllFields::v2)
            .field("v3", &AllFields::v3)
            .field("color", &AllFields::color)
            .field("q", &AllFields::q)
            .field("obj", &AllFields::obj)
            .field("probe", &AllFields::probe)
            .field("tmpl", &AllFields::tmpl)
            .field("ints", &AllFields::ints)
            .field("objs", &AllFields::objs)
            .field("tmpls", &AllFields::tmpls);
    }

    // Holder comes before the Canvas it refers to, so references can be bound only after the whole
    // object list is built. In the Tile template the path Body is relative to the template's own
    // tree, and the template also names itself in tmpl, which must not lead to endless expansion.
    // Progress is active with a disabled Probe while Hidden is itself inactive, which gives two
    // different ways of not running.
    static json mainScene() {
        return json::parse(R"({
          "scene": "Main",
          "templates": {
            "Tile": {"tag": "Plane", "components": [{"type": "AllFields", "obj": "Body", "probe": "Body", "tmpl": "Tile"}],
                     "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "Probe", "id": "body"}]}]}
          },
          "objects": [
            {"name": "Sub", "components": [{"type": "Derived", "i": 3, "extra": 4}]},
            {"name": "Holder", "layer": "UI", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
             "components": [{"type": "AllFields", "executionOrder": -10, "b": true, "i": 7, "f": 1.5, "d": 2.25,
               "s": "hi", "mode": 2, "v2": [1, 2], "v3": [3, 4, 5], "color": [0.5, 0.25, 1], "q": [0, 0, 90],
               "obj": "Canvas/Progress", "probe": "Canvas/Progress", "tmpl": "Tile", "ints": [1, 2, 3],
               "objs": ["Canvas", "Canvas/Hidden"], "tmpls": ["Tile"]}]},
            {"name": "Canvas", "children": [
              {"name": "Hidden", "active": false, "components": [{"type": "Probe", "id": "hidden"}]},
              {"name": "Progress", "tag": "Player", "components": [{"type": "Probe", "id": "progress", "enabled": false}]}]}
          ]})");
    }
};

TEST_F(SceneTest, LoadsObjectsFieldsAndReferences) {
    engine->loadSceneFromJson(mainScene());
    EXPECT_EQ(engine->activeSceneName(), "Main");

    SceneObject* holder = engine->Find("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->layerName(), "UI");
    // The data gives the layer by name; the engine maps UI to number 5.
    EXPECT_EQ(holder->layer(), 5);
    EXPECT_EQ(holder->transform().localPosition(), Vec3(1, 2, 3));
    // Rotations are written in the data as Euler degrees, for the transform here and for the
    // quaternion field q below.
    EXPECT_NEAR(holder->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(holder->transform().localScale(), Vec3(2, 2, 2));

    auto* a = holder->GetComponent<AllFields>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->executionOrder(), -10);
    EXPECT_TRUE(a->b);
    EXPECT_EQ(a->i, 7);
    EXPECT_FLOAT_EQ(a->f, 1.5f);
    EXPECT_DOUBLE_EQ(a->d, 2.25);
    EXPECT_EQ(a->s, "hi");
    // The data holds the number 2, which is the underlying value of the third enumerator.
    EXPECT_EQ(a->mode, Mode::C);
    EXPECT_EQ(a->v2, Vec2(1, 2));
    EXPECT_EQ(a->v3, Vec3(3, 4, 5));
    // The data lists three numbers, so alpha falls back to 1.
    EXPECT_EQ(a->color, Color(0.5f, 0.25f, 1, 1));
    EXPECT_NEAR(a->q.eulerAngles().z, 90, 1e-3);
    SceneObject* progress = engine->Find("Canvas/Progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->tag(), "Player");
    EXPECT_EQ(a->obj.get(), progress);
    EXPECT_EQ(a->probe.get(), progress->GetComponent<Probe>());
    EXPECT_TRUE(a->refsReadyInAwake) << "references resolve before any Awake";
    EXPECT_EQ(a->tmpl.key, "Tile");
    // Template handles compare equal when they come from the field and from a lookup by name.
    EXPECT_EQ(a->tmpl, engine->findTemplate("Tile"));
    EXPECT_EQ(a->ints, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(a->objs.size(), 2u);
    EXPECT_EQ(a->objs[1].get(), engine->FindIncludingInactive("Canvas/Hidden")) << "references see inactive objects";
    ASSERT_EQ(a->tmpls.size(), 1u);
    EXPECT_TRUE(a->tmpls[0]);
    auto* sub = engine->Find("Sub")->GetComponent<Derived>();
    EXPECT_EQ(sub->i, 3) << "an inherited member binds as a field";
    EXPECT_EQ(sub->extra, 4);

    // The inactive object is not awake; the disabled component woke but did not enable.
    EXPECT_EQ(calls(), (Calls{"progress.Awake"}));
    calls().clear();
    engine->Frame(0.001f);
    // A full frame adds nothing: neither the disabled Probe nor the one on the inactive object
    // gets Start or Update.
    EXPECT_TRUE(calls().empty());
}

TEST_F(SceneTest, LoadReplacesEverythingButSurvivors) {
    engine->loadSceneFromJson(mainScene());
    SceneObject* kept = engine->CreateObject("Kept");
    kept->DontDestroyOnLoad();
    // Only the parent was marked to survive; the child stays because it belongs to that tree.
    SceneObject* keptChild = engine->CreateObject("KeptChild", &kept->transform());
    // A Ref turns false once its object is destroyed, so it can be tested after the load, where a
    // raw pointer would dangle.
    Ref<SceneObject> gone = engine->Find("Holder")->ref();
    calls().clear();
    engine->loadSceneFromJson(json::parse(R"({"scene": "Other", "objects": [
        {"name": "New", "components": [{"type": "AllFields", "obj": "Kept/KeptChild"}]}]})"));
    EXPECT_FALSE(gone);
    // Only Probe logs its calls, so the Holder and Sub objects are destroyed as well without
    // showing up in this list.
    EXPECT_EQ(only("OnDestroy"), (Calls{"progress.OnDestroy"})) << "the never-awoken object gets no OnDestroy";
    EXPECT_EQ(engine->rootObjects().size(), 2u);  // Kept and New
    EXPECT_EQ(engine->Find("New")->GetComponent<AllFields>()->obj.get(), keptChild)
        << "a new scene may reference a surviving object";
    // Templates belong to the scene that defined them and go when it is replaced, even though
    // marked objects stay.
    EXPECT_FALSE(engine->findTemplate("Tile"));
}

TEST_F(SceneTest, InstantiateResolvesReferencesInsideTheNewTree) {
    engine->loadSceneFromJson(mainScene());
    Template tile = engine->findTemplate("Tile");
    ASSERT_TRUE(tile);
    calls().clear();
    SceneObject* a = engine->Instantiate(tile, {10, 0, 0}, Quat::identity());
    SceneObject* b = engine->Instantiate(tile, {20, 0, 0}, Quat::identity(), &engine->Find("Canvas")->transform());
    // Awake and OnEnable run inside Instantiate, one whole tree after the other; Start is left for
    // the next frame, as checked at the end.
    EXPECT_EQ(calls(), (Calls{"body.Awake", "body.OnEnable", "body.Awake", "body.OnEnable"}));
    // The new root has no name in the template data, so it takes the template's key.
    EXPECT_EQ(a->name(), "Tile");
    EXPECT_EQ(a->tag(), "Plane");
    EXPECT_EQ(b->transform().parent(), &engine->Find("Canvas")->transform());
    EXPECT_NEAR(b->transform().position().x, 20, 1e-4);
    auto* fa = a->GetComponent<AllFields>();
    auto* fb = b->GetComponent<AllFields>();
    // Both copies contain an object called Body. Each reference must lead to the child of its own
    // copy, which a search through the whole scene could not ensure.
    EXPECT_EQ(fa->obj.get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(fb->obj.get(), &b->transform().GetChild(0)->gameObject());
    // The body sits 1 above its root in the template, and the root was placed at y = 0.
    EXPECT_NEAR(fa->obj->transform().position().y, 1, 1e-4);
    EXPECT_TRUE(fa->refsReadyInAwake);
    calls().clear();
    engine->Frame(0.001f);
    EXPECT_EQ(only("Start"), (Calls{"body.Start", "body.Start"}));
}

// One broken scene and the exact message it must give. The what text labels the failure output and
// also selects the special handling of the template case.
struct BadCase {
    const char* what;
    const char* objects;  // the scene's "objects" array
    const char* message;
};

TEST_F(SceneTest, BadDataFailsWithSceneObjectComponentAndField) {
    // The messages are compared in full, so a change of wording in the loader has to be made here
    // too. The path leads from the scene through the object and component to the field. Values are
    // not converted: the string "2" is refused in a list of integers, and the number 5 as a
    // string.
    const BadCase cases[] = {
        {"unknown type", R"([{"name": "Canvas", "children": [{"name": "Progress", "components": [{"type": "Nope"}]}]}])",
         R"(scene Bad: object Canvas/Progress: unknown component type "Nope")"},
        {"unknown field", R"([{"name": "Canvas", "children": [{"name": "Progress", "components": [{"type": "Probe", "idd": "x"}]}]}])",
         R"(scene Bad: object Canvas/Progress: component Probe: unknown field "idd")"},
        {"wrong type", R"([{"name": "Canvas", "children": [{"name": "Progress", "components": [{"type": "Probe", "id": 5}]}]}])",
         R"(scene Bad: object Canvas/Progress: component Probe: field "id": expected a string, got number)"},
        {"wrong vector", R"([{"name": "A", "components": [{"type": "AllFields", "v3": [1, 2]}]}])",
         R"(scene Bad: object A: component AllFields: field "v3": expected 3 numbers, got 2)"},
        {"wrong element", R"([{"name": "A", "components": [{"type": "AllFields", "ints": [1, "2"]}]}])",
         R"(scene Bad: object A: component AllFields: field "ints": expected an integer, got string)"},
        {"missing ref", R"([{"name": "A", "components": [{"type": "AllFields", "obj": "Canvas/Nope"}]}, {"name": "Canvas"}])",
         R"(scene Bad: object A: component AllFields: field "obj": no object "Canvas/Nope")"},
        {"ref without component", R"([{"name": "A", "components": [{"type": "AllFields", "probe": "A"}]}])",
         R"(scene Bad: object A: component AllFields: field "probe": object 'A' has no component of the required type)"},
        {"missing template", R"([{"name": "A", "components": [{"type": "AllFields", "tmpls": ["Tile", "Nope"]}]}])",
         R"(scene Bad: object A: component AllFields: field "tmpls": no template "Nope")"},
        {"bad position", R"([{"name": "A", "position": "up"}])",
         R"(scene Bad: object A: field "position": expected an array of 3 numbers, got string)"},
        {"unknown object key", R"([{"name": "A", "postion": [0, 0, 0]}])", R"(scene Bad: object A: unknown key "postion")"},
        {"bad template", R"([])",
         R"(scene Bad: template Broken: object Broken/Body: component Probe: field "id": expected a string, got boolean)"},
    };
    engine->loadSceneFromJson(mainScene());
    // Taken while the good scene is loaded, so an object left over from a failed load would show
    // as a higher count.
    size_t before = engine->objects().size();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Tile is present and empty, so the missing template case gets past its first list entry
        // and fails on the second, Nope. Broken is written into each scene and then removed unless
        // the case is about it.
        json scene = json::parse(std::string(R"({"scene": "Bad", "templates": {"Tile": {},
            "Broken": {"children": [{"name": "Body", "components": [{"type": "Probe", "id": true}]}]}}, "objects": )") +
                                 (std::string(c.what) == "bad template" ? "[]" : c.objects) + "}");
        // In the remaining case the object list is empty and nothing uses Broken, yet the load
        // must fail: templates are checked when the scene loads, not when they are first
        // instantiated.
        if (std::string(c.what) != "bad template") scene["templates"].erase("Broken");
        calls().clear();
        try {
            engine->loadSceneFromJson(scene);
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            // Reached only for SceneError; an exception of another type leaves the loop and fails
            // the test.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The running scene is untouched and nothing of the bad one is left.
        EXPECT_EQ(engine->activeSceneName(), "Main");
        EXPECT_EQ(engine->objects().size(), before);
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(SceneTest, LoadSceneFromFileLogsFailureAndKeepsTheScene) {
    engine->loadSceneFromJson(mainScene());
    // The text breaks off inside the objects array, so the file can be read but not parsed. Absent
    // is never written, which gives the other failure.
    writeScene("Broken", R"({"scene": "Broken", "objects": [)");
    Log::captureMessages(true);
    Log::clearCaptured();
    // Outside a frame the load is tried at once, so both errors are logged before capture is
    // turned off. LoadScene reports failure through the log and lastSceneError instead of
    // throwing, unlike loadSceneFromJson.
    engine->LoadScene("Broken");
    engine->LoadScene("Absent");
    Log::captureMessages(false);
    ASSERT_EQ(Log::capturedMessages().size(), 2u);
    // Only the start is compared, because the rest of the message is detail that this test does
    // not pin down.
    EXPECT_EQ(Log::capturedMessages()[0].rfind("[error] scene Broken: malformed JSON", 0), 0u);
    EXPECT_EQ(Log::capturedMessages()[1].rfind("[error] scene Absent: cannot read", 0), 0u);
    // Holds the latest failure only: Absent has replaced Broken.
    EXPECT_EQ(engine->lastSceneError().rfind("scene Absent", 0), 0u);
    EXPECT_EQ(engine->activeSceneName(), "Main");
    EXPECT_NE(engine->Find("Holder"), nullptr);
}

// Requests a scene load from Update; the load must wait for the end of the frame.
class Loader : public Component {
public:
    std::string next;
    void Update() override {
        if (!next.empty()) engine().LoadScene(next);
        // Cleared after the request so that a later Update would not ask for the same load again.
        next.clear();
    }
    void LateUpdate() override { calls().push_back("loader.LateUpdate"); }
};

TEST_F(SceneTest, LoadSceneDuringAFrameHappensAtItsEnd) {
    writeScene("Next", R"({"objects": [{"name": "N", "components": [{"type": "Probe", "id": "n"}]}]})");
    SceneObject* o = engine->CreateObject("loader");
    o->AddComponent<Loader>()->next = "Next";
    engine->Frame(0.001f);
    // LateUpdate of the old scene still runs after the request, then the new scene wakes. Its
    // Start is not in this frame but in the next one.
    EXPECT_EQ(calls(), (Calls{"loader.LateUpdate", "n.Awake", "n.OnEnable"}));
    // The file has no scene key, so the name passed to LoadScene is used.
    EXPECT_EQ(engine->activeSceneName(), "Next");
    // The loader object was not marked to survive, so only N is left.
    EXPECT_EQ(engine->objects().size(), 1u);
    calls().clear();
    engine->Frame(0.001f);
    EXPECT_EQ(calls(), (Calls{"n.Start", "n.Update", "n.LateUpdate"}));
}

TEST_F(SceneTest, LoadSceneAsyncActivatesAtTheEndOfALaterFrame) {
    writeScene("Next", R"({"scene": "Next", "objects": [{"name": "N", "components": [{"type": "Probe", "id": "n"}]}]})");
    auto op = engine->LoadSceneAsync("Next");
    // Reading may happen in the background, but the scene is not activated without a call to
    // Frame, so the operation cannot be done yet.
    EXPECT_FALSE(op->isDone());
    EXPECT_LT(op->progress(), 1.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker is done by now
    int framesRun = 0;
    // The limit turns a load that never finishes into a failed assertion instead of a hang. The
    // short sleeps give the worker time between frames.
    for (; framesRun < 500 && !op->isDone(); ++framesRun) {
        engine->Frame(0.001f);
        if (!op->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(op->error().empty());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine->activeSceneName(), "Next");
    EXPECT_NE(engine->Find("N"), nullptr);

    auto bad = engine->LoadSceneAsync("Absent");
    for (int i = 0; i < 500 && !bad->isDone(); ++i) {
        engine->Frame(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Done means finished, not loaded: a failed operation also ends as done, so a caller has to
    // look at error() to tell the two apart.
    ASSERT_TRUE(bad->isDone());
    EXPECT_EQ(bad->error().rfind("scene Absent: cannot read", 0), 0u);
    // As with the direct load, a failure leaves the current scene in place.
    EXPECT_EQ(engine->activeSceneName(), "Next");
}

TEST_F(SceneTest, AsyncLoadPendingAtShutdownIsJoined) {
    writeScene("Next", R"({"objects": []})");
    auto op = engine->LoadSceneAsync("Next");
    // No frame has run since the request, so the load is still pending when the engine is
    // destroyed.
    engine.reset();  // must neither hang nor touch freed memory
    // The handle is read after the engine is gone, so it has to keep its own state alive. Still
    // not done, because the scene was never activated.
    EXPECT_FALSE(op->isDone());
}

}  // namespace
}  // namespace zantiro::test

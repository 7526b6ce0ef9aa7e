/*
 * Runs the scene world: creates, wakes, updates and destroys objects, loads scenes and answers
 * lookups. Frame drives one tick in a fixed order of phases. Changes made by callbacks are parked
 * in queues (pending, needStart, pendingDestroy, pendingLoad, asyncLoads) and applied at set
 * points, so the loops over `order` don't have it change under them. Destroyed objects leave
 * `objects` at once but stay allocated in the graveyard until a frame ends or the engine goes,
 * which keeps raw pointers held further up the stack valid. Scenes and templates are built with
 * `building` set, which hides them from lookups and callbacks until awakeBatch clears it.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/Component.h"
#include "platform/engine/EngineImpl.h"
#include "platform/engine/Instance.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"

namespace zantiro {

namespace {

// Engines in construction order; the last one is what current() returns. Being a function-local
// static, the list exists before its first use, whatever the order of static initialisation.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

constexpr int kMaxFixedStepsPerFrame = 10;  // beyond this a slow frame drops physics time

}  // namespace

// ---------------------------------------------------------------- Instance.h helpers

void destroyObjectImmediate(Component& c) { c.engine().DestroyImmediate(&c.gameObject()); }

// The root is marked, not the component's own object, because loadScene looks at survivesLoad() on
// roots only and destroys or keeps whole trees.
void markSurvivesLoad(Component& c) { c.gameObject().transform().root()->gameObject().DontDestroyOnLoad(); }

// ---------------------------------------------------------------- Impl: lifecycle

Engine::Impl::~Impl() {
    // A worker writes through a raw pointer into its AsyncLoad, so it has to finish before that is
    // freed. Destroying a std::thread that is still joinable would also end the process.
    for (auto& l : asyncLoads)
        if (l->worker.joinable()) l->worker.join();
}

// Serials are handed out once and rising, so no two registered components tie. Order -10 with
// serial 7 comes before order 0 with serial 3, and two components of order 0 run in the order they
// were registered.
bool Engine::Impl::before(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->serial < b->serial;
}

// `objects` owns the new object; the returned pointer is only a view. With `building` true its
// components get no Awake until awakeBatch runs.
SceneObject* Engine::Impl::createObject(const std::string& name, Transform* parent, bool building) {
    auto o = std::make_unique<SceneObject>(engine, name);
    SceneObject* raw = o.get();
    raw->building = building;
    objects.push_back(std::move(o));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// The component goes to `pending` rather than into `order`, since this may be called from a
// callback while Frame walks `order`; syncOrder merges it later. On a live, active object Awake
// and OnEnable run before this returns.
void Engine::Impl::registerComponent(Component& c) {
    c.serial = ++componentSerial;
    pending.push_back(&c);
    needStart.push_back(&c);
    SceneObject& o = c.gameObject();
    if (o.building || !o.activeInHierarchy()) return;
    c.awoken = true;
    c.Awake();
    // Everything is checked again because Awake may have destroyed the object, disabled the
    // component or deactivated the hierarchy. The flag is set before the call so that a nested
    // activation doesn't send OnEnable twice.
    if (!c.removed && !c.enableNotified && c.enabled() && o.activeInHierarchy()) {
        c.enableNotified = true;
        c.OnEnable();
    }
}

// Awake runs once in a component's life, OnEnable on each activation. If a callback deactivates or
// destroys the object, the loop stops and the components not yet reached wait for the next
// activation.
void Engine::Impl::onActivated(SceneObject& o) {
    if (o.building || o.removed) return;
    auto& comps = o.components();
    // Indexed, with the size read on each pass, because a callback may add components and
    // reallocate the vector.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->removed || !o.activeInHierarchy()) return;
        if (!c->awoken) {
            c->awoken = true;
            c->Awake();
        }
        if (!c->removed && !c->enableNotified && c->enabled() && o.activeInHierarchy()) {
            c->enableNotified = true;
            c->OnEnable();
        }
    }
}

// OnDisable goes only to components whose OnEnable ran, so the two stay paired. Routines stop even
// on disabled components, but delayed calls are left alone here; only destruction cancels them.
void Engine::Impl::onDeactivated(SceneObject& o) {
    if (o.removed) return;
    auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->enableNotified) {
            c->enableNotified = false;
            c->OnDisable();
        }
        scheduler.stopAll(*c);
    }
}

// Wakes a freshly built group in execution order, with all its Awakes before its first OnEnable.
// `building` is cleared on every object first, so an Awake can look up any active member of the
// group. Components added by these callbacks are not in the snapshot; registerComponent wakes them
// itself.
void Engine::Impl::awakeBatch(const std::vector<SceneObject*>& objs) {
    std::vector<Component*> comps;
    for (SceneObject* o : objs) {
        o->building = false;
        for (auto& c : o->components()) comps.push_back(c.get());
    }
    std::stable_sort(comps.begin(), comps.end(), before);
    for (Component* c : comps) {
        if (c->removed || c->awoken || !c->gameObject().activeInHierarchy()) continue;
        c->awoken = true;
        c->Awake();
    }
    for (Component* c : comps) {
        if (c->removed || !c->awoken || c->enableNotified || !c->enabled() || !c->gameObject().activeInHierarchy())
            continue;
        c->enableNotified = true;
        c->OnEnable();
    }
}

// Tears down a whole subtree in passes: flag, OnDisable, OnDestroy, expire, then move to the
// graveyard. Null or an already removed root is ignored, so nested and repeated calls do nothing.
void Engine::Impl::destroyNow(SceneObject* root) {
    if (!root || root->removed) return;
    std::vector<SceneObject*> sub;
    sub.push_back(root);
    // The list grows while it is walked, giving breadth-first order: parents come before their
    // children in every pass below.
    for (size_t i = 0; i < sub.size(); ++i)
        for (Transform* ch : sub[i]->transform().children())
            if (!ch->gameObject().removed) sub.push_back(&ch->gameObject());
    // Flag everything first: callbacks below see the objects as gone and cannot re-enter.
    for (SceneObject* o : sub) {
        o->removed = true;
        o->markDestroyRequested();
        for (auto& c : o->components()) c->removed = true;
    }
    // A separate pass, so the whole subtree has had its OnDisable before any OnDestroy runs.
    for (SceneObject* o : sub)
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            if (c->enableNotified) {
                c->enableNotified = false;
                c->OnDisable();
            }
            scheduler.stopAll(*c);
            scheduler.cancelInvoke(*c, {});
        }
    for (SceneObject* o : sub)
        for (size_t i = 0; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            // A component that never woke, such as one on an object that was never active, gets no
            // OnDestroy.
            if (c->awoken) c->OnDestroy();
        }
    // OnDestroy may have started routines or queued calls, so both are cancelled a second time.
    // Lifetimes expire only now, after the last callback.
    for (SceneObject* o : sub) {
        for (auto& c : o->components()) {
            c->removed = true;  // added during OnDestroy
            scheduler.stopAll(*c);
            scheduler.cancelInvoke(*c, {});
            c->expireLifetime();
        }
        o->expireLifetime();
    }
    // Only the root has a parent outside the subtree; the links below it go to the graveyard
    // intact.
    root->transform().detachFromParent();
    size_t keep = 0;
    // Compacts in place and keeps creation order, on which first-match lookups depend: [A, B, C]
    // with B removed becomes [A, C].
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->removed) graveyard.push_back(std::move(objects[i]));
        else objects[keep++] = std::move(objects[i]);
    }
    objects.resize(keep);
    // `order` may be in the middle of a loop, so its stale pointers are left for syncOrder to
    // erase; until then the loops skip them by `removed`.
    orderHasRemoved = true;
}

// Due times are in game time, so a delay stands still while the time scale is 0. An object
// destroyed at 2.0 with a delay of 0.5 goes at the end of the first frame whose time is at least
// 2.5. Entries whose object is already gone are dropped.
void Engine::Impl::processDestroys() {
    double now = engine.time();
    for (size_t i = 0; i < delayedDestroy.size();) {
        if (!delayedDestroy[i].obj) {
            delayedDestroy.erase(delayedDestroy.begin() + long(i));
        } else if (delayedDestroy[i].due <= now) {
            pendingDestroy.push_back(delayedDestroy[i].obj);
            delayedDestroy.erase(delayedDestroy.begin() + long(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more: run until nothing is left.
    while (!pendingDestroy.empty()) {
        // The batch is moved out first because callbacks push new requests onto pendingDestroy.
        // Refs to objects that went with an earlier tree come back null and are skipped.
        auto batch = std::move(pendingDestroy);
        pendingDestroy.clear();
        for (auto& r : batch)
            if (SceneObject* o = r.get()) destroyNow(o);
    }
}

// Brings `order` up to date: erases removed components, then adds the pending ones. It must not be
// called from inside a loop over `order`, as it shifts and reallocates the vector.
void Engine::Impl::syncOrder() {
    auto gone = [](const Component* c) { return c->removed; };
    if (orderHasRemoved) {
        std::erase_if(order, gone);
        std::erase_if(pending, gone);
        std::erase_if(needStart, gone);
        orderHasRemoved = false;
    }
    if (!pending.empty()) {
        // A merge needs both halves sorted. When `resort` says `order` is not, the new ones are
        // just appended and the full sort below handles everything. Otherwise orders [0, 0, 5]
        // with pending [3, -1] sort to [-1, 3] and merge to [-1, 0, 0, 3, 5].
        if (resort) {
            order.insert(order.end(), pending.begin(), pending.end());
        } else {
            std::stable_sort(pending.begin(), pending.end(), before);
            size_t mid = order.size();
            order.insert(order.end(), pending.begin(), pending.end());
            std::inplace_merge(order.begin(), order.begin() + long(mid), order.end(), before);
        }
        pending.clear();
    }
    if (resort) {
        std::stable_sort(order.begin(), order.end(), before);
        resort = false;
    }
}

// Calls Start once on each component that is awake and enabled. The queue is swapped out first, so
// components registered by a Start land in the fresh queue and wait for the next call.
void Engine::Impl::runStarts() {
    if (needStart.empty()) return;
    std::vector<Component*> waiting;
    waiting.swap(needStart);
    std::vector<Component*> ready;
    for (Component* c : waiting) {
        if (c->removed || c->started) continue;
        if (c->awoken && c->isActiveAndEnabled()) ready.push_back(c);
        else needStart.push_back(c);  // disabled or inactive: starts once it is enabled
    }
    std::stable_sort(ready.begin(), ready.end(), before);
    for (Component* c : ready) {
        // An earlier Start in this loop may have destroyed or disabled this one; if only disabled,
        // it goes back to the queue.
        if (c->removed || c->started) continue;
        if (!c->isActiveAndEnabled()) {
            needStart.push_back(c);
            continue;
        }
        c->started = true;
        c->Start();
    }
}

// Call only when no component code is on the stack. The sync has to come before the clear, because
// it reads `removed` from the very components that are about to be freed.
void Engine::Impl::freeGraveyard() {
    if (graveyard.empty()) return;
    syncOrder();  // drops every pointer to the components about to be freed
    graveyard.clear();
}

// Includes roots still being built, so callers that want only the running scene check `building`
// themselves.
std::vector<SceneObject*> Engine::Impl::liveRoots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- Impl: scenes

std::filesystem::path Engine::Impl::scenePath(const std::string& name) const {
    return engine.assetDir() / "scenes" / (name + ".json");
}

// Runs on the worker thread for async loads, so it must not touch engine state. Read and parse
// failures both come out as SceneError, the type the worker catches.
nlohmann::json Engine::Impl::readSceneFile(const std::filesystem::path& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError("scene " + name + ": cannot read " + path.string());
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::exception& e) {
        throw SceneError("scene " + name + ": malformed JSON: " + e.what());
    }
}

// Replaces the running scene or throws SceneError and leaves it as it was. The name inside the
// file wins over the requested one, and is worked out first so that every message can carry it.
void Engine::Impl::loadScene(const nlohmann::json& scene, const std::string& requestedName) {
    std::string name = requestedName;
    if (scene.is_object())
        if (auto it = scene.find("scene"); it != scene.end() && it->is_string()) name = it->get<std::string>();
    if (name.empty()) name = "Untitled";
    if (!scene.is_object()) throw SceneError("scene " + name + ": expected a JSON object, got " + scene.type_name());
    // Unknown keys are refused, so a misspelt "objects" fails loudly instead of loading an empty
    // scene.
    for (auto& [k, v] : scene.items())
        if (k != "scene" && k != "templates" && k != "objects") throw SceneError("scene " + name + ": unknown key \"" + k + "\"");

    auto table = std::make_shared<TemplateTable>();
    if (auto it = scene.find("templates"); it != scene.end()) {
        if (!it->is_object()) throw SceneError("scene " + name + ": \"templates\": expected an object, got " + it->type_name());
        // Each template remembers its scene's name, which lets instantiateImpl find this table
        // again after another scene has become active.
        for (auto& [key, def] : it->items())
            (*table)[key] = Template{key, std::make_shared<const nlohmann::json>(def), name};
    }
    const nlohmann::json* objs = nullptr;
    if (auto it = scene.find("objects"); it != scene.end()) {
        if (!it->is_array()) throw SceneError("scene " + name + ": \"objects\": expected an array, got " + it->type_name());
        objs = &*it;
    }

    // Build and check the whole scene before touching the old one: a bad file leaves it running.
    SceneLoader loader(*this, name, {table});
    try {
        std::vector<SceneObject*> roots;
        if (objs)
            for (const auto& def : *objs) roots.push_back(loader.buildObject(def, nullptr, "Object"));
        // Surviving objects can be the target of references in the new scene. Old roots about to
        // be destroyed are left out, so no reference binds to them; `building` filters out the new
        // roots, which are already listed.
        for (SceneObject* r : liveRoots())
            if (!r->building && r->survivesLoad()) roots.push_back(r);
        loader.setSearchRoots(roots);
        loader.resolve();
        // Templates are built once and thrown away, so their errors show at load, not mid-run.
        size_t kept = loader.created().size();
        for (auto& [key, t] : *table) {
            loader.buildTemplate(t, nullptr);
            loader.resolve();
        }
        // The probe pointers are copied before the loader forgets them. They were never woken, so
        // destroyNow frees them without running OnDisable or OnDestroy, and taking the parentless
        // ones covers their children.
        std::vector<SceneObject*> probes(loader.created().begin() + long(kept), loader.created().end());
        loader.forget(kept);
        for (SceneObject* p : probes)
            if (!p->transform().parent()) destroyNow(p);
    } catch (...) {
        loader.discard();
        throw;
    }

    // From here on there is no way back. The old objects' OnDestroy runs while the new ones are
    // still `building`, so lookups made there don't find the new scene.
    for (SceneObject* r : liveRoots())
        if (!r->building && !r->survivesLoad()) destroyNow(r);
    engine.activeScene_ = name;
    templates = table;
    // Earlier scenes' tables are kept too: a surviving object may still hold a template from one
    // of them.
    sceneTemplates[name] = table;
    awakeBatch(loader.created());
    // Iterates over a copy, since sceneLoaded() may add or remove systems.
    auto sys = systems;
    for (EngineSystem* s : sys)
        if (s) s->sceneLoaded();
}

// Turns a SceneError into a log line, lastSceneError and a false return. Without `data` the file
// is read here, on the calling thread.
bool Engine::Impl::loadSceneLogged(const std::string& name, const nlohmann::json* data, std::string* error) {
    try {
        if (data) loadScene(*data, name);
        else loadScene(readSceneFile(scenePath(name), name), name);
        lastSceneError.clear();
        return true;
    } catch (const SceneError& e) {
        lastSceneError = e.what();
        Log::error(e.what());
        if (error) *error = e.what();
        return false;
    }
}

// ---------------------------------------------------------------- Engine

Engine::Engine(const ComponentRegistry& registry, std::filesystem::path assetDir)
    : registry_(registry), assetDir_(std::move(assetDir)), impl_(std::make_unique<Impl>(*this)) {
    liveEngines().push_back(this);
}

// Objects go first, while this engine is still listed, so their callbacks can reach it through
// current(). processDestroys then handles whatever those callbacks queued.
Engine::~Engine() {
    // Objects get OnDisable/OnDestroy so they can drop subscriptions to longer-lived events.
    for (SceneObject* r : impl_->liveRoots()) impl_->destroyNow(r);
    impl_->processDestroys();
    impl_->freeGraveyard();
    for (auto& l : impl_->asyncLoads)
        if (l->worker.joinable()) l->worker.join();
    auto& v = liveEngines();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    impl_.reset();
}

Engine& Engine::current() {
    Engine* e = currentOrNull();
    if (!e) throw std::logic_error("no engine is running");
    return *e;
}

// The most recently constructed engine still alive, or null. When it is destroyed, the one before
// it becomes current again.
Engine* Engine::currentOrNull() {
    auto& v = liveEngines();
    return v.empty() ? nullptr : v.back();
}

// Systems are not owned and are called in the order added. Null and duplicates are ignored, so a
// system gets one call per phase.
void Engine::addSystem(EngineSystem* system) {
    if (system && std::find(impl_->systems.begin(), impl_->systems.end(), system) == impl_->systems.end())
        impl_->systems.push_back(system);
}

// Frame works on a copy of the list, so a system removed during a frame is still called until that
// frame ends and has to live that long.
void Engine::removeSystem(EngineSystem* system) {
    auto& s = impl_->systems;
    s.erase(std::remove(s.begin(), s.end(), system), s.end());
}

SceneObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    return impl_->createObject(name, parent, false);
}

SceneObject* Engine::Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    return instantiateImpl(t, parent, &position, &rotation);
}

SceneObject* Engine::Instantiate(const Template& t, Transform* parent) { return instantiateImpl(t, parent, nullptr, nullptr); }

// Templates are looked up in the table of the scene that defined them and in the active scene's.
// Position and rotation are set before awakeBatch, so Awake already sees them. On failure the
// half-built objects are discarded and the error goes to the caller.
SceneObject* Engine::instantiateImpl(const Template& t, Transform* parent, const Vec3* position, const Quat* rotation) {
    if (!t.valid()) throw SceneError("Instantiate: the template is empty");
    std::vector<std::shared_ptr<const Impl::TemplateTable>> tables;
    auto it = impl_->sceneTemplates.find(t.scene);
    if (it != impl_->sceneTemplates.end()) tables.push_back(it->second);
    tables.push_back(impl_->templates);
    SceneLoader loader(*impl_, t.scene.empty() ? activeScene_ : t.scene, tables);
    SceneObject* root = nullptr;
    try {
        root = loader.buildTemplate(t, parent);
        if (position) root->transform().setPosition(*position);
        if (rotation) root->transform().setRotation(*rotation);
        loader.setSearchRoots(impl_->liveRoots());
        loader.resolve();
    } catch (...) {
        loader.discard();
        throw;
    }
    impl_->awakeBatch(loader.created());
    return root;
}

// Without a delay the object is marked at once but torn down at the end of the frame. A delayed
// request leaves it unmarked, so a later plain Destroy still takes effect, and the delayed entry
// is dropped when its ref turns out empty.
void Engine::Destroy(SceneObject* obj, float delaySeconds) {
    if (!obj || obj->removed) return;
    if (delaySeconds > 0) {
        impl_->delayedDestroy.push_back({time_ + delaySeconds, obj->ref()});
        return;
    }
    if (obj->destroyed()) return;
    obj->markDestroyRequested();
    impl_->pendingDestroy.push_back(obj->ref());
}

// Callbacks run before this returns. The memory remains until the graveyard is freed.
void Engine::DestroyImmediate(SceneObject* obj) { impl_->destroyNow(obj); }

namespace {

// "/Canvas/Menu/Title" is split into the root name "Canvas" and the rest, "Menu/Title". If several
// roots share the name, the search moves on when one lacks the path or its match is inactive.
SceneObject* findPath(const std::vector<SceneObject*>& roots, const std::string& rawPath, bool includeInactive) {
    std::string path = rawPath;
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (SceneObject* r : roots) {
        if (r->name() != first) continue;
        SceneObject* o = r;
        if (slash != std::string::npos) {
            Transform* t = r->transform().Find(path.substr(slash + 1));
            o = t ? &t->gameObject() : nullptr;
        }
        if (o && (includeInactive || o->activeInHierarchy())) return o;
    }
    return nullptr;
}

}  // namespace

// A slash anywhere makes the search start at the roots: "Player" matches an object at any depth,
// "/Player" only a root. Among several matches the earliest created wins.
static SceneObject* findImpl(const std::vector<std::unique_ptr<SceneObject>>& objects, const std::string& nameOrPath,
                             bool includeInactive) {
    if (nameOrPath.find('/') != std::string::npos) {
        std::vector<SceneObject*> roots;
        for (auto& o : objects)
            if (!o->building && !o->transform().parent()) roots.push_back(o.get());
        return findPath(roots, nameOrPath, includeInactive);
    }
    for (auto& o : objects)
        if (!o->building && o->name() == nameOrPath && (includeInactive || o->activeInHierarchy())) return o.get();
    return nullptr;
}

SceneObject* Engine::Find(const std::string& nameOrPath) const { return findImpl(impl_->objects, nameOrPath, false); }

SceneObject* Engine::FindIncludingInactive(const std::string& nameOrPath) const {
    return findImpl(impl_->objects, nameOrPath, true);
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
    for (auto& o : impl_->objects)
        if (!o->building && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Engine::FindObjectsWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : impl_->objects)
        if (!o->building && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(impl_->objects.size());
    for (auto& o : impl_->objects)
        if (!o->building) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Engine::rootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : impl_->objects)
        if (!o->building && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// During a frame the load waits for the end of it, and a second request replaces the first.
// Outside a frame it happens before this returns. Failures are logged, not thrown.
void Engine::LoadScene(const std::string& name) {
    if (impl_->inFrame) impl_->pendingLoad = name;
    else impl_->loadSceneLogged(name, nullptr, nullptr);
}

// The worker only reads and parses; objects are built later by Frame on its own thread. The raw
// pointer stays good when asyncLoads reallocates, because each AsyncLoad has its own heap
// allocation.
std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    auto load = std::make_unique<Impl::AsyncLoad>();
    load->op = op;
    load->name = name;
    load->requestFrame = frameCount_;
    Impl::AsyncLoad* raw = load.get();
    std::filesystem::path path = impl_->scenePath(name);
    load->worker = std::thread([raw, path, name] {
        raw->op->progress_.store(0.1f);
        try {
            raw->data = Impl::readSceneFile(path, name);
        } catch (const SceneError& e) {
            raw->error = e.what();
        }
        raw->op->progress_.store(0.9f);  // the rest is activation on the main thread
        // Must be the last write: the release pairs with the acquire in Frame, which makes `data`
        // and `error` visible there.
        raw->ready.store(true, std::memory_order_release);
    });
    impl_->asyncLoads.push_back(std::move(load));
    return op;
}

// Loads at once, even during a frame, and lets SceneError reach the caller, unlike LoadScene.
void Engine::loadSceneFromJson(const nlohmann::json& scene) { impl_->loadScene(scene, ""); }

Template Engine::findTemplate(const std::string& key) const {
    auto it = impl_->templates->find(key);
    return it == impl_->templates->end() ? Template{} : it->second;
}

const std::string& Engine::lastSceneError() const { return impl_->lastSceneError; }

bool Engine::hasPendingLoads() const { return !impl_->asyncLoads.empty(); }

// An unknown name takes the lowest free number from 8 to 31 and keeps it: with 8 and 9 in use it
// gets 10. Returns -1 when none is free.
int Engine::layerFromName(const std::string& name) {
    auto& layers = impl_->layers;
    if (auto it = layers.find(name); it != layers.end()) return it->second;
    for (int i = 8; i < 32; ++i) {
        bool used = false;
        for (auto& [n, l] : layers) used = used || l == i;
        if (!used) {
            layers[name] = i;
            return i;
        }
    }
    return -1;
}

std::string Engine::layerName(int layer) const {
    for (auto& [n, l] : impl_->layers)
        if (l == layer) return n;
    return std::to_string(layer);
}

// Inside a frame `order` may be under iteration, so it isn't synced; pending components are
// appended to the copy instead. The copy also lets callbacks add components.
void Engine::ApplicationPause(bool paused) {
    if (!impl_->inFrame) impl_->syncOrder();
    auto comps = impl_->order;
    comps.insert(comps.end(), impl_->pending.begin(), impl_->pending.end());
    for (Component* c : comps)
        if (!c->removed && c->awoken && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

double Engine::fixedStepCarry() const { return impl_->accumulator; }

// Accepts only a remainder of less than one step; negative, larger or NaN values leave the carry
// unchanged.
void Engine::setFixedStepCarry(double seconds) {
    if (seconds >= 0 && seconds < fixedDeltaTime_) impl_->accumulator = seconds;
}

void Engine::Frame(float realDeltaSeconds) {
    Impl& im = *impl_;
    // Written as a negated test so that NaN becomes 0 along with negative values.
    if (!(realDeltaSeconds > 0)) realDeltaSeconds = 0;
    // Clears inFrame even when a callback throws; otherwise later LoadScene calls would be
    // postponed as if a frame were running.
    struct FrameFlag {
        bool& f;
        ~FrameFlag() { f = false; }
    } flag{im.inFrame};
    im.inFrame = true;
    ++frameCount_;
    unscaledDeltaTime_ = realDeltaSeconds;
    unscaledTime_ += realDeltaSeconds;
    deltaTime_ = realDeltaSeconds * timeScale_;
    time_ += deltaTime_;
    auto systems = im.systems;

    // 1. clocks, then input
    for (EngineSystem* s : systems) s->advanceClock(realDeltaSeconds);
    for (EngineSystem* s : systems) s->pollInput();

    // 2. fixed steps on scaled time
    im.accumulator += double(deltaTime_);
    const double step = fixedDeltaTime_;
    // The small tolerance lets a sum that rounding left just short of a step still count:
    // 0.01999995 runs a 0.02 step.
    if (im.accumulator + 1e-7 >= step) {
        im.syncOrder();
        im.runStarts();  // Start comes before a component's first FixedUpdate too
        im.syncOrder();
        float frameDelta = deltaTime_;
        deltaTime_ = fixedDeltaTime_;  // Time::deltaTime reads the step inside FixedUpdate
        int steps = 0;
        while (im.accumulator + 1e-7 >= step && steps < kMaxFixedStepsPerFrame) {
            // The game time at which this step starts. At time 1.05 with 0.05 carried and a 0.02
            // step, the steps run at 1.00 and 1.02, and 0.01 is carried on.
            fixedTime_ = time_ - im.accumulator;
            for (size_t i = 0; i < im.order.size(); ++i) {
                Component* c = im.order[i];
                if (c->started && !c->removed && c->isActiveAndEnabled()) c->FixedUpdate();
            }
            for (EngineSystem* s : systems) s->physicsStep(fixedDeltaTime_);
            im.accumulator -= step;
            ++steps;
        }
        // Reached with a full step left only when the step limit cut in. With 0.25 s carried and a
        // 0.02 step, ten steps use 0.20; the remaining 0.05 becomes 0.01, so 0.04 s of physics
        // time is dropped.
        if (im.accumulator + 1e-7 >= step) im.accumulator = std::fmod(im.accumulator, step);
        fixedTime_ = time_ - im.accumulator;
        deltaTime_ = frameDelta;
    }

    // 3. Start, then Update
    im.syncOrder();
    im.runStarts();
    // Components created by those Starts join the order here but are not started yet, so their
    // first Update comes in a later frame.
    im.syncOrder();
    for (size_t i = 0; i < im.order.size(); ++i) {
        Component* c = im.order[i];
        if (c->started && !c->removed && c->isActiveAndEnabled()) c->Update();
    }

    // 4. routines and delayed calls
    im.scheduler.runDue();

    // 5. LateUpdate
    im.syncOrder();
    for (size_t i = 0; i < im.order.size(); ++i) {
        Component* c = im.order[i];
        if (c->started && !c->removed && c->isActiveAndEnabled()) c->LateUpdate();
    }

    // 6. visibility, then render
    for (EngineSystem* s : systems) s->visibility();
    for (EngineSystem* s : systems) s->render();

    // 7. end-of-frame routines
    im.scheduler.runEndOfFrame();

    // 8. deferred destruction, then scene loads
    im.processDestroys();
    if (im.pendingLoad) {
        // The request is cleared before loading, because an Awake in the new scene may call
        // LoadScene again; that one waits for the next frame.
        std::string name = *im.pendingLoad;
        im.pendingLoad.reset();
        im.loadSceneLogged(name, nullptr, nullptr);
    }
    while (!im.asyncLoads.empty()) {
        Impl::AsyncLoad& l = *im.asyncLoads.front();
        // Loads activate in request order, so an unfinished one holds back those behind it. One
        // requested during frame 10 activates at the end of frame 11 at the earliest.
        if (!l.ready.load(std::memory_order_acquire) || l.requestFrame >= frameCount_) break;
        l.worker.join();
        std::string error = l.error;
        if (error.empty()) im.loadSceneLogged(l.name, &l.data, &error);
        else {
            im.lastSceneError = error;
            Log::error(error);
        }
        // The error is stored before done_, so whoever sees the operation finished can already
        // read it.
        l.op->error_ = error;
        l.op->progress_.store(1.0f);
        l.op->done_.store(true);
        im.asyncLoads.erase(im.asyncLoads.begin());
    }
    im.freeGraveyard();
}

}  // namespace zantiro

/*
 * Turns JSON object definitions into live object trees in two phases. buildObject creates an
 * object, applies its fields and components, then recurses into its children, while work that
 * needs the finished tree is queued through defer. resolve then runs that queue, and discard is
 * the way back after a failure. Throughout, where_ tracks the current template, object, component
 * and field, so an error thrown at any depth can name its place. Code that changes where_ must
 * therefore restore it before returning to its caller.
 */
#include "platform/engine/SceneLoader.h"

#include "platform/engine/Component.h"

namespace zantiro {

namespace {

// Must list each key that buildObject reads, because a key absent from here is rejected before any
// field is applied.
const char* const kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children"};

bool knownObjectKey(const std::string& k) {
    for (const char* key : kObjectKeys)
        if (k == key) return true;
    return false;
}

SceneObject* findUnder(SceneObject& root, const std::string& rest) {
    // An empty remainder means the path ended at the root itself, so no child lookup is made.
    if (rest.empty()) return &root;
    Transform* t = root.transform().Find(rest);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

SceneLoader::SceneLoader(Engine::Impl& impl, std::string scene,
                         std::vector<std::shared_ptr<const Engine::Impl::TemplateTable>> templates)
    : impl_(impl), scene_(std::move(scene)), templates_(std::move(templates)) {}

// Empty parts are left out, so the prefix grows more specific as building descends.
std::string SceneLoader::prefix() const {
    std::string p = "scene " + scene_ + ": ";
    if (!where_.templateKey.empty()) p += "template " + where_.templateKey + ": ";
    if (!where_.object.empty()) p += "object " + where_.object + ": ";
    if (!where_.component.empty()) p += "component " + where_.component + ": ";
    if (!where_.field.empty()) p += "field \"" + where_.field + "\": ";
    return p;
}

void SceneLoader::fail(const std::string& why) const { throw SceneError(prefix() + why); }

// Stores a copy of where_ with the action, because where_ will have moved on by the time resolve
// runs it.
void SceneLoader::defer(std::function<void()> fn) { deferred_.emplace_back(where_, std::move(fn)); }

void SceneLoader::resolve() {
    Where saved = where_;
    for (size_t i = 0; i < deferred_.size(); ++i) {
        where_ = deferred_[i].first;  // the codecs' lambdas report through this context
        deferred_[i].second();
    }
    deferred_.clear();
    where_ = saved;
}

// Drops the queued actions together with the objects, since they may refer to objects that are
// gone.
void SceneLoader::discard() {
    for (SceneObject* o : created_)
        if (!o->removed) impl_.destroyNow(o);
    created_.clear();
    deferred_.clear();
}

// Looks in the enclosing template instance first, then among the scene roots, and throws when
// neither has the object. "/Canvas/Progress" loses its leading slash and splits into first
// "Canvas" and rest "Progress"; without a slash, first is the whole path and rest is empty.
SceneObject* SceneLoader::resolvePath(const std::string& rawPath) const {
    std::string path = rawPath;
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (SceneObject* inst = where_.instanceRoot) {
        if (Transform* t = inst->transform().Find(path)) return &t->gameObject();
        // A path inside an instance may also start with the instance root's own name.
        if (first == inst->name())
            if (SceneObject* o = findUnder(*inst, rest)) return o;
    }
    // Roots may share a name: if the first match lacks the rest of the path, the search goes on to
    // the next one.
    for (SceneObject* r : searchRoots_)
        if (!r->removed && r->name() == first)
            if (SceneObject* o = findUnder(*r, rest)) return o;
    throw SceneError(prefix() + "no object \"" + rawPath + "\"");
}

// Tables are searched in the order given to the constructor, so an earlier table hides the same
// key in a later one. Null tables are skipped.
Template SceneLoader::templateNamed(const std::string& key) const {
    for (auto& table : templates_) {
        if (!table) continue;
        auto it = table->find(key);
        if (it != table->end()) return it->second;
    }
    throw SceneError(prefix() + "no template \"" + key + "\"");
}

SceneObject* SceneLoader::buildTemplate(const Template& t, Transform* parent) {
    Where saved = where_;
    // Starts from an empty context so that paths in errors are relative to the template, not to
    // the object that asked for it.
    where_ = Where{};
    where_.templateKey = t.key;
    // Objects from this index on belong to the new instance. Their deferred actions were queued
    // before the root pointer was known, so instanceRoot is filled in afterwards by matching self.
    size_t first = created_.size();
    SceneObject* root = buildObject(*t.def, parent, t.key);
    // References inside the instance resolve against it first.
    for (size_t i = first; i < created_.size(); ++i)
        for (auto& d : deferred_)
            if (d.first.self == created_[i]) d.first.instanceRoot = root;
    where_ = saved;
    return root;
}

// Order matters here: the name is read first because it forms the error path, the object's own
// settings come before its components, and children are built last. The caller's context is put
// back at the end, so siblings do not inherit each other's path.
SceneObject* SceneLoader::buildObject(const nlohmann::json& def, Transform* parent, const std::string& defaultName) {
    Where saved = where_;
    where_.component.clear();
    where_.field.clear();
    std::string parentPath = where_.object;
    if (!def.is_object()) fail("expected an object definition, got " + std::string(def.type_name()));

    std::string name = defaultName;
    if (auto it = def.find("name"); it != def.end()) {
        where_.field = "name";
        FieldCodec<std::string>::read(*it, name, *this);
        where_.field.clear();
    }
    // Only now does the path include this object, so a bad "name" is reported against the parent.
    // A child "Progress" of "Canvas" becomes "Canvas/Progress".
    where_.object = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto& [k, v] : def.items())
        if (!knownObjectKey(k)) fail("unknown key \"" + k + "\"");

    SceneObject* o = impl_.createObject(name, parent, true);
    // Recorded at once, so that discard can remove the object if a later field throws.
    created_.push_back(o);
    // Must be set before any field is read: defer copies it, and buildTemplate uses it to find the
    // actions of its instance.
    where_.self = o;

    // Besides finding the value, records the key in where_.field, so a failure while reading it
    // names the right field.
    auto field = [&](const char* key) -> const nlohmann::json* {
        auto it = def.find(key);
        if (it == def.end()) return nullptr;
        where_.field = key;
        return &*it;
    };
    if (auto* j = field("tag")) {
        std::string tag;
        FieldCodec<std::string>::read(*j, tag, *this);
        o->setTag(tag);
    }
    // Accepts a name or an integer and stores both number and name either way. A negative result
    // from layerFromName is reported as having too many layers.
    if (auto* j = field("layer")) {
        if (j->is_string()) {
            int l = impl_.engine.layerFromName(j->get<std::string>());
            if (l < 0) fail("too many layers");
            o->setLayer(l);
            o->setLayerName(j->get<std::string>());
        } else if (j->is_number_integer()) {
            o->setLayer(j->get<int>());
            o->setLayerName(impl_.engine.layerName(j->get<int>()));
        } else {
            fail("expected a layer name, got " + std::string(j->type_name()));
        }
    }
    if (auto* j = field("position")) {
        Vec3 v;
        FieldCodec<Vec3>::read(*j, v, *this);
        o->transform().setLocalPosition(v);
    }
    if (auto* j = field("rotation")) {
        Quat q;
        FieldCodec<Quat>::read(*j, q, *this);
        o->transform().setLocalRotation(q);
    }
    if (auto* j = field("scale")) {
        Vec3 v;
        FieldCodec<Vec3>::read(*j, v, *this);
        o->transform().setLocalScale(v);
    }
    if (auto* j = field("active")) {
        bool active = true;
        FieldCodec<bool>::read(*j, active, *this);
        // Applied before the components are added, so they join an object that is already
        // inactive.
        if (!active) o->SetActive(false);
    }
    if (auto* j = field("components")) {
        if (!j->is_array()) fail("expected an array, got " + std::string(j->type_name()));
        where_.field.clear();
        for (const auto& entry : *j) {
            where_.component.clear();
            where_.field.clear();
            if (!entry.is_object()) fail("expected a component entry, got " + std::string(entry.type_name()));
            auto typeIt = entry.find("type");
            if (typeIt == entry.end() || !typeIt->is_string()) fail("component entry without a \"type\" name");
            std::string type = typeIt->get<std::string>();
            const ComponentRegistry::TypeInfo* info = impl_.engine.registry().find(type);
            if (!info) fail("unknown component type \"" + type + "\"");
            where_.component = type;
            std::unique_ptr<Component> made = info->create();
            // Keeps a raw pointer because ownership moves to the object on the next line, while
            // the fields are still to be set.
            Component* c = made.get();
            o->addComponent(std::move(made));
            // executionOrder and enabled are applied ahead of the other fields, wherever they
            // stand in the entry.
            if (auto it = entry.find("executionOrder"); it != entry.end()) {
                where_.field = "executionOrder";
                int order = 0;
                FieldCodec<int>::read(*it, order, *this);
                c->setExecutionOrder(order);
            }
            if (auto it = entry.find("enabled"); it != entry.end()) {
                where_.field = "enabled";
                bool en = true;
                FieldCodec<bool>::read(*it, en, *this);
                c->setEnabled(en);
            }
            // nlohmann::json keeps object keys sorted by default, so setters run in key order, not
            // file order, and must not rely on one another's position in the file.
            for (auto& [k, v] : entry.items()) {
                if (k == "type" || k == "executionOrder" || k == "enabled") continue;
                // Cleared so that an unknown field is not reported under the name of the previous
                // one.
                where_.field.clear();
                auto setter = info->fields.find(k);
                if (setter == info->fields.end()) fail("unknown field \"" + k + "\"");
                where_.field = k;
                setter->second(*c, v, *this);
            }
        }
        where_.component.clear();
    }
    where_.field.clear();
    if (auto it = def.find("children"); it != def.end()) {
        if (!it->is_array()) {
            where_.field = "children";
            fail("expected an array, got " + std::string(it->type_name()));
        }
        // Each child is added to created_ after its parent, and "Object" is its name when the
        // definition gives none.
        for (const auto& child : *it) buildObject(child, &o->transform(), "Object");
    }
    where_ = saved;
    return o;
}

}  // namespace zantiro

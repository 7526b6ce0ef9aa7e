/*
 * Fills the pool at Start with inactive copies and hands them out by tag, adding copies only for
 * items that may expand.
 */
#include "core/ObjectPooling.h"

#include "platform/engine/Engine.h"

namespace zantiro {

namespace {
// The tag is read from the template's data, so an item can be matched before a copy of it exists.
std::string templateTag(const Template& t) {
    if (!t.valid() || !t.def->is_object()) return "Untagged";
    return t.def->value("tag", std::string("Untagged"));
}
}  // namespace

void ObjectPooling::Awake() { sharedInstance_ = Ref<ObjectPooling>(this); }

void ObjectPooling::Start() {
    sharedInstance_ = Ref<ObjectPooling>(this);
    pooledObjects.clear();
    for (const ObjectPoolItem& item : itemsToPool)
        for (int i = 0; i < item.amountToPool; ++i) createCopy(item.objectToPool);
}

SceneObject* ObjectPooling::createCopy(const Template& t) {
    if (!t.valid()) return nullptr;
    SceneObject* copy = engine().Instantiate(t);
    copy->SetActive(false);
    pooledObjects.emplace_back(copy);
    return copy;
}

// The copy comes back still inactive; until the caller activates it, the next call with that tag
// can return the same one.
SceneObject* ObjectPooling::GetPooledObjectByTag(const std::string& tag) {
    for (const Ref<SceneObject>& r : pooledObjects) {
        SceneObject* o = r.get();
        if (o && !o->destroyed() && !o->activeInHierarchy() && o->tag() == tag) return o;
    }
    for (const ObjectPoolItem& item : itemsToPool)
        if (item.shouldExpand && templateTag(item.objectToPool) == tag) return createCopy(item.objectToPool);
    return nullptr;
}

}  // namespace zantiro

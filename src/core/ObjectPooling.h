// A pool of inactive copies, looked up by tag. A copy is free while it is inactive; copies handed
// out stay in the pool and come back by being deactivated.
#pragma once

#include <string>
#include <vector>

#include "core/ObjectPoolItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace zantiro {

class ObjectPooling : public Component {
public:
    static ObjectPooling* SharedInstance() { return sharedInstance_.get(); }  // the last one created

    std::vector<ObjectPoolItem> itemsToPool;
    std::vector<Ref<SceneObject>> pooledObjects;  // every copy made, in creation order

    // The first free copy with that tag; else a new one of the first expandable item with that
    // tag (deactivated, added to the pool); else null, creating nothing.
    SceneObject* GetPooledObjectByTag(const std::string& tag);

    void Awake() override;
    void Start() override;

private:
    SceneObject* createCopy(const Template& t);
    static inline Ref<ObjectPooling> sharedInstance_;
};

}  // namespace zantiro

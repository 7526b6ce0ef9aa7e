// The interface's current selection, for keyboard and gamepad navigation.
#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class Selection {
public:
    static SceneObject* current() { return current_.get(); }
    static void SetSelected(SceneObject* obj) { current_ = Ref<SceneObject>(obj); }
    static void Clear() { current_.reset(); }

private:
    static inline Ref<SceneObject> current_;
};

}  // namespace zantiro

// Showing and hiding interface elements held as references: a panel is its scene object, a
// label or control is the object it sits on. A null reference (an element the scene does not
// have) is skipped.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"

namespace zantiro {

inline SceneObject* elementObject(const Ref<SceneObject>& r) {
    return r.get();
}
template <class T>
SceneObject* elementObject(const Ref<T>& r) {
    T* c = r.get();
    return c ? &c->gameObject() : nullptr;
}

template <class... R>
void show(const R&... refs) {
    ((elementObject(refs) ? elementObject(refs)->SetActive(true) : void()), ...);
}
template <class... R>
void hide(const R&... refs) {
    ((elementObject(refs) ? elementObject(refs)->SetActive(false) : void()), ...);
}
template <class R>
void setShown(const R& ref, bool on) {
    if (SceneObject* o = elementObject(ref)) o->SetActive(on);
}
// Visible: shown itself and inside shown parents.
template <class R>
bool shown(const R& ref) {
    SceneObject* o = elementObject(ref);
    return o && o->activeInHierarchy();
}

inline void setInteractable(const Ref<Button>& b, bool on) {
    if (Button* p = b.get()) p->interactable = on;
}

}  // namespace zantiro

// An element whose left and right keys (and the stick's sideways push) belong to the game, as a
// carousel's turning does: while the selection is inside it, or nothing that can be pressed is
// selected and it is shown, the toolkit moves the selection only with up, down and Tab, and the
// game reads left and right. Outside it the keys move the selection as anywhere else.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selection.h"

namespace zantiro {

class KeyArea : public Component {
public:
    // Whether left and right go to the game now, for the area on `area`.
    static bool takesArrows(SceneObject& area) {
        if (!area.activeInHierarchy()) return false;
        SceneObject* sel = Selection::current();
        const Button* b = sel ? sel->GetComponent<Button>() : nullptr;
        if (!sel || !sel->activeInHierarchy() || !b || !b->enabled() || !b->interactable) return true;
        for (Transform* t = &sel->transform(); t; t = t->parent())
            if (&t->gameObject() == &area) return true;
        return false;
    }
};

}  // namespace zantiro

// A clickable control that can be disabled. Handlers are added by code or bound from scene data
// by the interface manager; a disabled button ignores clicks.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace zantiro {

class Button : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    Event<> onClick;
    // Raised before a click's own handlers, by every button (the game plays its click sound).
    static inline Event<Button&> anyClick;

    // What a tap, a mouse click or the submit key on the current selection does.
    void Click() {
        if (!interactable || !isActiveAndEnabled()) return;
        anyClick(*this);
        onClick();
    }
    bool pressed = false;  // held down this frame (drawing)
    // The control keys and a pad start on when its screen or dialog comes up (else the first one
    // a key can reach, in drawing order).
    bool firstFocus = false;
};

}  // namespace zantiro

// A panel: an interface object that is shown or hidden (its object's active flag), with an
// optional background. Shown/hidden is SetActive on the object, so code holds Ref<SceneObject>.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace zantiro {

class Panel : public Component {
public:
    Color color = Color::clear();  // background; clear draws nothing
    float cornerRadius = 0;        // pixels at the reference resolution
    bool raycastTarget = true;     // false: drawn, but a tap goes through to what lies below
};

}  // namespace zantiro

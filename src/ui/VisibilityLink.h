// Keeps a group of interface objects shown exactly while another one is: the in-run read-outs
// (song bar, distance, song name) follow the score, which the screen flow shows in a run and
// hides on the home screen. Checked after each frame's updates.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class VisibilityLink : public Component {
public:
    Ref<SceneObject> source;
    std::vector<Ref<SceneObject>> followers;

    void LateUpdate() override { sync(); }
    // At once, for a screen change that wants its followers right now.
    void sync() {
        if (!source) return;
        const bool on = source->activeSelf();
        for (auto& f : followers)
            if (f && f->activeSelf() != on) f->SetActive(on);
    }
};

}  // namespace zantiro

// The colour-blind look of one run-coloured object (a collectible, a gate or a vehicle): in
// colour-blind mode its run colour is taken from the colour-blind palette wherever a renderer
// shows it (also dimmed, as underglows and emissions do), and it carries the shape of its
// colour, so that the game can be played by shape alone:
//   colour 1: a diamond, colour 2: a ring, colour 3: a cross.
// A collectible becomes its shape (its own sphere is hidden, its collider stays); a gate shows
// its shape standing across the road; a vehicle wears it as a badge above its roof. Applied when
// the object is enabled (pooled items come back through OnEnable) and when the mode changes.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace zantiro {

class MeshRenderer;

class ColourShape : public Component {
public:
    enum class Role { Collectible, Gate, Vehicle };

    int colour = 1;  // 1..3
    Role role = Role::Collectible;

    void OnEnable() override;
    void Update() override;

    bool applied() const { return applied_; }
    SceneObject* shape() const { return shape_.get(); }

    static bool parseRole(const std::string& name, Role& out);

private:
    struct Original {
        Ref<MeshRenderer> renderer;
        Color color, emission;
    };
    void apply(bool on);
    void remember();
    void buildShape();

    std::vector<Original> originals_;
    bool remembered_ = false;
    bool applied_ = false;
    Ref<SceneObject> shape_;
};

}  // namespace zantiro

// Named colour properties of a renderer's material: "_Color" (base colour; alpha below 1 draws
// blended) and "_EmissionColor" (light of its own, which also glows). Other names may be set and
// read back but do not change the drawing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace zantiro {

class Material {
public:
    static constexpr const char* kColor = "_Color";
    static constexpr const char* kEmission = "_EmissionColor";

    void SetColor(const std::string& name, Color c);
    // An unset property reads as clear black (0, 0, 0, 0).
    Color GetColor(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    // The two the renderer reads every frame, without a name lookup.
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    Color emission() const { return emission_; }
    void setEmission(Color c) { emission_ = c; }

    bool operator==(const Material&) const = default;

private:
    Color color_ = Color::white();
    Color emission_ = Color{0, 0, 0, 0};
    std::vector<std::pair<std::string, Color>> others_;
};

}  // namespace zantiro

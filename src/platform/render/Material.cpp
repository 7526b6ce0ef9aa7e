/*
 * Routes the two names the renderer reads to members of their own and keeps other names in a
 * linear list, so each colour has a single home.
 */
#include "platform/render/Material.h"

namespace zantiro {

void Material::SetColor(const std::string& name, Color c) {
    if (name == kColor) {
        color_ = c;
        return;
    }
    if (name == kEmission) {
        emission_ = c;
        return;
    }
    for (auto& [n, v] : others_)
        if (n == name) {
            v = c;
            return;
        }
    // Appended in order of first use; operator== compares the list in that order too.
    others_.emplace_back(name, c);
}

Color Material::GetColor(const std::string& name) const {
    if (name == kColor) return color_;
    if (name == kEmission) return emission_;
    for (auto& [n, v] : others_)
        if (n == name) return v;
    return Color{0, 0, 0, 0};
}

bool Material::HasProperty(const std::string& name) const {
    if (name == kColor || name == kEmission) return true;
    for (auto& [n, v] : others_)
        if (n == name) return true;
    return false;
}

}  // namespace zantiro

// A template (prefab): an object definition from a scene file that code instantiates.
// It shares its definition, so a surviving service may keep templates across scene loads.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace zantiro {

struct Template {
    std::string key;                             // the template's name in the scene file
    std::shared_ptr<const nlohmann::json> def;   // object definition (same shape as a scene object)
    std::string scene;                           // scene that defined it, for error messages
    bool valid() const { return def != nullptr; }
    explicit operator bool() const { return valid(); }
    bool operator==(const Template& o) const { return def == o.def; }
};

}  // namespace zantiro

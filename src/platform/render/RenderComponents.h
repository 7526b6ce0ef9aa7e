// Registers the scene components of the renderer (Camera, MeshRenderer, Light, ParticleSystem,
// RenderSettings) with their scene-data fields.
//
//   {"type": "MeshRenderer", "mesh": "box", "size": [50, 1, 25],
//    "material": {"_Color": [0.1, 0.1, 0.2, 1], "_EmissionColor": [0, 0.8, 1]}}
//   {"type": "Camera", "fieldOfView": 60, "clearFlags": "color", "backgroundColor": [0, 0, 0.05],
//    "cullingMask": ["Default"], "depth": 0}
//   {"type": "ParticleSystem", "startColor": [1, 0.5, 0], "emissionRate": 40, "shape": "cone"}
//   {"type": "RenderSettings", "fogMode": "linear", "fogStart": 80, "fogEnd": 400}
#pragma once

namespace zantiro {
class ComponentRegistry;
void registerRenderComponents(ComponentRegistry& registry);
}  // namespace zantiro

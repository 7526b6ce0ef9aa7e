// The renderer: draws what the RenderSystem and the interface hand it, frame by frame.
// Backends: gl/ (OpenGL 3.3 core or GLES 3.0) and null/ (draws nothing, counts the same calls).
//
// One frame:
//   beginFrame(w, h)
//   drawView(view)   per camera, in camera order (the first clears colour, later ones may only clear depth)
//   endScene()       glow pass and composite of the 3-D image
//   drawUi(list)     the interface over it
//   endFrame()       present
// The data passed in stays valid only for the call.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshData.h"
#include "platform/render/UiDrawList.h"

namespace zantiro {

struct MeshInstance {
    Mat4 model;
    Color color;     // "_Color"; alpha < 1 draws blended
    Color emission;  // "_EmissionColor"; added to the lit colour and fed to the glow
};

// Instances of one primitive with the same blending: one instanced draw.
struct MeshBatch {
    MeshKind mesh = MeshKind::Box;
    bool transparent = false;
    std::vector<MeshInstance> instances;  // transparent ones back to front
};

struct ParticleQuad {
    Vec3 position;
    float size = 1;
    Color color;
};

struct ParticleBatch {
    bool additive = true;
    std::vector<ParticleQuad> quads;
};

enum class FogMode : int { Off = 0, Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class ClearMode : int { Color = 0, Depth = 1, Nothing = 2 };

struct SceneLighting {
    Vec3 lightDirection{0.3f, -0.8f, 0.5f};  // the way the light travels
    Color lightColor = Color::white();
    float lightIntensity = 1;
    Color skyAmbient{0.35f, 0.38f, 0.5f, 1};
    Color groundAmbient{0.12f, 0.1f, 0.12f, 1};
    FogMode fogMode = FogMode::Off;
    Color fogColor{0.05f, 0.05f, 0.12f, 1};
    float fogStart = 50, fogEnd = 300, fogDensity = 0.01f;
};

// Heights the vertex stage adds to world y by world z: sampled every stepZ from startZ, linear
// between samples, the end heights held beyond. Only the drawing is bent: bounds, visibility and
// everything else that reads positions stay straight.
struct BendProfile {
    static constexpr int kSamples = 64;
    float startZ = 0;
    float stepZ = 0;  // 0: no bend
    std::array<float, kSamples> heights{};

    // The height the vertex stage adds at world z.
    float at(float z) const;
};

struct ViewData {
    Mat4 view;        // world to eye (eye looks down -z, OpenGL style)
    Mat4 projection;  // eye to clip
    Vec3 eye;         // world position, for fog distance
    float viewportX = 0, viewportY = 0, viewportW = 1, viewportH = 1;  // fractions of the screen
    ClearMode clear = ClearMode::Color;
    Color clearColor = Color::black();
    // With a colour clear and skyTop's alpha above 0: a vertical gradient from skyTop at the top
    // of the view to skyHorizon at the horizon (a fraction of the view's height), then quickly
    // down to the clear colour below it.
    Color skyTop = Color::clear();
    Color skyHorizon = Color::clear();
    float horizonY = 0.5f;
    SceneLighting lighting;
    BendProfile bend;
    std::span<const MeshBatch> meshes;
    std::span<const ParticleBatch> particles;
};

struct GlowSettings {
    float intensity = 1.2f;  // 0 turns the glow pass off
    float radius = 1;        // blur spread multiplier
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;     // mesh instances drawn
    int particles = 0;
    int uiQuads = 0;
    int textureUploads = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual const char* backendName() const = 0;

    virtual void beginFrame(int widthPx, int heightPx) = 0;
    virtual void drawView(const ViewData& view) = 0;
    virtual void endScene(const GlowSettings& glow) = 0;
    virtual void drawUi(const UiDrawList& list) = 0;
    virtual void endFrame() = 0;

    // Counts of the last finished frame.
    virtual RenderStats lastFrameStats() const = 0;
    // The finished image of the current frame (call before endFrame), top row first. False when
    // the backend keeps no pixels (null).
    virtual bool readPixels(Bitmap& out) = 0;
};

}  // namespace zantiro

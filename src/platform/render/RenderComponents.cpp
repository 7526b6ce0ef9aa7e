/*
 * Binds JSON scene data to the render components: one function hands a registry each component
 * type under its scene name, with the JSON keys it understands. Plain members are bound by member
 * pointer. Keys that need a name lookup, fill several members or pass through a class's own method
 * get a small setter lambda instead. Bad values met in these setters are reported through the
 * FieldContext passed along with the JSON, and enum keys share one reader driven by name tables.
 */
#include "platform/render/RenderComponents.h"

#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WorldBend.h"

namespace zantiro {

namespace {

// An enum written as one of `names` (or its number).
template <class E, size_t N>
void readNamedEnum(const nlohmann::json& j, E& out, const std::pair<const char*, E> (&names)[N], FieldContext& ctx) {
    // A number is cast straight to the enum without consulting `names`: for a particle shape, 1
    // gives Sphere. JSON 1.0 is a floating-point number, so it does not enter here and ends in the
    // error below.
    if (j.is_number_integer()) {
        out = static_cast<E>(j.get<int>());
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The match is exact, including case: "Linear" does not select "linear". A string that
        // matches nothing falls through to the same error as a value of the wrong type, with `out`
        // still unchanged.
        for (auto& [n, v] : names)
            if (s == n) {
                out = v;
                return;
            }
    }
    std::string allowed;
    // Builds the list from the table itself, so the message follows any added row; for the clear
    // modes it reads "color, depth, nothing".
    for (auto& [n, v] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    ctx.fail("expected one of " + allowed + ", got " + j.dump());
}

// These tables have static storage, so the setter lambdas can use them without capturing anything,
// however late they run. A new enumerator needs a row here before scene data can use it by name.
const std::pair<const char*, ClearMode> kClearModes[] = {
    {"color", ClearMode::Color}, {"depth", ClearMode::Depth}, {"nothing", ClearMode::Nothing}};
const std::pair<const char*, FogMode> kFogModes[] = {{"off", FogMode::Off},
                                                     {"linear", FogMode::Linear},
                                                     {"exponential", FogMode::Exponential},
                                                     {"exponentialSquared", FogMode::ExponentialSquared}};
const std::pair<const char*, ParticleShape> kShapes[] = {
    {"cone", ParticleShape::Cone}, {"sphere", ParticleShape::Sphere}, {"box", ParticleShape::Box}};

}  // namespace

// The quoted names are the scene format: a C++ member can be renamed freely, but changing a string
// stops existing scene data from matching it.
void registerRenderComponents(ComponentRegistry& r) {
    r.add<Camera>("Camera")
        .field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("minAspect", &Camera::minAspect)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("fog", &Camera::fog)
        .field("skyTopColor", &Camera::skyTopColor)
        .field("skyHorizonColor", &Camera::skyHorizonColor)
        .setter("clearFlags",
                [](Camera& c, const nlohmann::json& j, FieldContext& ctx) {
                    readNamedEnum(j, c.clearFlags, kClearModes, ctx);
                })
        .setter("rect",
                [](Camera& c, const nlohmann::json& j, FieldContext& ctx) {
                    float v[4];
                    readFloats(j, v, 4, 4, ctx);
                    // Order is x, y, width, height in fractions of the screen: [0.5, 0, 0.5, 1]
                    // covers the right half.
                    c.rectX = v[0];
                    c.rectY = v[1];
                    c.rectW = v[2];
                    c.rectH = v[3];
                })
        .setter("cullingMask", [](Camera& c, const nlohmann::json& j, FieldContext& ctx) {
            std::vector<std::string> layers;
            FieldCodec<std::vector<std::string>>::read(j, layers, ctx);
            // The layer list is private to Camera and readable only as const, so it has to go
            // through this method. An empty list means every layer, not none.
            c.setCullingMask(std::move(layers));
        });

    r.add<MeshRenderer>("MeshRenderer")
        .field("size", &MeshRenderer::size)
        .setter("mesh",
                [](MeshRenderer& m, const nlohmann::json& j, FieldContext& ctx) {
                    // The type test must come first, because get<std::string>() throws on a
                    // non-string. Unlike the enum keys above, a mesh cannot be given by number.
                    if (!j.is_string() || !MeshData::parseKind(j.get<std::string>().c_str(), m.mesh))
                        ctx.fail("expected box, sphere, cylinder, plane, torus or capsule, got " + j.dump());
                })
        .setter("material", [](MeshRenderer& m, const nlohmann::json& j, FieldContext& ctx) {
            if (!j.is_object()) ctx.fail("expected an object of named colours, got " + std::string(j.type_name()));
            for (auto& [name, value] : j.items()) {
                Color c;
                FieldCodec<Color>::read(value, c, ctx);
                // Colours are set one at a time on the existing material, so a property the object
                // leaves out keeps its value: with only "_EmissionColor" given, a new renderer's
                // base colour stays white.
                m.material().SetColor(name, c);
            }
        });

    // Direction has no key because it is taken from the object's transform.
    r.add<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity);

    r.add<ParticleSystem>("ParticleSystem")
        .field("startColor", &ParticleSystem::startColor)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSize", &ParticleSystem::startSize)
        .field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .field("speed", &ParticleSystem::speed)
        .field("angle", &ParticleSystem::angle)
        .field("radius", &ParticleSystem::radius)
        .field("boxSize", &ParticleSystem::boxSize)
        .field("additive", &ParticleSystem::additive)
        .field("fadeOut", &ParticleSystem::fadeOut)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("gravity", &ParticleSystem::gravity)
        .field("worldSpace", &ParticleSystem::worldSpace)
        .setter("shape", [](ParticleSystem& p, const nlohmann::json& j, FieldContext& ctx) {
            readNamedEnum(j, p.shape, kShapes, ctx);
        });

    r.add<RenderSettings>("RenderSettings")
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("glowIntensity", &RenderSettings::glowIntensity)
        .field("glowRadius", &RenderSettings::glowRadius)
        .setter("fogMode", [](RenderSettings& s, const nlohmann::json& j, FieldContext& ctx) {
            readNamedEnum(j, s.fogMode, kFogModes, ctx);
        });
    // Registered without keys: scene data can name this component but has no values to set on it
    // here.
    r.add<WorldBend>("WorldBend");
}

}  // namespace zantiro

// GLSL sources of the GL renderer. Written in the common subset of GLSL 3.30 core and GLSL ES
// 3.00; GlProgram puts the right #version line (and precision) in front.
#pragma once

namespace zantiro::glsl {

// The world's bend (BendProfile): a height per z sample, uBendZ = (first z, step); step 0 is
// no bend. Shared by the mesh and particle vertex stages; BendProfile::at reads it the same way.
inline constexpr const char* kBendFunction = R"(
uniform float uBend[64];
uniform vec2 uBendZ;
float bendAt(float z) {
    if (uBendZ.y <= 0.0) return 0.0;
    float x = clamp((z - uBendZ.x) / uBendZ.y, 0.0, 63.0);
    int i = int(x);
    int j = min(i + 1, 63);
    return mix(uBend[i], uBend[j], x - float(i));
}
)";

// ---- lit meshes, instanced: the model matrix and both colours come per instance.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 w = m * vec4(aPos, 1.0);
    w.y += bendAt(w.z);
    mat3 m3 = mat3(m);
    // Normal matrix of a TRS matrix without an inverse: R S^-1 n = M S^-2 n.
    vec3 s2 = vec3(dot(m3[0], m3[0]), dot(m3[1], m3[1]), dot(m3[2], m3[2]));
    vNormal = m3 * (aNormal / max(s2, vec3(1e-8)));
    vWorld = w.xyz;
    vColor = aColor;
    vEmission = aEmission;
    gl_Position = uViewProj * w;
}
)";

// The result is the share of its own colour a point keeps at distance d: 1 is clear, 0 is all fog.
// The mode travels as a float, so 0.5 is added before int() cuts it down. Mode 1 is linear: start
// 10, end 50 and d 20 give 30 / 40 = 0.75, and the 1e-3 floor avoids a division by zero when start
// equals end. With density times distance at 0.5, mode 2 gives about 0.61 and mode 3 about 0.78.
// Other modes leave the point clear. This text must stand before any main() that calls fogFactor.
inline constexpr const char* kFogFunction = R"(
uniform vec4 uFog;        // mode, start, end, density
uniform vec3 uFogColor;
float fogFactor(float d) {
    int mode = int(uFog.x + 0.5);
    if (mode == 1) return clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);
    if (mode == 2) return exp(-uFog.w * d);
    if (mode == 3) { float k = uFog.w * d; return exp(-k * k); }
    return 1.0;
}
)";

// Needs kFogFunction in front of it. The normal is normalized again because interpolation between
// vertices shortens it. Squaring the wrapped term gives 1 facing the light, 0.25 side-on and 0
// facing away, where ambient and rim light remain. The rim grows from 0 where the surface faces
// the eye to 0.35 at the silhouette. Emission is added after the lighting, so it does not depend
// on the light. Fog mixes the image towards uFogColor but scales the glow towards black; otherwise
// distant fog would itself feed the blur.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
uniform vec3 uLightDir;    // the way the light travels
uniform vec3 uLightColor;  // colour times intensity
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    vec3 n = normalize(vNormal);
    // Wrapped diffuse: soft shading with no black side, which suits the night look.
    float wrap = clamp(dot(n, -uLightDir) * 0.5 + 0.5, 0.0, 1.0);
    wrap *= wrap;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    float rim = pow(1.0 - max(dot(n, toEye / max(dist, 1e-4)), 0.0), 3.0) * 0.35;
    vec3 lit = vColor.rgb * (ambient + uLightColor * wrap + rim * uSky) + vEmission.rgb;
    float f = fogFactor(dist);
    oColor = vec4(mix(uFogColor, lit, f), vColor.a);
    oGlow = vec4(vEmission.rgb * f, vColor.a);
}
)";

// ---- camera-facing particles, instanced: centre and size, colour.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 right = vec3(uView[0][0], uView[1][0], uView[2][0]);
    vec3 up = vec3(uView[0][1], uView[1][1], uView[2][1]);
    vec3 w = aCenterSize.xyz + (right * aCorner.x + up * aCorner.y) * aCenterSize.w;
    w.y += bendAt(aCenterSize.z);
    vCorner = aCorner * 2.0;
    vColor = aColor;
    vWorld = w;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// vCorner has length 1 at the disc's edge, which lies half of the particle's size from its centre.
// The discard is needed for shape as well as speed: past the edge (1 - d2) squared rises again, so
// d2 = 2 would give full strength in the corners. Halfway out, d2 is 0.25 and the softness 0.5625.
// Fog lowers alpha here instead of mixing in uFogColor, so a distant particle fades into what lies
// behind it. The colour is not multiplied by alpha, so the blend has to do that or the soft edge
// is lost.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uEye;
uniform float uGlow;  // 1 for additive systems: they feed the glow
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    float d2 = dot(vCorner, vCorner);
    if (d2 >= 1.0) discard;
    float soft = (1.0 - d2) * (1.0 - d2);
    float f = fogFactor(length(uEye - vWorld));
    float a = vColor.a * soft * f;
    oColor = vec4(vColor.rgb, a);
    oGlow = vec4(vColor.rgb * uGlow, a);
}
)";

// ---- full-screen passes: one triangle from gl_VertexID.
inline constexpr const char* kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sky behind the scene: top colour to the horizon colour at the middle of the view, then on
// down to the clear colour; nothing of it glows.
inline constexpr const char* kSkyFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uHorizonY;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oGlow;
void main() {
    float y = vUv.y, h = uHorizonY;
    vec3 c = y > h ? mix(uHorizon, uTop, smoothstep(h, 1.0, y)) : mix(uBottom, uHorizon, smoothstep(h - 0.12, h, y));
    oColor = vec4(c, 1.0);
    oGlow = vec4(0.0);
}
)";

// 4 bilinear taps around the pixel: a 4x4 box of the source at quarter size.
inline constexpr const char* kDownsampleFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;  // one source texel
out vec4 oColor;
void main() {
    vec3 c = texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb;
    c += texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb;
    oColor = vec4(c * 0.25, 1.0);
}
)";

// 9-tap Gaussian in 5 bilinear fetches along uStep.
inline constexpr const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 oColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += texture(uSource, vUv + uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv - uStep * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv + uStep * 3.2307692308).rgb * 0.0702702703;
    c += texture(uSource, vUv - uStep * 3.2307692308).rgb * 0.0702702703;
    oColor = vec4(c, 1.0);
}
)";

// The scene colour already contains the emission, so both glow terms come on top of it: intensity
// 0.8 adds 0.8 of the blurred glow and 0.2 of the sharp one. At intensity 0 neither glow texture
// affects the result. The peak scaling runs in either case and keeps the ratio between channels:
// (2.0, 1.0, 0.5) becomes (1.0, 0.5, 0.25), where a clip would give (1.0, 1.0, 0.5). Colours with
// a peak of 1 or less pass unchanged.
inline constexpr const char* kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uGlow;
uniform float uIntensity;
out vec4 oColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uIntensity > 0.0) {
        // The wide blur gives the halo; a little of the sharp glow keeps lit edges bright.
        c += texture(uBloom, vUv).rgb * uIntensity + texture(uGlow, vUv).rgb * 0.25 * uIntensity;
    }
    // Where glow piles up past white the colour is scaled down as a whole, not clipped channel by
    // channel: a clip keeps raising the weak channels and washes every glowing colour to white.
    float peak = max(max(c.r, c.g), c.b);
    if (peak > 1.0) c /= peak;
    oColor = vec4(c, 1.0);
}
)";

// ---- interface quads: tint times atlas or image, rounded corners, rings, fills.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aShape;  // radius, ring, fill mode, fill amount
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vSize;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vSize = aSize;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vLocal times vSize gives the position inside the quad, and the 0.5 offsets make edges one unit
// wide. A ring takes precedence over a corner radius: size 40 by 40 with ring 4 is solid from
// radius 16.5 to 19.5 and half covered at 16 and 20. A radius is capped at half the shorter side,
// so 50 on a 100 by 20 quad acts as 10. Modes 1 and 2 fill along x and y: amount 0.25 of width 80
// ends at 20. Mode 3 sweeps an angle with a hard edge, and a negative mode reverses the sweep.
// Coverage changes alpha alone, so the colour stays unmultiplied.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vSize;
in vec4 vShape;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    vec2 p = vLocal * vSize;
    vec2 h = vSize * 0.5;
    vec2 d = p - h;
    float coverage = 1.0;
    if (vShape.y > 0.0) {
        float outer = min(h.x, h.y);
        float r = length(d);
        coverage *= clamp(outer - r + 0.5, 0.0, 1.0) * clamp(r - (outer - vShape.y) + 0.5, 0.0, 1.0);
    } else if (vShape.x > 0.0) {
        float rad = min(vShape.x, min(h.x, h.y));
        vec2 q = abs(d) - (h - vec2(rad));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rad;
        coverage *= clamp(0.5 - dist, 0.0, 1.0);
    }
    float mode = abs(vShape.z);
    float amount = vShape.w;
    if (mode > 0.5 && mode < 1.5) {
        coverage *= clamp(amount * vSize.x - p.x + 0.5, 0.0, 1.0);
    } else if (mode > 1.5 && mode < 2.5) {
        coverage *= clamp(amount * vSize.y - p.y + 0.5, 0.0, 1.0);
    } else if (mode > 2.5) {
        // Angle from twelve o'clock, clockwise, as a fraction of the turn.
        float a = atan(d.x, d.y) / 6.28318530718;
        if (a < 0.0) a += 1.0;
        if (vShape.z < 0.0) a = 1.0 - a;
        if (a > amount) discard;
    }
    c.a *= coverage;
    if (c.a <= 0.0) discard;
    oColor = c;
}
)";

}  // namespace zantiro::glsl

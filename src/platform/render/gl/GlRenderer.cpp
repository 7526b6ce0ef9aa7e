/*
 * Draws a frame with OpenGL: the views go into an offscreen target with a colour and a glow image,
 * then endScene() blurs the glow and composites both into the default framebuffer, and drawUi()
 * draws over that. beginFrame() sizes and clears the target and has to come first. sceneFinished_
 * makes the composite happen once per frame, and the later steps trigger it themselves, without
 * glow, if endScene() was left out. Everything here, the destructor included, needs the GL context
 * to be current.
 */
#include "platform/render/gl/GlRenderer.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/render/gl/GlShaders.h"
#include "platform/render/null/NullRenderer.h"

namespace zantiro {

// 16 floats of matrix plus two colours of 4 make 24. Padding or a new field would shift what the
// attributes read, so it stops the build here.
static_assert(sizeof(MeshInstance) == 24 * sizeof(float), "instance data is uploaded as is");
static_assert(sizeof(ParticleQuad) == 8 * sizeof(float), "particle data is uploaded as is");
static_assert(sizeof(UiVertex) == 16 * sizeof(float), "interface vertices are uploaded as is");

namespace {

// Records the buffer bound to GL_ARRAY_BUFFER at this moment in the bound VAO, so both have to be
// bound before the call. The offset is in bytes and passed as a pointer, as GL wants it. A divisor
// of 1 moves the attribute on once per instance instead of once per vertex.
void attrib(GLuint loc, int n, size_t stride, size_t offset, bool perInstance) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(loc, perInstance ? 1 : 0);
}

// Leaves the new texture bound, which init() uses to fill the atlas. The filter must not be a
// mipmap one, since only level 0 exists.
GLuint makeTexture(int w, int h, GLenum filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void setColor3(GLint loc, Color c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

// glUniform1fv below sends kSamples values, so the array in the shader has to change along with
// the constant.
static_assert(BendProfile::kSamples == 64, "the vertex stage's uBend holds 64 heights");

void setBend(GLint heights, GLint z, const BendProfile& b) {
    glUniform1fv(heights, BendProfile::kSamples, b.heights.data());
    glUniform2f(z, b.startZ, b.stepZ);
}

}  // namespace

// Returns null when set-up fails and fills error if one was given. The half-built object is then
// destroyed, which frees whatever init() had made.
std::unique_ptr<GlRenderer> GlRenderer::create(bool gles, std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(gles));
    std::string why;
    if (!r->init(why)) {
        if (error) *error = why;
        return nullptr;
    }
    return r;
}

bool GlRenderer::init(std::string& error) {
    using namespace glsl;
    // The first program that fails ends set-up, with its compile or link log left in error.
    if (!meshProgram_.build(gles_, kMeshVertex, kMeshFragment, error, kFogFunction, kBendFunction)) return false;
    if (!particleProgram_.build(gles_, kParticleVertex, kParticleFragment, error, kFogFunction, kBendFunction))
        return false;
    if (!downsampleProgram_.build(gles_, kFullscreenVertex, kDownsampleFragment, error)) return false;
    if (!blurProgram_.build(gles_, kFullscreenVertex, kBlurFragment, error)) return false;
    if (!compositeProgram_.build(gles_, kFullscreenVertex, kCompositeFragment, error)) return false;
    if (!uiProgram_.build(gles_, kUiVertex, kUiFragment, error)) return false;
    if (!skyProgram_.build(gles_, kFullscreenVertex, kSkyFragment, error)) return false;
    skyTop_ = skyProgram_.uniform("uTop");
    skyHorizon_ = skyProgram_.uniform("uHorizon");
    skyBottom_ = skyProgram_.uniform("uBottom");
    skyHorizonY_ = skyProgram_.uniform("uHorizonY");

    // Filled by position: the order here has to match the order of the fields in meshU_. The same
    // goes for particleU_ below.
    meshU_ = {meshProgram_.uniform("uViewProj"), meshProgram_.uniform("uLightDir"),
              meshProgram_.uniform("uLightColor"), meshProgram_.uniform("uSky"),
              meshProgram_.uniform("uGround"), meshProgram_.uniform("uEye"),
              meshProgram_.uniform("uFog"), meshProgram_.uniform("uFogColor"),
              meshProgram_.uniform("uBend"), meshProgram_.uniform("uBendZ")};
    particleU_ = {particleProgram_.uniform("uView"), particleProgram_.uniform("uViewProj"),
                  particleProgram_.uniform("uEye"), particleProgram_.uniform("uGlow"),
                  particleProgram_.uniform("uFog"), particleProgram_.uniform("uFogColor"),
                  particleProgram_.uniform("uBend"), particleProgram_.uniform("uBendZ")};
    downTexel_ = downsampleProgram_.uniform("uTexel");
    blurStep_ = blurProgram_.uniform("uStep");
    compIntensity_ = compositeProgram_.uniform("uIntensity");
    uiScreen_ = uiProgram_.uniform("uScreen");
    // glUniform1i acts on the program in use, hence the use() before each group. The numbers are
    // texture units and match the glActiveTexture calls in endScene(); they are set once because a
    // program keeps its uniform values.
    compositeProgram_.use();
    glUniform1i(compositeProgram_.uniform("uScene"), 0);
    glUniform1i(compositeProgram_.uniform("uBloom"), 1);
    glUniform1i(compositeProgram_.uniform("uGlow"), 2);
    downsampleProgram_.use();
    glUniform1i(downsampleProgram_.uniform("uSource"), 0);
    blurProgram_.use();
    glUniform1i(blurProgram_.uniform("uSource"), 0);
    uiProgram_.use();
    glUniform1i(uiProgram_.uniform("uTexture"), 0);

    // Meshes share one instance buffer, bound to each VAO at draw time.
    glGenBuffers(1, &instanceVbo_);
    // Each mesh kind gets its own VAO with static geometry, so drawing one needs only a bind and
    // fresh instance data.
    for (int k = 0; k < kMeshKindCount; ++k) {
        const MeshData& md = MeshData::get(static_cast<MeshKind>(k));
        MeshBuffers& mb = meshes_[k];
        glGenVertexArrays(1, &mb.vao);
        glBindVertexArray(mb.vao);
        glGenBuffers(1, &mb.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, mb.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(md.vertices.size() * sizeof(float)), md.vertices.data(),
                     GL_STATIC_DRAW);
        // A vertex is 6 floats, 24 bytes: three for location 0, then three for location 1 starting
        // at byte 12.
        attrib(0, 3, 6 * sizeof(float), 0, false);
        attrib(1, 3, 6 * sizeof(float), 3 * sizeof(float), false);
        glGenBuffers(1, &mb.ibo);
        // The VAO remembers the element buffer, so it has to be bound while mb.vao is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(md.indices.size() * sizeof(uint32_t)),
                     md.indices.data(), GL_STATIC_DRAW);
        mb.indexCount = static_cast<GLsizei>(md.indices.size());
        // The per-instance attributes below must point into the shared buffer and not into this
        // mesh's vertices, so the binding changes first.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // A 4 x 4 matrix takes four attribute locations, 2 to 5, with 16 bytes each; c = 3 is
        // location 5 at byte 48.
        for (int c = 0; c < 4; ++c) attrib(2 + c, 4, sizeof(MeshInstance), c * 4 * sizeof(float), true);
        attrib(6, 4, sizeof(MeshInstance), offsetof(MeshInstance, color), true);
        attrib(7, 4, sizeof(MeshInstance), offsetof(MeshInstance, emission), true);
    }

    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    // Corners of a unit square around the origin, in triangle strip order: bottom left, bottom
    // right, top left, top right.
    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenBuffers(1, &particleCornerVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleCornerVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    attrib(0, 2, 2 * sizeof(float), 0, false);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Four floats from the start of ParticleQuad: the position, with the size in the fourth
    // component.
    attrib(1, 4, sizeof(ParticleQuad), 0, true);
    attrib(2, 4, sizeof(ParticleQuad), offsetof(ParticleQuad, color), true);

    // The core profile refuses to draw without a bound VAO, even when a draw reads no attributes;
    // drawFullscreen() uses this one.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    attrib(0, 2, sizeof(UiVertex), offsetof(UiVertex, x), false);
    attrib(1, 2, sizeof(UiVertex), offsetof(UiVertex, u), false);
    attrib(2, 4, sizeof(UiVertex), offsetof(UiVertex, r), false);
    attrib(3, 2, sizeof(UiVertex), offsetof(UiVertex, localX), false);
    attrib(4, 2, sizeof(UiVertex), offsetof(UiVertex, width), false);
    // Reads radius, ring, fillMode and fillAmount as one vector, so these four have to stay next
    // to each other in UiVertex.
    attrib(5, 4, sizeof(UiVertex), offsetof(UiVertex, radius), false);
    glGenBuffers(1, &uiIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    // The VAO is released with uiIbo_ still bound to it. Unbinding the element buffer first would
    // remove it from the VAO.
    glBindVertexArray(0);

    atlas_ = makeTexture(UiBatcher::kAtlasSize, UiBatcher::kAtlasSize, GL_LINEAR);
    // The white block that UiBatcher points solid quads at. It is written only here, which is
    // enough because an atlas reset packs around it.
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, white.data());

    // GL calls report nothing themselves, so one check at the end catches an error from any of the
    // steps above.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

// Also runs on a half-built object: GL ignores the name 0 when deleting, so members that were
// never created do no harm if they are 0.
GlRenderer::~GlRenderer() {
    destroyTargets();
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint buffers[] = {instanceVbo_, particleCornerVbo_, particleVbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(5, buffers);
    GLuint vaos[] = {particleVao_, emptyVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &atlas_);
    for (auto& [id, t] : ownTextures_) glDeleteTextures(1, &t.id);
}

void GlRenderer::destroyTargets() {
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneGlow_) glDeleteTextures(1, &sceneGlow_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    glDeleteFramebuffers(2, bloomFbo_);
    glDeleteTextures(2, bloomTex_);
    // Zeroing lets this run again without deleting names GL may have given out anew, and a zero
    // sceneFbo_ tells beginFrame() to build the targets.
    sceneFbo_ = sceneColor_ = sceneGlow_ = sceneDepth_ = 0;
    bloomFbo_[0] = bloomFbo_[1] = bloomTex_[0] = bloomTex_[1] = 0;
}

void GlRenderer::resizeTargets(int w, int h) {
    destroyTargets();
    width_ = w;
    height_ = h;
    // Two images of the same size: attachment 0 takes the scene's colour, attachment 1 what feeds
    // the glow.
    sceneColor_ = makeTexture(w, h, GL_LINEAR);
    sceneGlow_ = makeTexture(w, h, GL_LINEAR);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sceneGlow_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A new framebuffer writes only to attachment 0. The setting belongs to the framebuffer, so it
    // is made once, while sceneFbo_ is bound.
    glDrawBuffers(2, both);

    // The glow is blurred at a quarter of the size: 1920 x 1080 gives 480 x 270. A side below 4
    // pixels would round to 0, so it is kept at 1.
    bloomW_ = w / 4 > 1 ? w / 4 : 1;
    bloomH_ = h / 4 > 1 ? h / 4 : 1;
    glGenFramebuffers(2, bloomFbo_);
    for (int i = 0; i < 2; ++i) {
        bloomTex_[i] = makeTexture(bloomW_, bloomH_, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bloomTex_[i], 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::beginFrame(int widthPx, int heightPx) {
    current_ = {};
    ++frame_;
    sceneFinished_ = false;
    // A window may report a size of 0, for which no complete framebuffer can be made.
    if (widthPx < 1) widthPx = 1;
    if (heightPx < 1) heightPx = 1;
    // Targets are rebuilt only when the size changes or none exist yet, as this frees and
    // reallocates all of them.
    if (widthPx != width_ || heightPx != height_ || !sceneFbo_) resizeTargets(widthPx, heightPx);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width_, height_);
    // Scissor and write masks also limit clears, and earlier drawing may have left them set;
    // without this reset a part of the old frame could remain.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float black[4] = {0, 0, 0, 1}, none[4] = {0, 0, 0, 0};
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_COLOR, 1, none);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Done before the frame uses any texture, so nothing deleted here is needed by a batch already
    // drawn.
    evictTextures();
}

void GlRenderer::drawView(const ViewData& v) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    // Fractions become whole pixels by cutting off the rest: x = 0.5 on a 1281 pixel wide target
    // starts at 640.
    int vx = static_cast<int>(v.viewportX * width_), vy = static_cast<int>(v.viewportY * height_);
    int vw = static_cast<int>(v.viewportW * width_), vh = static_cast<int>(v.viewportH * height_);
    glViewport(vx, vy, vw, vh);
    // The viewport does not limit clears, the scissor does. Without it a small view's clear would
    // wipe the views drawn before it.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // With depth writes off, the depth clear below would do nothing.
    glDepthMask(GL_TRUE);
    if (v.clear == ClearMode::Color) {
        const float c[4] = {v.clearColor.r, v.clearColor.g, v.clearColor.b, 1};
        const float none[4] = {0, 0, 0, 0};
        glClearBufferfv(GL_COLOR, 0, c);
        glClearBufferfv(GL_COLOR, 1, none);
    }
    // Colour mode clears depth as well; only Nothing keeps the depth of the earlier views.
    if (v.clear != ClearMode::Nothing) glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (v.clear == ClearMode::Color && v.skyTop.a > 0) {
        // The sky neither tests nor writes depth, so everything drawn afterwards covers it. The
        // viewport keeps it inside this view.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        skyProgram_.use();
        glUniform3f(skyTop_, v.skyTop.r, v.skyTop.g, v.skyTop.b);
        glUniform3f(skyHorizon_, v.skyHorizon.r, v.skyHorizon.g, v.skyHorizon.b);
        glUniform3f(skyBottom_, v.clearColor.r, v.clearColor.g, v.clearColor.b);
        glUniform1f(skyHorizonY_, v.horizonY);
        drawFullscreen();
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    const Mat4 viewProj = v.projection * v.view;
    const SceneLighting& L = v.lighting;
    Vec3 ld = L.lightDirection.normalized();
    // Packed into one vector, with the mode as a float: ExponentialSquared arrives as 3.0.
    const float fog[4] = {static_cast<float>(L.fogMode), L.fogStart, L.fogEnd, L.fogDensity};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the view's z flip turns outward counter-clockwise faces clockwise

    meshProgram_.use();
    // GL_FALSE: the matrix is handed over in its stored order, without transposing.
    glUniformMatrix4fv(meshU_.viewProj, 1, GL_FALSE, viewProj.m.data());
    glUniform3f(meshU_.lightDir, ld.x, ld.y, ld.z);
    setColor3(meshU_.lightColor, L.lightColor, L.lightIntensity);
    setColor3(meshU_.sky, L.skyAmbient);
    setColor3(meshU_.ground, L.groundAmbient);
    glUniform3f(meshU_.eye, v.eye.x, v.eye.y, v.eye.z);
    glUniform4fv(meshU_.fog, 1, fog);
    setColor3(meshU_.fogColor, L.fogColor);
    setBend(meshU_.bend, meshU_.bendZ, v.bend);

    // Opaque meshes go first and fill the depth buffer. Blended ones are then tested against it
    // but do not write to it, so one blended surface cannot cut out another behind it.
    for (int pass = 0; pass < 2; ++pass) {
        bool transparent = pass == 1;
        if (transparent) {
            glEnable(GL_BLEND);
            // Alpha has its own factors so an opaque target stays opaque: a mesh with alpha 0.25
            // over alpha 1 gives 0.25 + 1 * 0.75 = 1. With the colour factors it would fall to
            // 0.0625 + 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        } else {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        }
        for (const MeshBatch& b : v.meshes) {
            if (b.transparent != transparent || b.instances.empty()) continue;
            const MeshBuffers& mb = meshes_[static_cast<int>(b.mesh)];
            glBindVertexArray(mb.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // All batches share this buffer. Giving it new storage each time lets GL keep the old
            // data for draws still under way.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.instances.size() * sizeof(MeshInstance)),
                         b.instances.data(), GL_STREAM_DRAW);
            // The null pointer means offset 0 in the element buffer held by the VAO.
            glDrawElementsInstanced(GL_TRIANGLES, mb.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instances.size()));
            ++current_.drawCalls;
            current_.instances += static_cast<int>(b.instances.size());
        }
    }

    bool anyParticles = false;
    // Looks for work first, so a view without particles skips the program and uniform set-up.
    for (const ParticleBatch& p : v.particles) anyParticles |= !p.quads.empty();
    if (anyParticles) {
        // Quads are drawn whichever way they wind. Depth testing stays on, so opaque meshes still
        // hide particles, but the particles write no depth and do not hide each other.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        particleProgram_.use();
        glUniformMatrix4fv(particleU_.view, 1, GL_FALSE, v.view.m.data());
        glUniformMatrix4fv(particleU_.viewProj, 1, GL_FALSE, viewProj.m.data());
        glUniform3f(particleU_.eye, v.eye.x, v.eye.y, v.eye.z);
        glUniform4fv(particleU_.fog, 1, fog);
        setColor3(particleU_.fogColor, L.fogColor);
        setBend(particleU_.bend, particleU_.bendZ, v.bend);
        glBindVertexArray(particleVao_);
        for (const ParticleBatch& p : v.particles) {
            if (p.quads.empty()) continue;
            // Additive adds onto what is there, blended covers it: colour 0.5 at alpha 0.5 over
            // 0.4 gives 0.25 + 0.4 = 0.65 or 0.25 + 0.2 = 0.45. The alpha factors, zero and one,
            // leave the target's alpha as it was.
            if (p.additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glUniform1f(particleU_.glow, p.additive ? 1.0f : 0.0f);
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.quads.size() * sizeof(ParticleQuad)),
                         p.quads.data(), GL_STREAM_DRAW);
            // Four corners per instance, with one ParticleQuad for each instance.
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(p.quads.size()));
            ++current_.drawCalls;
            current_.particles += static_cast<int>(p.quads.size());
        }
    }
    // Puts back the state that the next view or pass would otherwise inherit; depth writes left
    // off would break a later depth clear.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// Draws one triangle with no vertex data, so the vertex stage has only the vertex index to place
// it by. The caller sets the program, textures, target and viewport.
void GlRenderer::drawFullscreen() {
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++current_.drawCalls;
}

void GlRenderer::endScene(const GlowSettings& glow) {
    // drawUi(), endFrame() and readPixels() call this too when it has not run; a second composite
    // would paint over the interface.
    if (sceneFinished_) return;
    sceneFinished_ = true;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    bool bloom = glow.intensity > 0;
    if (bloom) {
        glViewport(0, 0, bloomW_, bloomH_);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
        downsampleProgram_.use();
        // Size of one texel of the full-size source, not of the smaller target.
        glUniform2f(downTexel_, 1.0f / width_, 1.0f / height_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, sceneGlow_);
        drawFullscreen();
        blurProgram_.use();
        // Two rounds of a separable blur at quarter size, the second twice as wide: a soft
        // halo several tens of pixels across for the cost of four small passes.
        float spread = glow.radius > 0 ? glow.radius : 1;
        // Each round goes across from texture 0 to 1, then down from 1 back to 0, so no pass reads
        // the image it writes and the result always ends in texture 0. At radius 1 and a width of
        // 480 the steps across are 1/480 and then 2/480.
        for (int round = 0; round < kBlurRounds; ++round) {
            float step = spread * static_cast<float>(1 + round);
            glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[1]);
            glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
            glUniform2f(blurStep_, step / bloomW_, 0);
            drawFullscreen();
            glBindFramebuffer(GL_FRAMEBUFFER, bloomFbo_[0]);
            glBindTexture(GL_TEXTURE_2D, bloomTex_[1]);
            glUniform2f(blurStep_, 0, step / bloomH_);
            drawFullscreen();
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    compositeProgram_.use();
    // With glow off the blur passes are skipped and bloomTex_[0] may hold an older image, so an
    // intensity of 0 goes with it.
    glUniform1f(compIntensity_, bloom ? glow.intensity : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomTex_[0]);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sceneGlow_);
    drawFullscreen();
    // Other code here binds textures without choosing a unit and counts on unit 0 being active.
    glActiveTexture(GL_TEXTURE0);
}

// Finds or uploads the texture of an image that is not in the atlas. The key is the bitmap's id,
// so pixels changed under the same id are not uploaded again. Each use stamps the current frame,
// which keeps evictTextures() from dropping it.
GLuint GlRenderer::textureFor(const Bitmap& bmp) {
    auto it = ownTextures_.find(bmp.id);
    if (it != ownTextures_.end()) {
        it->second.lastFrame = frame_;
        return it->second.id;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bmp.width, bmp.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bmp.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ++current_.textureUploads;
    ownTextures_[bmp.id] = {t, frame_};
    return t;
}

// Drops textures not used for more than kTextureIdleFrames frames. One that is needed again later
// is simply uploaded anew by textureFor(). erase() returns the next entry, so the iterator moves
// on by itself only when nothing was erased.
void GlRenderer::evictTextures() {
    for (auto it = ownTextures_.begin(); it != ownTextures_.end();) {
        if (frame_ - it->second.lastFrame > kTextureIdleFrames) {
            glDeleteTextures(1, &it->second.id);
            it = ownTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::drawUi(const UiDrawList& list) {
    if (!sceneFinished_) endScene(GlowSettings{0, 1});
    batcher_.build(list);
    const auto& batches = batcher_.batches();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glActiveTexture(GL_TEXTURE0);
    // The batcher lists a new image in one build only and afterwards takes it to be in the atlas,
    // so the pixels have to be copied now, before any batch samples them.
    if (!batcher_.uploads().empty()) {
        glBindTexture(GL_TEXTURE_2D, atlas_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (const AtlasUpload& u : batcher_.uploads()) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.bitmap->width, u.bitmap->height, GL_RGBA, GL_UNSIGNED_BYTE,
                            u.bitmap->rgba.data());
            ++current_.textureUploads;
        }
    }
    if (batches.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colours are not premultiplied by alpha; the alpha factors keep an opaque window image
    // opaque.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiProgram_.use();
    glUniform2f(uiScreen_, static_cast<float>(width_), static_cast<float>(height_));
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batcher_.vertices().size() * sizeof(UiVertex)),
                 batcher_.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batcher_.indices().size() * sizeof(uint32_t)),
                 batcher_.indices().data(), GL_STREAM_DRAW);
    for (const UiBatch& b : batches) {
        // A null texture stands for the atlas. textureFor() may create and upload one in the
        // middle of the loop, so the bind is repeated for each batch.
        glBindTexture(GL_TEXTURE_2D, b.texture ? textureFor(*b.texture) : atlas_);
        // An index of -1, or one past the end of the list, draws without clipping. Clip rectangles
        // count from the bottom left, as glScissor does, so y needs no flip.
        if (b.clip >= 0 && b.clip < static_cast<int>(list.clips.size())) {
            const UiRect& c = list.clips[b.clip];
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(c.x0), static_cast<GLint>(c.y0), static_cast<GLsizei>(c.width()),
                      static_cast<GLsizei>(c.height()));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // firstIndex counts indices while GL wants bytes: a batch that starts at the eleventh quad
        // has firstIndex 60 and offset 240.
        glDrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++current_.drawCalls;
    }
    // Six indices per quad, so this counts the quads drawn and not the ones the batcher left out.
    current_.uiQuads += static_cast<int>(batcher_.indices().size() / 6);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Publishes the counts of this frame for lastFrameStats(). It does not swap buffers; that is left
// to the present callback of RenderSystem.
void GlRenderer::endFrame() {
    if (!sceneFinished_) endScene(GlowSettings{0, 1});
    last_ = current_;
}

bool GlRenderer::readPixels(Bitmap& out) {
    if (!sceneFinished_) endScene(GlowSettings{0, 1});
    glFinish();
    out = Bitmap(width_, height_);
    // Reads the default framebuffer, which holds the composite and the interface. It has to happen
    // before the buffer swap, after which the contents are undefined.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> rows(out.rgba.size());
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL rows start at the bottom.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // Copies row by row in reverse so the top row comes first: at a height of 1080, row 0 of the
    // result is row 1079 of what GL returned.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.rgba.data() + static_cast<size_t>(y) * stride,
                    rows.data() + static_cast<size_t>(height_ - 1 - y) * stride, stride);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace zantiro

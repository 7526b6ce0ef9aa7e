// A linked GLSL program built from the shared sources for either desktop GL 3.3 core or GLES 3.0.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace zantiro {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // The preludes go between the header and each stage's source (shared functions).
    bool build(bool gles, const char* vertex, const char* fragment, std::string& error,
               const char* fragmentPrelude = "", const char* vertexPrelude = "");
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace zantiro

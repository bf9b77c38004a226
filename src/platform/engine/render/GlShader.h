#pragma once
// A linked GLSL program with its uniforms looked up by name once.
#include <string>
#include <unordered_map>

#include "platform/engine/render/Gl.h"

#include "platform/engine/base/Types.h"

namespace dune {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;
    // Compiles and links, with `defines` (lines of #define) after the version header; false
    // with `error` naming the shader and GL's log.
    bool build(const std::string& name, const char* vertex, const char* fragment, std::string& error, const std::string& defines = "");
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name);
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, const Vec2& v) { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, const Vec3& v) { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, const Vec4& v) { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const Mat4& m);
    void set(const char* name, const glm::mat3& m);
    GLuint id() const { return program_; }
    bool built() const { return program_ != 0; }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace dune

#pragma once
// A linked GLSL program with its uniforms looked up by name once.
// A program may be built in two halves: start() hands the sources to the driver and returns
// (a browser's GPU process, or a driver with parallel shader compiles, works on them meanwhile),
// finish() checks the result, waiting only for what the driver has not done yet. done() says,
// where the context can tell, whether finish() would wait.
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
    // Compiles and links without asking how it went.
    void start(const std::string& name, const char* vertex, const char* fragment, const std::string& defines = "");
    // Started and not yet finished.
    bool pending() const { return vertex_ != 0; }
    // Whether finish() would find the driver done: asked of the context where it compiles on
    // threads of its own (parallel shader compiles); elsewhere true, and finish() may wait.
    bool done() const;
    // Whether done() asks the context (else it only assumes).
    bool tellsDone() const { return askable_; }
    // Checks a started program (waiting for the driver if it is not done); false with `error`
    // as build() says it, the program gone. True at once for one that is not pending.
    bool finish(std::string& error);
    // Whether the current context compiles and links on threads of its own and says when it
    // is done (KHR_parallel_shader_compile, enabled by asking).
    static bool parallelCompile();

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
    bool built() const { return program_ != 0 && !pending(); }

private:
    void discard();
    GLuint program_ = 0;
    GLuint vertex_ = 0, fragment_ = 0;  // while pending
    std::string name_;
    bool askable_ = false;  // the context says when it is done
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace dune

/*
 * Builds a GLSL program in two halves so that the driver can work between them. start() issues
 * both compiles and the link without asking for a result, done() polls where the driver can answer
 * without waiting, and finish() reads the link status, then either drops the shader objects or
 * reports the error. build() runs both halves in a row. Uniform locations are looked up by name
 * and kept until the next start().
 */
#include "platform/engine/render/GlShader.h"

#include <cstring>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "platform/engine/render/Shaders.h"

#ifndef GL_COMPLETION_STATUS_KHR
#define GL_COMPLETION_STATUS_KHR 0x91B1
#endif

namespace dune {

namespace {
// The header of the current context's dialect: GLSL ES on an OpenGL ES (or WebGL 2) context.
const char* header() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? shaders::kHeaderEs : shaders::kHeader;
}

GLuint compile(GLenum kind, const char* src, const std::string& defines) {
    GLuint s = glCreateShader(kind);
    // The order matters: GLSL takes a #version only ahead of other code, and defines must precede
    // the source that tests them.
    const char* parts[3] = {header(), defines.c_str(), src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    return s;
}

// The compile error of a shader, or empty when it compiled.
std::string compileError(GLuint s, bool vertex, const std::string& name) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The extra byte keeps the buffer a terminated, empty string when the driver reports a log
    // length of 0.
    std::vector<char> log(static_cast<size_t>(len) + 1);
    glGetShaderInfoLog(s, len, nullptr, log.data());
    return "shader \"" + name + "\" (" + (vertex ? "vertex" : "fragment") + ") does not compile: " + log.data();
}
}  // namespace

GlShader::~GlShader() { discard(); }

void GlShader::discard() {
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
    if (program_) glDeleteProgram(program_);
    vertex_ = fragment_ = program_ = 0;
}

bool GlShader::parallelCompile() {
#ifdef __EMSCRIPTEN__
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    // WebGL accepts an extension's constants only once it is enabled, so this call switches it on
    // as well as testing for it.
    return context && emscripten_webgl_enable_extension(context, "KHR_parallel_shader_compile");
#else
    return epoxy_has_gl_extension("GL_KHR_parallel_shader_compile") || epoxy_has_gl_extension("GL_ARB_parallel_shader_compile");
#endif
}

bool GlShader::build(const std::string& name, const char* vertex, const char* fragment, std::string& error, const std::string& defines) {
    start(name, vertex, fragment, defines);
    return finish(error);
}

void GlShader::start(const std::string& name, const char* vertex, const char* fragment, const std::string& defines) {
    discard();
    // Locations belong to one linked program; kept ones could point at the wrong uniforms of the
    // next.
    uniforms_.clear();
    name_ = name;
    askable_ = parallelCompile();
    vertex_ = compile(GL_VERTEX_SHADER, vertex, defines);
    fragment_ = compile(GL_FRAGMENT_SHADER, fragment, defines);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    glLinkProgram(program_);
}

bool GlShader::done() const {
    // Without the extension there is no way to ask, so the answer is true and finish() does the
    // waiting.
    if (!pending() || !askable_) return true;
    GLint complete = 0;
    glGetProgramiv(program_, GL_COMPLETION_STATUS_KHR, &complete);
    return complete != 0;
}

bool GlShader::finish(std::string& error) {
    if (!pending()) return true;
    GLint ok = 0;
    // This query blocks until the link is over. A failed compile fails the link too, so the
    // shaders are asked only after a failure.
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A shader that does not compile is the reason the program does not link: it is named.
        error = compileError(vertex_, true, name_);
        if (error.empty()) error = compileError(fragment_, false, name_);
        if (error.empty()) {
            GLint len = 0;
            glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
            std::vector<char> log(static_cast<size_t>(len) + 1);
            glGetProgramInfoLog(program_, len, nullptr, log.data());
            error = "shader \"" + name_ + "\" does not link: " + log.data();
        }
        discard();
        return false;
    }
    // Still attached, the shaders are only marked here and go when the program does.
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    return true;
}

GLint GlShader::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    // A name the program lacks is kept as -1, which glUniform calls silently ignore.
    uniforms_.emplace(name, loc);
    return loc;
}

// glUniform writes to the program in use, so this one must be current before any set().
void GlShader::set(const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }
void GlShader::set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace dune

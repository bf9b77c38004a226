/*
 * Builds a GL program from vertex and fragment source and feeds its uniforms. build compiles both
 * stages through one helper, which puts the dialect header and the defines before the source, then
 * links them; a failure at either step leaves a message with GL's log. Each set overload goes
 * through uniform, which caches locations, and writes to whichever program is in use, so use has
 * to come first.
 */
#include "platform/engine/render/GlShader.h"

#include <cstring>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/render/Shaders.h"

namespace dune {

namespace {
// The header of the current context's dialect: GLSL ES on an OpenGL ES (or WebGL 2) context.
const char* header() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? shaders::kHeaderEs : shaders::kHeader;
}

GLuint compile(GLenum kind, const char* src, const std::string& defines, const std::string& name, std::string& error) {
    GLuint s = glCreateShader(kind);
    // GL joins the three strings in this order. The header has to lead because GLSL accepts a
    // version directive only ahead of other code.
    const char* parts[3] = {header(), defines.c_str(), src};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the log a terminated string even when GL reports a length of
        // 0.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = "shader \"" + name + "\" (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(const std::string& name, const char* vertex, const char* fragment, std::string& error, const std::string& defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, defines, name, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, defines, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(program_, len, nullptr, log.data());
        error = "shader \"" + name + "\" does not link: " + log.data();
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

GLint GlShader::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    // A name the program lacks gives -1, which is cached too; GL silently ignores writes to that
    // location.
    uniforms_.emplace(name, loc);
    return loc;
}

// glm stores matrices column by column as GL expects, hence no transpose.
void GlShader::set(const char* name, const Mat4& m) { glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }
void GlShader::set(const char* name, const glm::mat3& m) { glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace dune

#pragma once

#include <epoxy/gl.h>

#include <string>

namespace dune::bench {

// The floors' programs are compiled and linked from their two sources here. Zero when they do not
// link.
inline GLuint linkGlProgram(const std::string& vertex, const std::string& fragment) {
    auto compile = [](GLenum kind, const std::string& src) {
        GLuint s = glCreateShader(kind);
        const char* text = src.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    glDeleteProgram(p);
    return 0;
}

// A trivial program for the floors: one full-screen triangle (drawn from three vertex ids, no
// buffers) in a flat colour of its own, k of `shades`, so that no two are the same program to the
// driver. Zero when it does not link.
inline GLuint trivialGlProgram(int k, int shades) {
    const std::string vertex =
        "#version 330 core\nout vec4 vColor;\nvoid main() {\n"
        "    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n"
        "    vColor = vec4(" +
        std::to_string(k) + ".0 / " + std::to_string(shades) +
        ".0, 0.5, 0.25, 1.0);\n"
        "    gl_Position = vec4(p, 0.0, 1.0);\n}\n";
    const char* fragment = "#version 330 core\nin vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n";
    return linkGlProgram(vertex, fragment);
}

}  // namespace dune::bench

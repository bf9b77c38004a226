// The floor of the game's peak memory: a bare GL program that makes SDL's offscreen window and
// a GL context as the game does, then the textures, render buffers, buffers and programs listed
// in the file it is given (one a line, as BM_PeakMemoryBareGlSameObjects finds them in a course
// frame's context), each filled as the game fills its own (drawn into or uploaded; a program is
// a trivial one, drawn with once), draws one frame, finishes it and ends. No engine, no game:
// only what GL itself needs to hold them.
//   dunebolt-bench-bare-gl LIST
// Lines: "texture TARGET WIDTH HEIGHT LEVELS INTERNALFORMAT SAMPLES", "renderbuffer WIDTH HEIGHT
// INTERNALFORMAT SAMPLES", "buffer BYTES", "program".
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TrivialGlProgram.h"

namespace {

bool isDepth(GLenum f) {
    return f == GL_DEPTH_COMPONENT16 || f == GL_DEPTH_COMPONENT24 || f == GL_DEPTH_COMPONENT32F || f == GL_DEPTH24_STENCIL8 ||
           f == GL_DEPTH32F_STENCIL8 || f == GL_DEPTH_COMPONENT;
}
bool hasStencil(GLenum f) { return f == GL_DEPTH24_STENCIL8 || f == GL_DEPTH32F_STENCIL8; }

// Clears an image attached to a frame buffer of its own, as drawing into it would touch it;
// false when the format cannot be drawn into.
bool clearAttached(GLenum format, auto attach) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const GLenum point = !isDepth(format) ? GL_COLOR_ATTACHMENT0 : hasStencil(format) ? GL_DEPTH_STENCIL_ATTACHMENT
                                                                                      : GL_DEPTH_ATTACHMENT;
    attach(point);
    if (isDepth(format)) {
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClearDepth(1);
        glClear(isDepth(format) ? GL_DEPTH_BUFFER_BIT | (hasStencil(format) ? GL_STENCIL_BUFFER_BIT : 0) : GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dunebolt-bench-bare-gl LIST\n");
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::fprintf(stderr, "dunebolt-bench-bare-gl: cannot read %s\n", argv[1]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "dunebolt-bench-bare-gl: no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "dunebolt-bench-bare-gl: no GL context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_MakeCurrent(window, gl);

    std::string line;
    std::vector<unsigned char> zeros;
    int textures = 0, renderbuffers = 0, buffers = 0, programs = 0;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "texture") {
            GLenum target = 0, format = 0;
            int w = 0, h = 0, levels = 1, samples = 0;
            in >> target >> w >> h >> levels >> format >> samples;
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(target, t);
            if (target == GL_TEXTURE_2D_MULTISAMPLE) {
                glTexImage2DMultisample(target, samples, format, w, h, GL_TRUE);
            } else {
                glTexStorage2D(target, levels, format, w, h);
            }
            ++textures;
            bool drawn = true;
            for (int level = 0; level < levels && drawn; ++level)
                drawn = clearAttached(format, [&](GLenum point) { glFramebufferTexture2D(GL_FRAMEBUFFER, point, target, t, level); });
            if (!drawn && target == GL_TEXTURE_2D) {  // not drawable: uploaded, as the game uploads such images
                for (int level = 0, lw = w, lh = h; level < levels; ++level, lw = std::max(1, lw / 2), lh = std::max(1, lh / 2)) {
                    zeros.assign(static_cast<size_t>(lw) * lh * 4, 0);
                    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                    glTexSubImage2D(target, level, 0, 0, lw, lh, format == GL_R8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
                }
            }
        } else if (kind == "renderbuffer") {
            GLenum format = 0;
            int w = 0, h = 0, samples = 0;
            in >> w >> h >> format >> samples;
            GLuint r = 0;
            glGenRenderbuffers(1, &r);
            glBindRenderbuffer(GL_RENDERBUFFER, r);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
            clearAttached(format, [&](GLenum point) { glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, r); });
            ++renderbuffers;
        } else if (kind == "program") {
            ++programs;
        } else if (kind == "buffer") {
            long bytes = 0;
            in >> bytes;
            GLuint b = 0;
            glGenBuffers(1, &b);
            glBindBuffer(GL_ARRAY_BUFFER, b);
            zeros.assign(static_cast<size_t>(bytes), 1);
            glBufferData(GL_ARRAY_BUFFER, bytes, zeros.data(), GL_STATIC_DRAW);
            ++buffers;
        }
    }
    zeros.clear();
    zeros.shrink_to_fit();
    // One frame: cleared, a draw with each program, and swapped, as the game's last.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 1280, 720);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    for (int k = 0; k < programs; ++k) {
        const GLuint p = dune::bench::trivialGlProgram(k, 64);
        if (!p) {
            std::fprintf(stderr, "dunebolt-bench-bare-gl: a trivial program does not link\n");
            return 1;
        }
        glUseProgram(p);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    SDL_GL_SwapWindow(window);
    glFinish();
    std::printf("textures %d renderbuffers %d buffers %d programs %d\n", textures, renderbuffers, buffers, programs);
    std::fflush(stdout);
    std::_Exit(0);  // as the game leaves a desktop run
}

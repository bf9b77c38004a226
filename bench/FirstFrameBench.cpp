// What an offscreen start of the garage costs in the game's process beyond the graphics stack:
// a whole session (saves, systems, the offscreen surface and its GL context, the renderer) with
// the garage loaded and its first frame drawn and finished, against its floor: the offscreen
// surface and its context with as many trivial programs as that frame builds, one draw with
// each, the frame swapped and finished. Each iteration opens and closes its own
// context, so the software rasteriser compiles the frame's shader variants anew, as at a start;
// what a process does only once (loading the driver, the compiler's tables, the shader disk
// cache) is warm after the first iteration. Real time: the rasteriser's threads work too.
// On the software rasteriser the programs themselves come from the shader disk cache; what each
// draw builds anew is the triangle set-up of its fragment interface (about 3 ms each):
// BM_OffscreenContextWithProgramsOwnInputs shows what that costs beside the floor.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <cstdlib>

#include <SDL.h>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/StaticState.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"
#include "support/TrivialGlProgram.h"

namespace {

namespace fs = std::filesystem;

fs::path benchProfile() { return fs::temp_directory_path() / ("dunebolt-bench-first-frame-" + std::to_string(::getpid())); }

// The programs the garage's first frame builds: three mesh variants (the program the materials
// without a pattern share, with the still shadows and with the moving ones too, and the
// checker floor's), the shadow depth, the sky, the particles and the interface
// (BM_OffscreenGarageFirstFrame counts them as "programs").
constexpr int kFirstFramePrograms = 7;

// The programs of a context, counted by their names: GL hands out shader and program names
// from small numbers up.
int livePrograms() {
    int n = 0;
    for (GLuint name = 1; name < 4096; ++name) n += glIsProgram(name) ? 1 : 0;
    return n;
}

// A trivial program whose fragment shader reads inputs of its own, `inputs` of them (vec4s),
// each in full: the software rasteriser builds a triangle set-up for every fragment interface
// it draws with. Zero when it does not link.
GLuint ownInputsProgram(int inputs) {
    std::string vertex = "#version 330 core\n", fragment = "#version 330 core\nout vec4 fragColor;\n", sum = "vec4(0.0)";
    for (int i = 0; i < inputs; ++i) {
        const std::string v = "v" + std::to_string(i);
        vertex += "out vec4 " + v + ";\n";
        fragment += "in vec4 " + v + ";\n";
        sum += " + " + v;
    }
    vertex += "void main() {\n    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);\n";
    for (int i = 0; i < inputs; ++i) vertex += "    v" + std::to_string(i) + " = vec4(p, 0.5, 1.0) / " + std::to_string(inputs + i) + ".0;\n";
    vertex += "    gl_Position = vec4(p, 0.0, 1.0);\n}\n";
    fragment += "void main() { fragColor = " + sum + "; }\n";
    return dune::bench::linkGlProgram(vertex, fragment);
}

// SDL's offscreen window and a GL context made as the presentation makes them, as many
// programs as the garage's first frame builds (`program(k)` the k-th), one draw with each, and
// the frame swapped and finished as the game's is; then all of it closed.
template <class MakeProgram>
void contextWithPrograms(benchmark::State& state, MakeProgram program) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (auto _ : state) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            state.SkipWithError((std::string("no display: ") + SDL_GetError()).c_str());
            return;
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
            state.SkipWithError((std::string("no GL context: ") + SDL_GetError()).c_str());
            if (window) SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return;
        }
        SDL_GL_MakeCurrent(window, gl);
        SDL_GL_SetSwapInterval(0);
        glViewport(0, 0, 1280, 720);
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GLuint vao = 0;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        std::string error;
        for (int k = 0; k < kFirstFramePrograms; ++k) {
            const GLuint p = program(k);
            if (!p) error = "a trivial program does not link";
            glUseProgram(p);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        if (!error.empty()) state.SkipWithError(error.c_str());
        SDL_GL_SwapWindow(window);
        glFinish();
        state.counters["programs"] = livePrograms();
        SDL_GL_DeleteContext(gl);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// The floor of an offscreen start's first frame: the programs trivial and alike but for their
// colour (one fragment interface, so the rasteriser builds one triangle set-up for all).
void BM_OffscreenContextWithPrograms(benchmark::State& state) {
    contextWithPrograms(state, [](int k) { return dune::bench::trivialGlProgram(k, 16); });
}
BENCHMARK(BM_OffscreenContextWithPrograms)->Unit(benchmark::kMillisecond)->UseRealTime();

// Not a floor: what a triangle set-up a program costs. The same as the floor, each program's
// fragment shader reading inputs of its own (k + 1 of them), as the frame's passes do (the shadow
// depth reads none, the sky a ray, the interface a texture place and a colour, each mesh program
// what its material and shadows need).
void BM_OffscreenContextWithProgramsOwnInputs(benchmark::State& state) {
    contextWithPrograms(state, [](int k) { return ownInputsProgram(k + 1); });
}
BENCHMARK(BM_OffscreenContextWithProgramsOwnInputs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OffscreenGarageFirstFrame(benchmark::State& state) {
    dune::Log::setEchoToStderr(false);
    dune::AppOptions options;
    options.offscreen = true;
    options.scene = "SelectCarScene";
    options.profileDir = benchProfile().string();
    for (auto _ : state) {
        dune::StaticState::resetAll();
        std::string error;
        auto session = dune::GameSession::create(options, error);
        if (!session || !session->engine().loadSceneNow(session->firstScene())) {
            state.SkipWithError(("the garage did not open: " + error).c_str());
            return;
        }
        session->frame(1.0f / 60);
        glFinish();
        const int programs = livePrograms();
        state.counters["programs"] = programs;
        session.reset();
        if (programs != kFirstFramePrograms) {
            state.SkipWithError(("the garage's first frame built " + std::to_string(programs) + " programs and its floor builds " +
                                 std::to_string(kFirstFramePrograms) + ": kFirstFramePrograms is to follow the frame")
                                    .c_str());
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(benchProfile(), ec);
}
BENCHMARK(BM_OffscreenGarageFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Peak memory of an offscreen course run against its floor, each a process of its own: the
// game drawing level 1 with car 1 offscreen under the autopilot for 300 frames (its exit code
// says whether the car finished, which it does not in so few),
// against a bare GL program (dunebolt-bench-bare-gl, no engine and no game) that makes the same
// offscreen window and context and the same textures, render buffers and buffers, filled, and
// as many programs, each trivial and drawn with once (drawing the course takes programs, and
// building them takes the driver's compiler), and draws a frame. The objects are found in a course frame's own context in this process (every
// GL name that is one, with its size and format), so the floor follows whatever the renderer
// holds. The figure is each process's peak resident memory (counter "peak_MB").
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/runtime/Engine.h"
#include "state/CrossSceneState.h"
#include "support/ChildProcess.h"
#include "support/OffscreenCourse.h"

namespace {

namespace fs = std::filesystem;
using benchwork::binaryDir;

// The high-water mark of a running process's resident memory (VmHWM), in kB; 0 once it has ended.
long residentHighWater(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Runs a program to its end with its output dropped; its peak resident memory in MB, or -1 when
// it does not start or ends with a code above `worstCode` or by a signal. The peak is the
// process's own, read from its memory's high-water mark while it runs (every millisecond):
// the peak wait4 reports counts the memory of the process it was started from as well.
double peakMegabytes(const std::vector<std::string>& args, std::string& error, int worstCode = 0) {
    const pid_t pid = benchwork::startQuiet(args, {}, error);
    if (pid < 0) return -1;
    long peak = 0;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        peak = std::max(peak, residentHighWater(pid));
        usleep(1000);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > worstCode) {
        error = args[0] + " did not end well";
        return -1;
    }
    return static_cast<double>(peak) / 1024.0;
}

void BM_PeakMemoryOffscreenCourseRun(benchmark::State& state) {
    const std::string game = (binaryDir() / "dunebolt").string();
    double peak = 0;
    std::string error;
    for (auto _ : state) {
        peak = peakMegabytes({game, "--offscreen", "--autopilot", "--car", "1", "--level", "1", "--frames", "300"}, error, 1);
        if (peak < 0) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PeakMemoryOffscreenCourseRun)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Every texture, render buffer, buffer and program of the current context, as dunebolt-bench-bare-gl
// reads them.
std::vector<std::string> glObjects() {
    std::vector<std::string> lines;
    auto param = [](GLenum target, int level, GLenum what) {
        GLint v = 0;
        glGetTexLevelParameteriv(target, level, what, &v);
        return v;
    };
    for (GLuint name = 1; name < 65536; ++name) {
        if (glIsTexture(name)) {
            for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_2D_MULTISAMPLE}) {
                while (glGetError() != GL_NO_ERROR) {
                }
                glBindTexture(target, name);
                if (glGetError() != GL_NO_ERROR) continue;
                const int w = param(target, 0, GL_TEXTURE_WIDTH), h = param(target, 0, GL_TEXTURE_HEIGHT);
                if (w == 0 || h == 0) break;
                int levels = 1;
                while (target == GL_TEXTURE_2D && levels < 16 && param(target, levels, GL_TEXTURE_WIDTH) > 0) ++levels;
                lines.push_back("texture " + std::to_string(target) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                                std::to_string(levels) + " " + std::to_string(param(target, 0, GL_TEXTURE_INTERNAL_FORMAT)) + " " +
                                std::to_string(target == GL_TEXTURE_2D_MULTISAMPLE ? param(target, 0, GL_TEXTURE_SAMPLES) : 0));
                break;
            }
        }
        if (glIsRenderbuffer(name)) {
            glBindRenderbuffer(GL_RENDERBUFFER, name);
            GLint w = 0, h = 0, format = 0, samples = 0;
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
            if (w > 0 && h > 0)
                lines.push_back("renderbuffer " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(format) + " " +
                                std::to_string(samples));
        }
        if (glIsProgram(name)) lines.push_back("program");
        if (glIsBuffer(name)) {
            glBindBuffer(GL_COPY_READ_BUFFER, name);
            GLint bytes = 0;
            glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
            if (bytes > 0) lines.push_back("buffer " + std::to_string(bytes));
        }
    }
    return lines;
}

void BM_PeakMemoryBareGlSameObjects(benchmark::State& state) {
    std::vector<std::string> objects;
    {
        dune::Engine engine;
        std::unique_ptr<dune::Presentation> presentation;
        std::string error;
        if (!benchwork::openCourse(engine, 1, 1, presentation, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        objects = glObjects();
        dune::resetCrossSceneState();
    }
    const fs::path list = fs::temp_directory_path() / ("dunebolt-bench-gl-objects-" + std::to_string(::getpid()));
    {
        std::ofstream out(list);
        for (const std::string& l : objects) out << l << "\n";
    }
    double peak = 0;
    std::string error;
    for (auto _ : state) {
        peak = peakMegabytes({(binaryDir() / "dunebolt-bench-bare-gl").string(), list.string()}, error);
        if (peak < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ec;
    fs::remove(list, ec);
    state.counters["peak_MB"] = peak;
    state.counters["gl_objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_PeakMemoryBareGlSameObjects)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

// What an offscreen start of the garage costs in the game's process beyond the graphics stack:
// a whole session (saves, systems, the offscreen surface and its GL context, the renderer) with
// the garage loaded and its first frame drawn and finished, against the offscreen surface and
// its context alone with one cleared and finished frame. Each iteration opens and closes its own
// context, so the software rasteriser compiles the frame's shader variants anew, as at a start;
// what a process does only once (loading the driver, the compiler's tables, the shader disk
// cache) is warm after the first iteration. Real time: the rasteriser's threads work too.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/StaticState.h"
#include "platform/engine/render/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"

namespace {

namespace fs = std::filesystem;

fs::path benchProfile() { return fs::temp_directory_path() / ("dunebolt-bench-first-frame-" + std::to_string(::getpid())); }

void BM_OffscreenContextClearedFrame(benchmark::State& state) {
    dune::Log::setEchoToStderr(false);
    for (auto _ : state) {
        dune::Engine engine;
        dune::PresentationOptions options;
        options.offscreen = true;
        options.audio = false;
        std::string error;
        auto presentation = dune::Presentation::create(engine, options, error);
        if (!presentation) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return;
        }
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
        presentation.reset();
    }
}
BENCHMARK(BM_OffscreenContextClearedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
        session.reset();
    }
    std::error_code ec;
    fs::remove_all(benchProfile(), ec);
}
BENCHMARK(BM_OffscreenGarageFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The cost of a drawn frame at the game's default size, 1280 x 720: a course as a player sees it
// once the run is under way (the course scene of the chosen car with its level active, the chase
// camera behind the car, the heads-up interface), against the floor of a frame at the same size
// that only clears its frame target, resolves it and finishes. Both time the render system's
// frame and a glFinish, in real time: on a software rasteriser the GPU's work is the CPU's, on
// other threads. The game's logic and physics run between the timed frames, untimed. Draw calls
// per frame are reported as a counter. The honest floor of a course frame is its own triangles
// unshaded (BM_RenderFrameUnshaded); the cleared frame is what any frame at this size costs.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/render/GroundNoise.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"
#include "state/CrossSceneState.h"
#include "support/OffscreenCourse.h"
#include "support/UnshadedFrame.h"

using namespace dune;

namespace {

void timeFrames(benchmark::State& state, Engine& engine, Presentation& presentation) {
    auto* renderer = engine.system<SceneRenderer>();
    glFinish();
    for (auto _ : state) {
        // The game and its physics move on between the timed frames, as between a player's, so
        // that what moves (the car, the windmills) is drawn as moving: held still, it would join
        // the still batches after a few frames and the frame would be one no driving player sees.
        state.PauseTiming();
        engine.frame(1.0f / 60);
        glFinish();
        state.ResumeTiming();
        renderer->render(engine);
        glFinish();
    }
    state.counters["draw_calls"] = presentation.drawCallsLastFrame();
}

void BM_RenderFrameCourse(benchmark::State& state) {
    Engine engine;
    std::unique_ptr<Presentation> presentation;
    if (benchwork::openCourse(state, engine, presentation)) timeFrames(state, engine, *presentation);
    resetCrossSceneState();
}
BENCHMARK(BM_RenderFrameCourse)->Args({1, 1})->Args({4, 9})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The course frame's floor: the same camera, the same triangles and the interface's same quads
// at the renderer's size and multisampling, in plain vertex colour (support/UnshadedFrame.h), with the
// same untimed game frames between the timed ones.
void BM_RenderFrameUnshaded(benchmark::State& state) {
    Engine engine;
    std::unique_ptr<Presentation> presentation;
    if (!benchwork::openCourse(state, engine, presentation)) return;
    std::string error;
    auto floor = benchwork::UnshadedFrame::capture(engine, 1280, 720, engine.system<SceneRenderer>()->samples(), error);
    if (!floor) {
        state.SkipWithError(error.c_str());
        return;
    }
    int calls = 0;
    glFinish();
    for (auto _ : state) {
        state.PauseTiming();
        engine.frame(1.0f / 60);
        glFinish();
        state.ResumeTiming();
        calls = floor->draw();
        glFinish();
    }
    state.counters["draw_calls"] = calls;
    state.counters["triangles"] = static_cast<double>(floor->triangles());
    state.counters["quads"] = static_cast<double>(floor->quads());
    resetCrossSceneState();
}
BENCHMARK(BM_RenderFrameUnshaded)->Args({1, 1})->Args({4, 9})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The floor: the same presentation with an empty scene, so the frame is the clear of the frame
// target, its resolve and the finish.
void BM_RenderFrameClear(benchmark::State& state) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Empty", [](Engine&) {});
    engine.setSceneSource(scenes);
    auto presentation = benchwork::openOffscreen(engine, state);
    if (!presentation) return;
    engine.loadSceneNow("Empty");
    engine.frame(1.0f / 60);
    timeFrames(state, engine, *presentation);
}
BENCHMARK(BM_RenderFrameClear)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The ground's mottling, baked once when the renderer starts (a share of every rendered start).
void BM_GroundNoiseBake(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GroundNoise::bake());
}
BENCHMARK(BM_GroundNoiseBake)->Unit(benchmark::kMillisecond);

}  // namespace

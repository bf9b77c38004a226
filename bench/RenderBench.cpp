// The cost of a drawn frame at the game's default size, 1280 x 720: a course as a player sees it
// once the run is under way (the course scene of the chosen car with its level active, the chase
// camera behind the car, the heads-up interface), against the floor of a frame at the same size
// that only clears its frame target, resolves it and finishes. Both time the render system's
// frame and a glFinish, in real time: on a software rasteriser the GPU's work is the CPU's, on
// other threads. The game's logic and physics run between the timed frames, untimed. Draw calls
// per frame are reported as a counter.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <string>

#include "app/DataFolder.h"
#include "app/Registration.h"
#include "course/CarChange.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/SceneBuilders.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/engine/render/GroundNoise.h"
#include "platform/engine/render/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"
#include "state/CrossSceneState.h"

using namespace dune;

namespace {

std::unique_ptr<Presentation> openOffscreen(Engine& engine, benchmark::State& state) {
    PresentationOptions options;
    options.offscreen = true;
    options.audio = false;
    options.width = 1280;
    options.height = 720;
    std::string error;
    auto presentation = Presentation::create(engine, options, error);
    if (!presentation) state.SkipWithError(("no GL context: " + error).c_str());
    return presentation;
}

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

// Car N's course with level L (the benchmark's two arguments), Play pressed, and two seconds of
// the run with the car held at the line, so that the chase camera has settled behind it.
void BM_RenderFrameCourse(benchmark::State& state) {
    registerAllComponents();
    Log::setEchoToStderr(false);
    resetCrossSceneState();
    const int car = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    Engine engine;
    engine.setPrefs(PreferenceStore::inMemory());
    std::string error;
    const std::filesystem::path data = findDataFolder({}, error);
    if (data.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.setSceneSource(std::make_shared<SceneFiles>(data));
    auto presentation = openOffscreen(engine, state);
    if (!presentation) return;
    SelectCarState::carPlay(car) = true;
    SelectLevelState::levelPlay(level) = true;
    const std::string scene = "Car" + std::to_string(car) + "_Level";
    if (!engine.loadSceneNow(scene)) {
        state.SkipWithError(("cannot open " + scene).c_str());
        return;
    }
    engine.frame(1.0f / 60);
    auto* staging = engine.findComponent<CarChange>(true);
    if (!staging) {
        state.SkipWithError((scene + " has no staging").c_str());
        return;
    }
    staging->GAME_PLAY();
    for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);
    timeFrames(state, engine, *presentation);
    state.SetLabel(scene + ", level " + std::to_string(level));
    resetCrossSceneState();
}
BENCHMARK(BM_RenderFrameCourse)->Args({1, 1})->Args({4, 9})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The floor: the same presentation with an empty scene, so the frame is the clear of the frame
// target, its resolve and the finish.
void BM_RenderFrameClear(benchmark::State& state) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Empty", [](Engine&) {});
    engine.setSceneSource(scenes);
    auto presentation = openOffscreen(engine, state);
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

// Opening a course scene: reading the shared world, interface, the twenty levels and the car from
// the scene files, building every object and starting the scene (bodies into the physics world).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/DataFolder.h"
#include "app/Registration.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/CrossSceneState.h"

namespace {

void BM_LoadCourseScene(benchmark::State& state) {
    dune::registerAllComponents();
    dune::Log::setEchoToStderr(false);
    const int car = static_cast<int>(state.range(0));
    const std::string scene = "Car" + std::to_string(car) + "_Level";
    dune::Engine engine;
    engine.setPrefs(dune::PreferenceStore::inMemory());
    std::string error;
    std::filesystem::path data = dune::findDataFolder({}, error);
    if (data.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.setSceneSource(std::make_shared<dune::SceneFiles>(data));
    dune::SelectCarState::carPlay(car) = true;
    dune::SelectLevelState::levelPlay(12) = true;
    for (auto _ : state)
        if (!engine.loadSceneNow(scene)) state.SkipWithError(("cannot open " + scene).c_str());
    state.SetLabel(scene);
}
BENCHMARK(BM_LoadCourseScene)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

// Opening a course scene as the game opens it: reading the shared world, the interface, the twenty
// level roots and the car from the scene files, building every object, starting the scene and
// with it the chosen level (level 1: its file read and built when its root is activated, its
// bodies into the physics world), against its floor: reading and parsing the same files, each
// once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataFolder.h"
#include "app/Registration.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "state/CrossSceneState.h"
#include "support/FileText.h"

namespace {

namespace fs = std::filesystem;

// The game's data folder, as the game finds it; empty (the benchmark skipped) when there is none.
fs::path dataFolder(benchmark::State& state) {
    std::string error;
    fs::path data = dune::findDataFolder({}, error);
    if (data.empty()) state.SkipWithError(error.c_str());
    return data;
}

// The level the course scene is opened with.
constexpr int kLevel = 1;

// An engine set to open car `car`'s course as a run opens it, with the level chosen.
std::shared_ptr<dune::SceneFiles> setUpCourse(dune::Engine& engine, const fs::path& data, int car) {
    dune::registerAllComponents();
    dune::Log::setEchoToStderr(false);
    engine.setPrefs(dune::PreferenceStore::inMemory());
    auto files = std::make_shared<dune::SceneFiles>(data);
    engine.setSceneSource(files);
    for (int n = 1; n <= 5; ++n) dune::SelectCarState::carPlay(n) = n == car;
    for (int n = 1; n <= 20; ++n) dune::SelectLevelState::levelPlay(n) = n == kLevel;
    return files;
}

void BM_LoadCourseScene(benchmark::State& state) {
    const int car = static_cast<int>(state.range(0));
    const std::string scene = "Car" + std::to_string(car) + "_Level";
    const fs::path data = dataFolder(state);
    if (data.empty()) return;
    dune::Engine engine;
    setUpCourse(engine, data, car);
    for (auto _ : state)
        if (!engine.loadSceneNow(scene)) state.SkipWithError(("cannot open " + scene).c_str());
    state.SetLabel(scene + ", level " + std::to_string(kLevel));
}
BENCHMARK(BM_LoadCourseScene)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

using benchwork::fileText;
nlohmann::json readJson(const fs::path& file) { return nlohmann::json::parse(fileText(file)); }

// The files the course load reads, as its loader records them: the scene's own and every file
// it includes, of the levels only the one it shows.
std::vector<fs::path> sceneFiles(const fs::path& root, int car) {
    dune::Engine engine;
    auto files = setUpCourse(engine, root, car);
    std::vector<fs::path> read;
    if (!engine.loadSceneNow("Car" + std::to_string(car) + "_Level")) return read;
    for (const std::string& f : files->filesRead()) read.push_back(root / f);
    return read;
}

// The files a course scene reads, each parsed whole into a tree, by nlohmann's parser or by the
// game's own reader (the one the loader uses).
template <bool OwnReader>
void parseCourseFiles(benchmark::State& state) {
    const int car = static_cast<int>(state.range(0));
    const std::string scene = "Car" + std::to_string(car) + "_Level";
    const fs::path data = dataFolder(state);
    if (data.empty()) return;
    const auto files = sceneFiles(data, car);
    if (files.empty()) state.SkipWithError(("cannot open " + scene).c_str());
    for (auto _ : state)
        for (auto& f : files) {
            auto j = OwnReader ? dune::parseJsonText(fileText(f)) : readJson(f);
            benchmark::DoNotOptimize(j);
        }
    state.SetLabel(scene + ", " + std::to_string(files.size()) + " files");
}
void BM_ParseCourseFiles(benchmark::State& state) { parseCourseFiles<false>(state); }
void BM_ParseCourseFilesOwnReader(benchmark::State& state) { parseCourseFiles<true>(state); }
BENCHMARK(BM_ParseCourseFiles)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCourseFilesOwnReader)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

}  // namespace

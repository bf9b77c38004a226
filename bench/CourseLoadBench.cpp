// Opening a course scene as the game opens it: reading the shared world, the interface, the twenty
// level roots and the car from the scene files, building every object, starting the scene and
// with it the chosen level (level 1: its file read and built when its root is activated, its
// bodies into the physics world), against its floor: reading and parsing the same files, each
// once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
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

void BM_LoadCourseScene(benchmark::State& state) {
    dune::registerAllComponents();
    dune::Log::setEchoToStderr(false);
    const int car = static_cast<int>(state.range(0));
    const std::string scene = "Car" + std::to_string(car) + "_Level";
    dune::Engine engine;
    engine.setPrefs(dune::PreferenceStore::inMemory());
    const fs::path data = dataFolder(state);
    if (data.empty()) return;
    engine.setSceneSource(std::make_shared<dune::SceneFiles>(data));
    dune::SelectCarState::carPlay(car) = true;
    for (int n = 1; n <= 20; ++n) dune::SelectLevelState::levelPlay(n) = n == kLevel;
    for (auto _ : state)
        if (!engine.loadSceneNow(scene)) state.SkipWithError(("cannot open " + scene).c_str());
    state.SetLabel(scene + ", level " + std::to_string(kLevel));
}
BENCHMARK(BM_LoadCourseScene)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

using benchwork::fileText;
nlohmann::json readJson(const fs::path& file) { return nlohmann::json::parse(fileText(file)); }

// The files a scene reads: its own and every file it includes, at the top or in an object; of the
// includes left for their object's first activation, only the chosen level's, whose root the
// course activates.
void collectIncludes(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        if (auto it = j.find("include"); it != j.end()) {
            const bool waits = j.value("buildWhenActive", false) && j.value("name", "") != "_Level" + std::to_string(kLevel);
            if (it->is_string() && !waits) out.push_back(*it);
            if (it->is_array())
                for (auto& f : *it) out.push_back(f);
        }
        for (const char* list : {"templates", "objects", "children"})
            if (auto it = j.find(list); it != j.end() && it->is_array())
                for (auto& o : *it) collectIncludes(o, out);
    }
}

std::vector<fs::path> sceneFiles(const fs::path& root, const std::string& scene) {
    std::vector<fs::path> files{root / "scenes" / (scene + ".json")};
    std::set<fs::path> seen{files[0]};
    for (size_t i = 0; i < files.size(); ++i) {
        std::vector<std::string> names;
        collectIncludes(readJson(files[i]), names);
        for (auto& n : names)
            if (seen.insert(root / n).second) files.push_back(root / n);
    }
    return files;
}

// The files a course scene reads, each parsed whole into a tree, by nlohmann's parser or by the
// game's own reader (the one the loader uses).
template <bool OwnReader>
void parseCourseFiles(benchmark::State& state) {
    const std::string scene = "Car" + std::to_string(state.range(0)) + "_Level";
    const fs::path data = dataFolder(state);
    if (data.empty()) return;
    const auto files = sceneFiles(data, scene);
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

// Loading scene files against reading and parsing their JSON, at two sizes: a loader that looks
// references up by walking the objects grows with the square of the scene, one that indexes
// names while it loads grows with the scene.
//
// The scene: objects in a row, every ninth with a child part, every one with a spinner; every
// object links to the one before it by name, to a part by path and to one of the templates; each
// template carries a part of its own that its component links to from inside.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/data/JsonText.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "support/FileText.h"

using namespace dune;

namespace {

struct LoadSpinner : Component {
    float angle = 0;
    float speed = 1;
    template <class B>
    static void describe(B& b) {
        b.field("angle", &LoadSpinner::angle).field("speed", &LoadSpinner::speed);
    }
};

struct LoadLink : Component {
    ObjectRef previous;
    ObjectRef part;
    TemplateRef prefab;
    template <class B>
    static void describe(B& b) {
        b.field("previous", &LoadLink::previous).field("part", &LoadLink::part).field("prefab", &LoadLink::prefab);
    }
};

nlohmann::ordered_json benchScene(int objects) {
    using nlohmann::json;
    const int templates = objects / 100;
    json tmpl = json::array();
    for (int t = 0; t < templates; ++t)
        tmpl.push_back({{"name", "Prefab" + std::to_string(t)},
                        {"children", {{{"name", "Core"}, {"position", {0, 0.5, 0}}}}},
                        {"components", {{{"type", "LoadSpinner"}, {"speed", 2}}, {{"type", "LoadLink"}, {"part", "Core"}}}}});
    json objs = json::array();
    const int roots = objects * 9 / 10;
    for (int i = 0; i < roots; ++i) {
        json link = {{"type", "LoadLink"}, {"prefab", "Prefab" + std::to_string(i % templates)}};
        if (i > 0) link["previous"] = "Object" + std::to_string(i - 1);
        link["part"] = "Object" + std::to_string((i / 9) * 9) + "/Part";
        json o = {{"name", "Object" + std::to_string(i)},
                  {"position", {i * 0.5, 1.0, -i * 0.25}},
                  {"rotation", {0, i % 360, 0}},
                  {"components", {{{"type", "LoadSpinner"}, {"speed", 1.5}}, link}}};
        if (i % 9 == 0)
            o["children"] = {{{"name", "Part"}, {"position", {0, 1, 0}}, {"components", {{{"type", "LoadSpinner"}, {"angle", 0.5}}}}}};
        objs.push_back(o);
    }
    // Templates ahead of objects, as the level files write them.
    nlohmann::ordered_json scene;
    scene["templates"] = tmpl;
    scene["objects"] = objs;
    return scene;
}

// One folder for the run, with a scene file per size; removed when the process ends.
const std::filesystem::path& benchFolder() {
    static std::filesystem::path dir = [] {
        registerComponent<LoadSpinner>("LoadSpinner");
        registerComponent<LoadLink>("LoadLink");
        Log::setEchoToStderr(false);
        auto d = std::filesystem::temp_directory_path() / ("dunebolt-loadbench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "scenes");
        return d;
    }();
    static struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

std::string sceneOf(int objects) {
    static std::map<int, std::string> written;
    auto it = written.find(objects);
    if (it != written.end()) return it->second;
    std::string name = "Bench" + std::to_string(objects);
    std::ofstream(benchFolder() / "scenes" / (name + ".json")) << benchScene(objects).dump(1);
    return written[objects] = name;
}

void sceneLoad(benchmark::State& state, int objects) {
    const std::string name = sceneOf(objects);
    Engine engine;
    engine.setPrefs(PreferenceStore::inMemory());
    engine.setSceneSource(std::make_shared<SceneFiles>(benchFolder()));
    for (auto _ : state)
        if (!engine.loadSceneNow(name)) state.SkipWithError("the bench scene did not load");
    state.SetItemsProcessed(state.iterations() * objects);
}

using benchwork::fileText;

// The same file, read and parsed into nlohmann's tree: the floor of any loader built on it.
void jsonParse(benchmark::State& state, int objects) {
    auto file = benchFolder() / "scenes" / (sceneOf(objects) + ".json");
    for (auto _ : state) {
        auto j = nlohmann::json::parse(fileText(file));
        benchmark::DoNotOptimize(j);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

// The same file through the game's own reader (the quick reader, nlohmann's where it gives up)
// into a whole tree: the loader reads with it, so this is the floor the loader itself stands on.
void jsonParseOwnReader(benchmark::State& state, int objects) {
    auto file = benchFolder() / "scenes" / (sceneOf(objects) + ".json");
    for (auto _ : state) {
        auto j = parseJsonText(fileText(file));
        benchmark::DoNotOptimize(j);
    }
    state.SetItemsProcessed(state.iterations() * objects);
}

void BM_SceneLoad2000(benchmark::State& state) { sceneLoad(state, 2000); }
void BM_SceneLoad16000(benchmark::State& state) { sceneLoad(state, 16000); }
void BM_JsonParse2000(benchmark::State& state) { jsonParse(state, 2000); }
void BM_JsonParse16000(benchmark::State& state) { jsonParse(state, 16000); }
void BM_JsonParseOwnReader2000(benchmark::State& state) { jsonParseOwnReader(state, 2000); }
void BM_JsonParseOwnReader16000(benchmark::State& state) { jsonParseOwnReader(state, 16000); }
BENCHMARK(BM_SceneLoad2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneLoad16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseOwnReader2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParseOwnReader16000)->Unit(benchmark::kMillisecond);

}  // namespace

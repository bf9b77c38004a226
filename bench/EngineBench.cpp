// Engine overheads against their floors: a frame over 2,000 updating components against 2,000
// plain virtual calls, and loading a 2,000-object scene file against parsing its JSON.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneBuilders.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/data/SceneLoader.h"
#include "platform/engine/prefs/PreferenceStore.h"

using namespace dune;

namespace {
constexpr int kObjects = 2000;

// What a typical gameplay component does per frame: a little arithmetic on its own state.
struct Spinner : Component {
    float angle = 0;
    float speed = 1;
    void update() override { angle += speed * 0.016f; }
    template <class B>
    static void describe(B& b) {
        b.field("angle", &Spinner::angle).field("speed", &Spinner::speed);
    }
};

// The floor: the same work through a plain virtual call, objects allocated one by one.
struct Plain {
    virtual ~Plain() = default;
    virtual void update() = 0;
};
struct PlainSpinner : Plain {
    float angle = 0;
    float speed = 1;
    void update() override { angle += speed * 0.016f; }
};

void BM_EngineFrame2000(benchmark::State& state) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Bench", [](Engine& e) {
        for (int i = 0; i < kObjects; ++i) e.createObject("Object" + std::to_string(i))->addComponent<Spinner>();
    });
    engine.setSceneSource(scenes);
    engine.loadSceneNow("Bench");
    engine.frame(1.0f / 60);  // first frame: components that do not use a hook drop out of it
    for (auto _ : state) engine.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame2000);

void BM_VirtualCalls2000(benchmark::State& state) {
    std::vector<std::unique_ptr<Plain>> objects;
    for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VirtualCalls2000);

// A scene file of 2,000 objects (a tenth of them nested under the others) with a component each.
const std::filesystem::path& sceneFolder() {
    static std::filesystem::path dir = [] {
        registerComponent<Spinner>("BenchSpinner");
        std::filesystem::path d = std::filesystem::temp_directory_path() / ("dunebolt-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "scenes");
        nlohmann::json objects = nlohmann::json::array();
        for (int i = 0; i < kObjects * 9 / 10; ++i) {
            nlohmann::json o = {{"name", "Object" + std::to_string(i)},
                                {"position", {i * 0.5, 1.0, -i * 0.25}},
                                {"rotation", {0, i % 360, 0}},
                                {"components", {{{"type", "BenchSpinner"}, {"speed", 1.5}}}}};
            if (i % 9 == 0)
                o["children"] = {{{"name", "Part"}, {"position", {0, 1, 0}}, {"components", {{{"type", "BenchSpinner"}, {"angle", 0.5}}}}}};
            objects.push_back(o);
        }
        std::ofstream(d / "scenes" / "Bench.json") << nlohmann::json{{"objects", objects}}.dump(1);
        return d;
    }();
    // The folder goes when the benchmark process ends.
    static struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

void BM_SceneLoad2000(benchmark::State& state) {
    const auto& dir = sceneFolder();
    Engine engine;
    engine.setPrefs(PreferenceStore::inMemory());
    engine.setSceneSource(std::make_shared<SceneFiles>(dir));
    for (auto _ : state)
        if (!engine.loadSceneNow("Bench")) state.SkipWithError("the bench scene did not load");
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SceneLoad2000)->Unit(benchmark::kMillisecond);

void BM_JsonParse2000(benchmark::State& state) {
    // The same file, read and parsed: the floor of any loader.
    auto file = sceneFolder() / "scenes" / "Bench.json";
    for (auto _ : state) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        auto j = nlohmann::json::parse(ss.str());
        benchmark::DoNotOptimize(j);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_JsonParse2000)->Unit(benchmark::kMillisecond);

}  // namespace

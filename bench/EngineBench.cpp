// Engine overheads against their floors: a course-like frame over 2,000 props against the same
// work through plain indirect calls. Scene loading has its own file (SceneLoadBench.cpp).
#include <benchmark/benchmark.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/data/Registry.h"
#include "support/FrameWork.h"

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

// A course-like frame: 2,000 props (1,000 spinning on update, 500 bobbing on each of the two
// physics steps, 500 trailing another prop after the update, each with a part that takes no
// per-frame hook) and a system working in the input, physics and GUI steps.
void buildCourseLikeScene(Engine& e, bool withComponents) {
    SceneObject* previous = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        SceneObject* o = e.createObject("Prop" + std::to_string(i));
        o->setLocalPosition(Vec3(i * 0.5f, 1, -i * 0.25f));
        if (withComponents) benchwork::addProp(*o, benchwork::kindOf(i), previous);
        previous = o;
    }
}

void BM_EngineFrame2000(benchmark::State& state) {
    Engine engine;
    engine.addSystem(benchwork::makeWorkSystem());
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Bench", [](Engine& e) { buildCourseLikeScene(e, true); });
    engine.setSceneSource(scenes);
    engine.loadSceneNow("Bench");
    engine.frame(1.0f / 60);  // first frame: components that do not use a hook drop out of it
    for (auto _ : state) engine.frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame2000);

// The floor: the same work in the same order, through real indirect calls on classes of another
// translation unit, on the same kind of objects, without the engine's frame around it.
void BM_VirtualCalls2000(benchmark::State& state) {
    Engine engine;  // holds the props' objects only
    buildCourseLikeScene(engine, false);
    std::vector<std::unique_ptr<benchwork::PlainWork>> updates, fixedUpdates, lateUpdates;
    SceneObject* previous = nullptr;
    int i = 0;
    for (const auto& o : engine.scene().objects()) {
        const auto kind = benchwork::kindOf(i++);
        auto& list = kind == benchwork::Kind::Spinner  ? updates
                     : kind == benchwork::Kind::Bobber ? fixedUpdates
                                                       : lateUpdates;
        list.push_back(benchwork::makePlainProp(*o, kind, previous));
        previous = o.get();
    }
    std::unique_ptr<EngineSystem> system = benchwork::makeWorkSystem();
    const float dt = 1.0f / 60, fdt = engine.time().fixedDeltaTime;
    for (auto _ : state) {
        system->processInput(engine);
        for (int step = 0; step < 2; ++step) {
            for (auto& p : fixedUpdates) p->run(fdt);
            system->fixedStep(engine, fdt);
        }
        for (auto& p : updates) p->run(dt);
        for (auto& p : lateUpdates) p->run(dt);
        system->beginGui(engine);
        system->endGui(engine);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_VirtualCalls2000);

}  // namespace

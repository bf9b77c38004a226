// The cost of a drawn frame: one frame of a course-like scene (track pieces on pillars, a car,
// a sun with shadows, a heads-up interface) drawn into the offscreen surface at 1280 x 720 and
// finished, against the floor of a frame at the same size that only clears and finishes. Both
// are real time: on a software rasteriser the GPU's work is the CPU's, on other threads. Draw
// calls per frame are reported as a counter.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneBuilders.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Presentation.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiWidgets.h"

using namespace dune;

namespace {

MeshRenderer* mesh(Engine& e, const std::string& name, const std::string& kind, Vec3 pos, SceneObject* parent = nullptr) {
    SceneObject* o = e.createObject(name, parent);
    o->setLocalPosition(pos);
    auto* m = o->addComponent<MeshRenderer>();
    m->mesh = kind;
    return m;
}

void widget(Engine& e, SceneObject* canvas, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& sprite, const std::string& text) {
    SceneObject* o = e.createObject("Widget", canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->addComponent<Image>()->sprite = sprite;
    if (!text.empty()) {
        auto* t = o->addComponent<Text>();
        t->text = text;
        t->color = {0.1f, 0.1f, 0.2f, 1};
    }
}

// About the size of one of the game's levels: 60 track pieces with their pillars.
void buildCourse(Engine& e) {
    SceneObject* sun = e.createObject("Sun");
    sun->setLocalRotation(quatFromEulerDegrees({50, -35, 0}));
    sun->addComponent<Light>();
    SceneObject* cam = e.createObject("Camera");
    cam->setLocalPosition({6, 8, -14});
    cam->setLocalRotation(quatFromEulerDegrees({22, -20, 0}));
    cam->addComponent<Camera>();
    auto* ground = mesh(e, "Ground", "plane", {0, -60, 0});
    ground->size = {3000, 1, 3000};
    ground->material = "ground";
    const char* kinds[] = {"box", "ramp", "curve", "bank", "box", "loop"};
    for (int i = 0; i < 60; ++i) {
        Vec3 p(static_cast<float>((i % 6) * 10 - 25), 0, static_cast<float>(i / 6) * 30);
        auto* piece = mesh(e, "Piece", kinds[i % 6], p);
        piece->size = {8, 0.5f, 28};
        piece->radius = 12;
        piece->angle = kinds[i % 6] == std::string("loop") ? 360 : 90;
        piece->width = 8;
        piece->material = "track";
        auto* pillar = mesh(e, "Pillar", "cylinder", p + Vec3(0, -30, 0));
        pillar->radius = 0.8f;
        pillar->size = {1, 59, 1};
        pillar->material = "metal";
    }
    auto* body = mesh(e, "Car", "car_body", {0, 0.8f, 0});
    body->size = {1.9f, 1.1f, 4.2f};
    body->material = "paint";
    for (Vec3 w : {Vec3(-0.95f, -0.35f, 1.35f), Vec3(0.95f, -0.35f, 1.35f), Vec3(-0.95f, -0.35f, -1.35f), Vec3(0.95f, -0.35f, -1.35f)}) {
        auto* wheel = mesh(e, "Wheel", "wheel", w, &body->gameObject());
        wheel->radius = 0.38f;
        wheel->size = {0.32f, 1, 1};
        wheel->material = "rubber";
    }
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    widget(e, canvas, {0.5f, 1}, {0, -60}, {1920, 120}, "", "LEVEL 7");
    widget(e, canvas, {1, 1}, {-200, -60}, {240, 80}, "rounded", "12500");
    widget(e, canvas, {0, 1}, {90, -60}, {90, 90}, "pause", "");
    widget(e, canvas, {1, 1}, {-110, -230}, {150, 150}, "circle", "18.25");
    for (int i = 0; i < 3; ++i) widget(e, canvas, {0.5f, 1}, {-110.0f + 110 * i, -200}, {100, 100}, "star", "");
    widget(e, canvas, {1, 0}, {-160, 160}, {200, 200}, "circle", "");
    widget(e, canvas, {0, 0}, {160, 160}, {200, 200}, "circle", "");
    widget(e, canvas, {0, 0}, {420, 160}, {200, 200}, "arrow_left", "");
    widget(e, canvas, {0, 0}, {680, 160}, {200, 200}, "arrow_right", "");
}

// One presentation at 1280 x 720 with a scene built by `build`, timed frame by frame, each
// frame drawn and finished.
void runFrames(benchmark::State& state, void (*build)(Engine&)) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Bench", build);
    engine.setSceneSource(scenes);
    PresentationOptions options;
    options.offscreen = true;
    options.audio = false;
    options.width = 1280;
    options.height = 720;
    std::string error;
    auto presentation = Presentation::create(engine, options, error);
    if (!presentation) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    engine.loadSceneNow("Bench");
    // A level's frames once it is under way: meshes built and uploaded, still pieces batched.
    for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
    glFinish();
    for (auto _ : state) {
        engine.frame(1.0f / 60);
        presentation->present();
        glFinish();
    }
    state.counters["draw_calls"] = presentation->drawCallsLastFrame();
}

void BM_RenderFrameCourse(benchmark::State& state) { runFrames(state, buildCourse); }
BENCHMARK(BM_RenderFrameCourse)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: an empty scene, so the frame is the clear of the frame target and its finish.
void BM_RenderFrameClear(benchmark::State& state) {
    runFrames(state, [](Engine&) {});
}
BENCHMARK(BM_RenderFrameClear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The sun's shadows: a car-sized box darkens the floor beside it, whether it moves every frame
// (its shadow map fitted tightly around it alone or spread wide over two movers far apart) or
// stands still and is drawn in the still geometry's map.
#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"
#include "support/OffscreenView.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

struct Frame {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    // Floor pixels (anything but the red car) by brightness: how many are no brighter than
    // `level`, and the brightest.
    int floorAtMost(int level) const { return floorAtMost(level, 0, w); }
    // The same in the columns from x0 up to x1.
    int floorAtMost(int level, int x0, int x1) const {
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            const int x = static_cast<int>(i / 4) % w;
            if (x >= x0 && x < x1 && !red(i) && brightness(i) <= level) ++n;
        }
        return n;
    }
    int brightestFloor() const {
        int best = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            if (!red(i)) best = std::max(best, brightness(i));
        return best;
    }
    bool red(size_t i) const { return px[i] > px[i + 1] + 60; }
    int brightness(size_t i) const { return (px[i] + px[i + 1] + px[i + 2]) / 3; }
};

MeshRenderer* mover(Engine& e, const char* name, Vec3 at) {
    SceneObject* o = e.createObject(name);
    o->setLocalPosition(at);
    auto* m = o->addComponent<MeshRenderer>();
    m->size = {2, 1.2f, 4};
    m->color = Color::rgba8(255, 0, 0);
    m->material = "emissive";  // red, never mistaken for the grey floor
    return m;
}

void buildFloor(Engine& e, const char* material = "plain", float size = 400) {
    SceneObject* sun = e.createObject("Sun");
    sun->setLocalRotation(quatFromEulerDegrees({55, 30, 0}));
    sun->addComponent<Light>();
    SceneObject* cam = e.createObject("Camera");
    cam->setLocalPosition({0, 9, -9});
    cam->setLocalRotation(quatFromEulerDegrees({45, 0, 0}));
    cam->addComponent<Camera>()->drawSky = false;
    SceneObject* floor = e.createObject("Floor");
    auto* f = floor->addComponent<MeshRenderer>();
    f->mesh = "plane";
    f->size = {size, 1, size};
    f->color = Color::rgba8(200, 200, 200);
    f->material = material;
    mover(e, "Car", {0, 1.5f, 0});
}

}  // namespace

TEST(Shadows, WhatMovesDarkensTheFloorWithATightOrAWideMap) {
    struct Case {
        const char* name;
        bool farMover;            // a second mover 60 m off spreads the moving map over both
        const char* floor;        // the ground reads the moving map only about what moves
        bool sideBySide = false;  // the cars 12 m apart, each shadowing its own patch of ground
        float floorSize = 400;    // a small floor: only what moves above it may shadow it
    };
    for (const Case c : {Case{"one car, a tight map", false, "plain"}, Case{"two cars far apart, a wide map", true, "plain"},
                         Case{"one car over the ground", false, "ground"}, Case{"two cars over the ground", true, "ground"},
                         Case{"two cars side by side over the ground", false, "ground", true},
                         Case{"two cars far apart, one over a small floor", true, "plain", false, 30}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Floor", [&c](Engine& e) {
            buildFloor(e, c.floor, c.floorSize);
            if (c.farMover) mover(e, "Other", {60, 1.5f, 20});
            if (c.sideBySide) {
                for (MeshRenderer* m : e.findComponents<MeshRenderer>())
                    if (m->gameObject().name() == "Car") m->gameObject().setLocalPosition({-6, 1.5f, 0});
                mover(e, "Other", {6, 1.5f, 0});
            }
        });
        engine.setSceneSource(scenes);
        std::string error;
        auto presentation = test::offscreenView(engine, 240, 135, error);
        if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
        ASSERT_TRUE(engine.loadSceneNow("Floor"));
        auto* renderer = engine.system<SceneRenderer>();
        std::vector<SceneObject*> movers;
        for (MeshRenderer* m : engine.findComponents<MeshRenderer>())
            if (m->gameObject().name() != "Floor") movers.push_back(&m->gameObject());
        Frame f;
        for (int i = 0; i < 40; ++i) {  // moving a little every frame: never merged with the still floor
            for (SceneObject* o : movers) o->setLocalPosition(o->localPosition() + Vec3(i % 2 ? 0.01f : -0.01f, 0, 0));
            engine.frame(1.0f / 60);
        }
        f.px = renderer->readFrame(f.w, f.h);
        const int lit = f.brightestFloor();
        ASSERT_GT(lit, 120) << "the floor is not lit";
        // The shadow: a patch of floor at well under the lit floor's brightness, about the size
        // of the car's footprint seen from here.
        EXPECT_GT(f.floorAtMost(lit * 2 / 3), 60) << "no shadow beside the car";
        EXPECT_LT(f.floorAtMost(lit * 2 / 3), f.w * f.h / 4) << "the floor is dark all over";
        if (c.sideBySide) {
            EXPECT_GT(f.floorAtMost(lit * 2 / 3, 0, f.w / 2), 30) << "no shadow beside the left car";
            EXPECT_GT(f.floorAtMost(lit * 2 / 3, f.w / 2, f.w), 30) << "no shadow beside the right car";
        }
    }
}

TEST(Shadows, WhatStandsStillDarkensTheFloorFromTheStillMap) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Floor", [](Engine& e) { buildFloor(e); });
    engine.setSceneSource(scenes);
    std::string error;
    auto presentation = test::offscreenView(engine, 240, 135, error);
    if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    ASSERT_TRUE(engine.loadSceneNow("Floor"));
    for (int i = 0; i < 40; ++i) engine.frame(1.0f / 60);  // long enough for the box to join a batch
    Frame f;
    f.px = engine.system<SceneRenderer>()->readFrame(f.w, f.h);
    const int lit = f.brightestFloor();
    ASSERT_GT(lit, 120) << "the floor is not lit";
    EXPECT_GT(f.floorAtMost(lit * 2 / 3), 60) << "no shadow beside the still box";
    EXPECT_LT(f.floorAtMost(lit * 2 / 3), f.w * f.h / 4) << "the floor is dark all over";
}

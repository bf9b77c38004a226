#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiWidgets.h"
#include "support/OffscreenView.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

struct Pixel {
    int r, g, b;
};

Pixel at(const std::vector<unsigned char>& px, int w, int x, int y) {
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

// A camera looking at an orange box in front of the sky, and a green square in the UI's
// bottom-left corner that overlaps the box's edge.
void buildScene(Engine& e) {
    SceneObject* sun = e.createObject("Sun");
    sun->setLocalRotation(quatFromEulerDegrees({50, -30, 0}));
    sun->addComponent<Light>();
    SceneObject* cam = e.createObject("Camera");
    cam->setLocalPosition({0, 0, -6});
    cam->addComponent<Camera>();
    SceneObject* box = e.createObject("Box");
    auto* mr = box->addComponent<MeshRenderer>();
    mr->mesh = "box";
    mr->size = {4, 4, 4};
    mr->color = Color::rgba8(255, 140, 40);
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* square = e.createObject("Square", canvas);
    auto* rt = square->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {960, 540};  // a quarter of the screen
    square->addComponent<Image>()->color = Color::rgba8(0, 255, 0);
}

}  // namespace

TEST(OffscreenRender, DrawsTheLitSceneWithTheInterfaceOnTop) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Test", buildScene);
    engine.setSceneSource(scenes);
    std::string error;
    auto presentation = test::offscreenView(engine, 320, 180, error);
    if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    ASSERT_TRUE(engine.loadSceneNow("Test"));
    engine.frame(1.0f / 60);
    presentation->present();

    auto* renderer = engine.system<SceneRenderer>();
    ASSERT_NE(renderer, nullptr);
    int w = 0, h = 0;
    auto px = renderer->readFrame(w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 180);

    Pixel sky = at(px, w, 300, 10);
    Pixel box = at(px, w, 160, 90);
    Pixel ui = at(px, w, 40, 160);
    Pixel uiOverBox = at(px, w, 150, 100);
    // The sky is blue-ish, the box is lit orange, and the UI square covers whatever is under it.
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(box.r, box.b + 60) << box.r << "," << box.g << "," << box.b;
    EXPECT_NE(box.r, sky.r);
    for (Pixel p : {ui, uiOverBox}) {
        EXPECT_EQ(p.g, 255);
        EXPECT_LT(p.r, 5);
        EXPECT_LT(p.b, 5);
    }
    EXPECT_GT(presentation->drawCallsLastFrame(), 2);

    const std::string file = ::testing::TempDir() + "dunebolt-offscreen-test.png";
    ASSERT_TRUE(presentation->screenshot(file, error)) << error;
}

// Colours are lit in linear light and put back on the screen's gamma curve: a glowing face,
// which takes no light, shows its own colour within an 8-bit step or so, dark, mid and bright.
TEST(OffscreenRender, AGlowingFaceShowsItsOwnColour) {
    const Pixel colours[] = {{255, 0, 0}, {12, 40, 90}, {128, 128, 128}, {200, 120, 40}, {250, 250, 250}, {3, 200, 7}};
    for (const Pixel c : colours) {
        SCOPED_TRACE(testing::Message() << c.r << ", " << c.g << ", " << c.b);
        Engine engine;
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Glow", [c](Engine& e) {
            e.createObject("Sun")->addComponent<Light>();
            SceneObject* cam = e.createObject("Camera");
            cam->setLocalPosition({0, 0, -3});
            cam->addComponent<Camera>()->drawSky = false;
            auto* mr = e.createObject("Panel")->addComponent<MeshRenderer>();
            mr->size = {8, 8, 0.1f};
            mr->color = Color::rgba8(c.r, c.g, c.b);
            mr->material = "emissive";
        });
        engine.setSceneSource(scenes);
        std::string error;
        auto presentation = test::offscreenView(engine, 64, 36, error);
        if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
        ASSERT_TRUE(engine.loadSceneNow("Glow"));
        engine.frame(1.0f / 60);
        int w = 0, h = 0;
        auto px = engine.system<SceneRenderer>()->readFrame(w, h);
        const Pixel p = at(px, w, w / 2, h / 2);
        EXPECT_NEAR(p.r, c.r, 2);
        EXPECT_NEAR(p.g, c.g, 2);
        EXPECT_NEAR(p.b, c.b, 2);
    }
}

// The materials without a surface pattern share one program and tell it their finish per draw:
// side by side in one frame, as moving pieces and once merged into still batches, each panel
// looks as it does alone, and the finishes tell apart (the highlight of glossy paint is not the
// highlight of rubber).
TEST(OffscreenRender, MaterialsSharingAProgramKeepTheirOwnFinish) {
    const char* finishes[] = {"plain", "metal", "glass", "rubber", "paint", "emissive"};
    constexpr int kCount = 6, kW = 192, kH = 48;
    auto x = [](int i) { return (i - (kCount - 1) * 0.5f) * 2.0f; };
    // The centre pixel of each panel after `frames` frames, with only panel `only` (or all, -1).
    auto centres = [&](int only, int frames, std::vector<Pixel>& out, std::string& error) {
        Engine engine;
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Panels", [&](Engine& e) {
            // The sun behind the eye: the panels' faces take its highlight head on.
            e.createObject("Sun")->addComponent<Light>()->shadows = false;
            SceneObject* cam = e.createObject("Camera");
            cam->setLocalPosition({0, 0, -8});
            cam->addComponent<Camera>()->drawSky = false;
            for (int i = 0; i < kCount; ++i) {
                if (only >= 0 && i != only) continue;
                SceneObject* panel = e.createObject(finishes[i]);
                panel->setLocalPosition({x(i), 0, 0});
                auto* mr = panel->addComponent<MeshRenderer>();
                mr->size = {1.6f, 1.6f, 0.1f};
                mr->color = Color::rgba8(150, 60, 40);
                mr->material = finishes[i];
            }
        });
        engine.setSceneSource(scenes);
        auto presentation = test::offscreenView(engine, kW, kH, error);
        if (!presentation) return false;
        EXPECT_TRUE(engine.loadSceneNow("Panels"));
        for (int f = 0; f < frames; ++f) engine.frame(1.0f / 60);
        int w = 0, h = 0;
        auto px = engine.system<SceneRenderer>()->readFrame(w, h);
        const Camera* cam = engine.findComponent<Camera>();
        const Mat4 viewProj = cam->projectionMatrix(static_cast<float>(w) / h) * cam->viewMatrix();
        out.clear();
        for (int i = 0; i < kCount; ++i) {
            const Vec4 clip = viewProj * Vec4(x(i), 0, 0, 1);
            out.push_back(at(px, w, static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * w), h / 2));
        }
        return true;
    };
    for (int frames : {1, 40}) {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        std::vector<Pixel> together, alone;
        std::string error;
        if (!centres(-1, frames, together, error)) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
        for (int i = 0; i < kCount; ++i) {
            SCOPED_TRACE(finishes[i]);
            ASSERT_TRUE(centres(i, frames, alone, error)) << error;
            EXPECT_NEAR(together[i].r, alone[i].r, 1);
            EXPECT_NEAR(together[i].g, alone[i].g, 1);
            EXPECT_NEAR(together[i].b, alone[i].b, 1);
        }
        const Pixel rubber = together[3], paint = together[4], emissive = together[5];
        EXPECT_GT(paint.g, rubber.g + 20) << "glossy paint shows no more highlight than rubber";
        EXPECT_NEAR(emissive.r, 150, 2) << "the glowing panel does not show its own colour";
        EXPECT_NEAR(emissive.g, 60, 2);
    }
}

// The ground's mottling comes from a texture made the first time a frame draws ground: ground
// that shows up after the first frame looks as it does when it is there from the start.
TEST(OffscreenRender, GroundShowingUpLaterLooksAsGroundThereFromTheStart) {
    // The second frame of a field seen from above, its ground shown from the first frame or only from the second.
    auto secondFrame = [](bool groundAtStart, std::vector<unsigned char>& px, int& w, int& h, std::string& error) {
        Engine engine;
        auto scenes = std::make_shared<SceneBuilders>();
        SceneObject* ground = nullptr;
        scenes->add("Field", [&ground](Engine& e) {
            e.createObject("Sun")->addComponent<Light>()->shadows = false;
            SceneObject* cam = e.createObject("Camera");
            cam->setLocalPosition({0, 20, -40});
            cam->setLocalRotation(quatFromEulerDegrees({30, 0, 0}));
            cam->addComponent<Camera>();
            ground = e.createObject("Ground");
            ground->setLocalPosition({0, -0.5f, 0});
            auto* mr = ground->addComponent<MeshRenderer>();
            mr->size = {1500, 1, 1500};
            mr->material = "ground";
            mr->color = Color::rgba8(190, 160, 110);
        });
        engine.setSceneSource(scenes);
        auto presentation = test::offscreenView(engine, 160, 90, error);
        if (!presentation) return false;
        EXPECT_TRUE(engine.loadSceneNow("Field"));
        ground->setActive(groundAtStart);
        engine.frame(1.0f / 60);
        ground->setActive(true);
        engine.frame(1.0f / 60);
        px = engine.system<SceneRenderer>()->readFrame(w, h);
        return true;
    };
    std::vector<unsigned char> early, late;
    int w = 0, h = 0;
    std::string error;
    if (!secondFrame(true, early, w, h, error)) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    ASSERT_TRUE(secondFrame(false, late, w, h, error));
    ASSERT_EQ(early.size(), late.size());
    int worst = 0, lo = 255, hi = 0;
    for (int y = h / 2; y < h; ++y)  // the lower half: ground
        for (int x = 0; x < w; ++x) {
            const Pixel a = at(early, w, x, y), b = at(late, w, x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            lo = std::min(lo, a.g);
            hi = std::max(hi, a.g);
        }
    EXPECT_LE(worst, 1) << "the ground drawn after the first frame differs from the ground drawn from the start";
    EXPECT_GT(hi, 20) << "the ground is black";
}

// Closed solids are drawn without the faces turned away from the eye: a white box hides the red
// core inside it seen from outside, as does one mirrored by its scale (whose faces wind the
// other way round), and a plane, which is open, shows from below as from above.
TEST(OffscreenRender, SolidsHideTheirInsidesMirroredOrNotAndPlanesShowBothSides) {
    struct Case {
        const char* name;
        const char* mesh;
        Vec3 scale;
        float cameraY;  // the camera looks along +z from the side, or down or up from here
    } cases[] = {{"box", "box", {1, 1, 1}, 0},
                 {"mirrored box", "box", {-1, 1, 1}, 0},
                 {"plane from above", "plane", {1, 1, 1}, 5},
                 {"plane from below", "plane", {1, 1, 1}, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Solid", [c](Engine& e) {
            e.createObject("Sun")->addComponent<Light>();
            SceneObject* cam = e.createObject("Camera");
            if (c.cameraY != 0) {
                cam->setLocalPosition({0, c.cameraY, 0});
                cam->setLocalRotation(quatFromEulerDegrees({c.cameraY > 0 ? 90.0f : -90.0f, 0, 0}));
            } else {
                cam->setLocalPosition({0, 0, -6});
            }
            cam->addComponent<Camera>()->drawSky = false;
            auto glowing = [&e](const char* name, const char* mesh, Vec3 size, Vec3 scale, Color colour) {
                SceneObject* o = e.createObject(name);
                o->setLocalScale(scale);
                auto* mr = o->addComponent<MeshRenderer>();
                mr->mesh = mesh;
                mr->size = size;
                mr->color = colour;
                mr->material = "emissive";
            };
            glowing("Solid", c.mesh, {4, 4, 4}, c.scale, Color::rgba8(250, 250, 250));
            if (c.cameraY == 0) glowing("Core", "box", {1, 1, 1}, {1, 1, 1}, Color::rgba8(250, 0, 0));
        });
        engine.setSceneSource(scenes);
        std::string error;
        auto presentation = test::offscreenView(engine, 64, 36, error);
        if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
        ASSERT_TRUE(engine.loadSceneNow("Solid"));
        // Long enough for the still solids to join batches: both ways of drawing them are seen.
        for (int frame = 0; frame < 15; ++frame) {
            engine.frame(1.0f / 60);
            int w = 0, h = 0;
            auto px = engine.system<SceneRenderer>()->readFrame(w, h);
            const Pixel p = at(px, w, w / 2, h / 2);
            ASSERT_GT(p.g, 200) << "frame " << frame << ": " << p.r << ", " << p.g << ", " << p.b;
        }
    }
}

// A frame target the driver cannot build is said once by each renderer, not once a process.
TEST(OffscreenRender, EachRendererTellsOnceThatItsFrameTargetDoesNotBuild) {
    LogCapture log;
    Engine first, second;
    std::string error;
    auto one = test::offscreenView(first, 160, 90, error);
    auto two = one ? test::offscreenView(second, 160, 90, error) : nullptr;
    if (!one || !two) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    for (Engine* e : {&first, &second}) {
        e->system<SceneRenderer>()->setDrawableSize(1 << 20, 4);  // wider than any texture
        for (int i = 0; i < 3; ++i) e->frame(1.0f / 60);
    }
    int told = 0;
    for (const auto& line : log.lines()) told += line.level == LogLevel::Error && line.text.rfind("renderer: ", 0) == 0;
    EXPECT_EQ(told, 2);
}

// At the end of a desktop run the renderer lets go of its GL objects undeleted (the process
// takes the context with it): frames after that draw nothing, and the engine still ends.
TEST(OffscreenRender, GraphicsLeftToTheProcessEndDrawNothingMore) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizer builds end their processes the ordinary way, deleting everything";
#endif
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Test", buildScene);
    engine.setSceneSource(scenes);
    std::string error;
    auto presentation = test::offscreenView(engine, 160, 90, error);
    if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    ASSERT_TRUE(engine.loadSceneNow("Test"));
    engine.frame(1.0f / 60);
    presentation->present();
    ASSERT_GT(presentation->drawCallsLastFrame(), 0);

    presentation->leaveGraphicsToProcessEnd();
    engine.frame(1.0f / 60);
    presentation->present();
    EXPECT_EQ(presentation->drawCallsLastFrame(), 0);
    EXPECT_FALSE(presentation->screenshot(::testing::TempDir() + "left.png", error));
}

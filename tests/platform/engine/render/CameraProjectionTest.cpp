#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/render/SceneRenderer.h"
#include "support/OffscreenView.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

// Where a world point lands in normalised device coordinates (x right, y up, -1..1), and
// whether it is in front of the camera at all.
struct Projected {
    Vec2 ndc;
    bool inFront;
};

Projected project(const Camera& cam, const Vec3& world, float aspect = 16.0f / 9.0f) {
    Vec4 clip = cam.projectionMatrix(aspect) * cam.viewMatrix() * Vec4(world, 1);
    return {Vec2(clip) / clip.w, clip.w > 0};
}

}  // namespace

// The game's frame: x right, y up, z forward. A camera draws it as the player sees it, so
// that a car turning to its left (toward -x when heading +z) turns left on the screen.
TEST(CameraProjection, PointsLandWhereTheGamesFrameSaysTheyAre) {
    struct Case {
        const char* what;
        Vec3 cameraEuler;  // degrees
        Vec3 point;        // world, camera at the origin
        int side, height;  // expected sign of the screen x and y (0: on the centre line)
    };
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 10}, 0, 0},
        {"right of ahead", {0, 0, 0}, {2, 0, 10}, 1, 0},
        {"left of ahead", {0, 0, 0}, {-2, 0, 10}, -1, 0},
        {"above ahead", {0, 0, 0}, {0, 2, 10}, 0, 1},
        // Yawed 90 degrees the camera looks along +x; its right is then -z.
        {"yawed right, its right", {0, 90, 0}, {10, 0, -2}, 1, 0},
        {"yawed right, its left", {0, 90, 0}, {10, 0, 2}, -1, 0},
        // Yawed -90 degrees it looks along -x; its right is +z.
        {"yawed left, its right", {0, -90, 0}, {-10, 0, 2}, 1, 0},
        // Pitched down 20 degrees, a point straight ahead on the level is above the centre.
        {"pitched down", {20, 0, 0}, {0, 0, 10}, 0, 1},
    };
    Engine engine;
    SceneObject* o = engine.createObject("Camera");
    auto* cam = o->addComponent<Camera>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o->setLocalRotation(quatFromEulerDegrees(c.cameraEuler));
        Projected p = project(*cam, c.point);
        ASSERT_TRUE(p.inFront);
        EXPECT_LE(std::abs(p.ndc.x), 1.0f);
        EXPECT_LE(std::abs(p.ndc.y), 1.0f);
        auto sign = [](float v) { return std::abs(v) < 1e-4f ? 0 : v > 0 ? 1
                                                                         : -1; };
        EXPECT_EQ(sign(p.ndc.x), c.side) << p.ndc.x;
        EXPECT_EQ(sign(p.ndc.y), c.height) << p.ndc.y;
    }
    // The exact spot: 60 degrees of vertical view, 16:9, a point 2 right and 10 ahead.
    o->setLocalRotation(Quat(1, 0, 0, 0));
    Projected p = project(*cam, {2, 1, 10});
    const float t = std::tan(glm::radians(30.0f));
    EXPECT_NEAR(p.ndc.x, 0.2f / (t * 16.0f / 9.0f), 1e-4f);
    EXPECT_NEAR(p.ndc.y, 0.1f / t, 1e-4f);
    EXPECT_FALSE(project(*cam, {0, 0, -10}).inFront);
}

// A tap on the screen's right half picks what is drawn there: the pick ray goes the same way.
TEST(CameraProjection, ScreenRayGoesThroughThePointItWasDrawnAt) {
    Engine engine;
    SceneObject* o = engine.createObject("Camera");
    o->setLocalPosition({3, 2, -5});
    o->setLocalRotation(quatFromEulerDegrees({10, 25, 0}));
    auto* cam = o->addComponent<Camera>();
    const Vec2 screen(1280, 720);
    for (Vec3 world : {Vec3(4, 1, 8), Vec3(-2, 3, 12), Vec3(10, -1, 6)}) {
        Projected p = project(*cam, world, screen.x / screen.y);
        Vec2 pixel((p.ndc.x + 1) * 0.5f * screen.x, (1 - p.ndc.y) * 0.5f * screen.y);
        Vec3 origin, direction;
        PhysicsWorld::screenRay(cam->viewMatrix(), cam->projectionMatrix(screen.x / screen.y), pixel, screen, origin, direction);
        Vec3 toPoint = glm::normalize(world - origin);
        EXPECT_GT(glm::dot(toPoint, direction), 0.99999f) << world.x << "," << world.y << "," << world.z;
    }
}

namespace {

struct Pixel {
    int r, g, b;
};

// A red box left of the view's centre line and a blue one right of it, both lit by a sun
// high above; the camera looks along +z from a little above them.
void buildSides(Engine& e) {
    SceneObject* sun = e.createObject("Sun");
    sun->setLocalRotation(quatFromEulerDegrees({80, 0, 0}));
    sun->addComponent<Light>()->shadows = false;
    SceneObject* cam = e.createObject("Camera");
    cam->setLocalPosition({0, 4, -10});
    cam->setLocalRotation(quatFromEulerDegrees({20, 0, 0}));
    cam->addComponent<Camera>()->drawSky = false;
    for (auto [name, x, color] : {std::tuple{"Left", -3.0f, Color::rgba8(220, 30, 30)}, std::tuple{"Right", 3.0f, Color::rgba8(30, 30, 220)}}) {
        SceneObject* box = e.createObject(name);
        box->setLocalPosition({x, 0, 0});
        auto* mr = box->addComponent<MeshRenderer>();
        mr->size = {2, 2, 2};
        mr->color = color;
    }
}

}  // namespace

// One drawn frame: world -x on the left, and the faces the sun shines on are the bright ones
// (the two-sided lighting knows which side of each triangle faces the camera).
TEST(CameraProjection, DrawnFrameKeepsLeftOnTheLeftAndLightsTheSunnySide) {
    Engine engine;
    auto scenes = std::make_shared<SceneBuilders>();
    scenes->add("Sides", buildSides);
    engine.setSceneSource(scenes);
    std::string error;
    auto presentation = test::offscreenView(engine, 320, 180, error);
    if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
    ASSERT_TRUE(engine.loadSceneNow("Sides"));
    engine.frame(1.0f / 60);
    presentation->present();
    int w = 0, h = 0;
    auto px = engine.system<SceneRenderer>()->readFrame(w, h);
    ASSERT_EQ(w, 320);

    // The centroid of the reddest and of the bluest pixels.
    double redX = 0, blueX = 0;
    int reds = 0, blues = 0;
    int topBright = 0, frontBright = 0;
    const Camera* cam = engine.findComponents<Camera>().front();
    auto pixelOf = [&](Vec3 world) {
        Projected p = project(*cam, world, static_cast<float>(w) / h);
        int x = static_cast<int>((p.ndc.x + 1) * 0.5f * w), y = static_cast<int>((1 - p.ndc.y) * 0.5f * h);
        const unsigned char* c = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Pixel{c[0], c[1], c[2]};
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* c = &px[(static_cast<size_t>(y) * w + x) * 4];
            if (c[0] > 80 && c[0] > 2 * c[2]) redX += x, ++reds;
            if (c[2] > 80 && c[2] > 2 * c[0]) blueX += x, ++blues;
        }
    ASSERT_GT(reds, 50);
    ASSERT_GT(blues, 50);
    EXPECT_LT(redX / reds, w / 2.0) << "the box at world -x is drawn right of the centre";
    EXPECT_GT(blueX / blues, w / 2.0) << "the box at world +x is drawn left of the centre";
    // The red box's top (in the sun) against its front (facing the camera, away from the sun).
    topBright = pixelOf({-3, 1, 0}).r;
    frontBright = pixelOf({-3, 0, -1}).r;
    EXPECT_GT(topBright, frontBright + 20) << "top " << topBright << ", front " << frontBright;
}

// A screen held upright sees the sides a 4:3 screen sees (and more above and below); wider
// screens keep the vertical view and see more at the sides.
TEST(CameraProjection, AnUprightScreenKeepsTheSidesOfTheView) {
    Engine engine;
    auto* cam = engine.createObject("Camera")->addComponent<Camera>();
    const Vec3 edgeAt43{10 * std::tan(glm::radians(30.0f)) * 4.0f / 3.0f, 0, 10};  // the right edge of a 4:3 view
    const Vec3 topAt43{0, 10 * std::tan(glm::radians(30.0f)), 10};
    struct Case {
        const char* what;
        float aspect;
        float edgeX, topY;  // where those two points land on the screen
    };
    const Case cases[] = {
        {"4:3", 4.0f / 3.0f, 1, 1},
        {"3:4, upright", 3.0f / 4.0f, 1, 0.5625f},
        {"16:9", 16.0f / 9.0f, 0.75f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(project(*cam, edgeAt43, c.aspect).ndc.x, c.edgeX, 1e-4f);
        EXPECT_NEAR(project(*cam, topAt43, c.aspect).ndc.y, c.topY, 1e-4f);
    }
}

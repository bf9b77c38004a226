// Still meshes are merged into batches; whatever moves, is hidden, recoloured or deactivated
// must still be drawn as it is now, never as the batch last saw it.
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

MeshRenderer* box(Engine& e, const char* name, Vec3 at, Color color, SceneObject* parent = nullptr) {
    SceneObject* o = e.createObject(name, parent);
    o->setLocalPosition(at);
    auto* m = o->addComponent<MeshRenderer>();
    m->size = {1.5f, 1.5f, 1.5f};
    m->color = color;
    m->material = "emissive";  // flat colour, easy to find in the picture
    return m;
}

// A camera looking along +z at a wall of grey still boxes (a level's pieces), a blue box
// that will move, and a green box under a level root that will be switched off.
void buildScene(Engine& e) {
    SceneObject* sun = e.createObject("Sun");
    sun->setLocalRotation(quatFromEulerDegrees({60, 20, 0}));
    sun->addComponent<Light>();
    SceneObject* cam = e.createObject("Camera");
    cam->setLocalPosition({0, 0, -12});
    cam->addComponent<Camera>()->drawSky = false;
    // Each piece of its own shape, as a level's are: alone, each would be a draw of its own.
    for (int i = 0; i < 24; ++i) box(e, "Piece", {-11.0f + i, -3.5f, 4}, Color::rgba8(90, 90, 90))->size.y = 1.5f + 0.02f * i;
    box(e, "Mover", {-3, 0, 0}, Color::rgba8(0, 0, 255));
    SceneObject* level = e.createObject("LevelRoot");
    box(e, "Prop", {3, 2.5f, 0}, Color::rgba8(0, 255, 0), level);
}

struct Frame {
    std::vector<unsigned char> px;
    int w = 0, h = 0;
    // Pixels close to a colour, and the mean x of them (-1 when none).
    int count(int r, int g, int b, double* meanX = nullptr) const {
        int n = 0;
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* c = &px[(static_cast<size_t>(y) * w + x) * 4];
                if (std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40) ++n, sum += x;
            }
        if (meanX) *meanX = n ? sum / n : -1;
        return n;
    }
};

class Batching : public ::testing::Test {
protected:
    void SetUp() override {
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Batches", buildScene);
        engine.setSceneSource(scenes);
        std::string error;
        presentation = test::offscreenView(engine, 240, 135, error);
        if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
        ASSERT_TRUE(engine.loadSceneNow("Batches"));
    }
    Frame frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
        Frame f;
        f.px = engine.system<SceneRenderer>()->readFrame(f.w, f.h);
        return f;
    }
    SceneObject* find(const char* name) {
        for (MeshRenderer* r : engine.findComponents<MeshRenderer>())
            if (r->gameObject().name() == name) return &r->gameObject();
        return nullptr;
    }
    Engine engine;
    std::unique_ptr<Presentation> presentation;
};

}  // namespace

TEST_F(Batching, EveryMaterialsProgramBuildsWithEachKindOfShadow) {
    std::string error;
    EXPECT_TRUE(engine.system<SceneRenderer>()->buildAllPrograms(error)) << error;
}

TEST_F(Batching, StillPiecesShareDrawsAndWhatChangesIsDrawnAsItIsNow) {
    Frame first = frames(1);
    const int callsBefore = presentation->drawCallsLastFrame();
    Frame settled = frames(30);
    const int callsAfter = presentation->drawCallsLastFrame();
    EXPECT_LT(callsAfter, callsBefore) << "the still pieces were not merged";
    EXPECT_LE(callsAfter, 6);
    EXPECT_GT(settled.count(90, 90, 90), 200) << "the merged pieces are not drawn";
    EXPECT_NEAR(settled.count(90, 90, 90), first.count(90, 90, 90), 20) << "the merged pieces look other than they did alone";

    SceneObject* mover = find("Mover");
    ASSERT_NE(mover, nullptr);
    double x = 0;
    ASSERT_GT(settled.count(0, 0, 255, &x), 20);
    EXPECT_LT(x, settled.w / 2.0);
    // Still long enough to be in a batch, then moved: it is drawn where it is now, and only there.
    mover->setLocalPosition({3, 0, 0});
    Frame moved = frames(1);
    ASSERT_GT(moved.count(0, 0, 255, &x), 20);
    EXPECT_GT(x, moved.w / 2.0) << "the moved box is drawn where the batch saw it";
    double last = x;
    for (float at : {1.0f, -1.0f, -3.0f}) {  // moving every frame
        mover->setLocalPosition({at, 0, 0});
        frames(1).count(0, 0, 255, &x);
        EXPECT_LT(x, last - 5) << "at x " << at;
        last = x;
    }

    MeshRenderer* moverLook = mover->getComponent<MeshRenderer>();
    frames(30);
    moverLook->color = Color::rgba8(255, 0, 0);
    Frame recoloured = frames(1);
    EXPECT_EQ(recoloured.count(0, 0, 255), 0) << "the batch kept the old colour";
    EXPECT_GT(recoloured.count(255, 0, 0), 20);
    moverLook->visible = false;
    EXPECT_EQ(frames(1).count(255, 0, 0), 0) << "a hidden renderer is still drawn";

    // A level root switched off takes its batched props with it, and brings them back.
    SceneObject* level = engine.scene().findByName("LevelRoot");
    ASSERT_NE(level, nullptr);
    EXPECT_GT(frames(30).count(0, 255, 0), 20);
    level->setActive(false);
    EXPECT_EQ(frames(1).count(0, 255, 0), 0) << "a deactivated level still shows";
    level->setActive(true);
    EXPECT_GT(frames(1).count(0, 255, 0), 20);
    // Destroyed: gone with the frame it goes.
    engine.destroy(find("Prop"));
    EXPECT_EQ(frames(2).count(0, 255, 0), 0);
}

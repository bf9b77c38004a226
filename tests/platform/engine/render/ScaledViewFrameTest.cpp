// A frame whose 3D view is drawn smaller, shown in a window: the view is stretched straight into
// the window's framebuffer and the UI drawn over it there at full resolution. What the window
// shows is the picture the frame target holds when a screenshot asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Gl.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/SceneRenderer.h"
#include "platform/engine/render/ViewScale.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiWidgets.h"
#include "support/SkipOrFail.h"

using namespace dune;

namespace {

constexpr int kWidth = 320, kHeight = 180;

// An orange box before the sky, cut by a green UI square whose right edge falls on an odd
// pixel column (a stretched UI would smear it over two).
void buildScene(Engine& e) {
    e.createObject("Sun")->addComponent<Light>();
    SceneObject* cam = e.createObject("Camera");
    cam->setLocalPosition({0, 0, -6});
    cam->addComponent<Camera>();
    auto* mr = e.createObject("Box")->addComponent<MeshRenderer>();
    mr->mesh = "box";
    mr->size = {4, 4, 4};
    mr->color = Color::rgba8(255, 140, 40);
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* square = e.createObject("Square", canvas);
    auto* rt = square->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {1920.0f * 161 / kWidth, 540};  // 161 pixels wide, half the height
    square->addComponent<Image>()->color = Color::rgba8(0, 255, 0);
}

// The window's framebuffer, RGBA rows top row first (as FrameTarget::readPixels gives them).
std::vector<unsigned char> readWindow(int w, int h) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<unsigned char> flipped(px.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) std::copy_n(px.data() + (h - 1 - y) * row, row, flipped.data() + y * row);
    return flipped;
}

int channel(const std::vector<unsigned char>& px, int x, int y, int c) { return px[(static_cast<size_t>(y) * kWidth + x) * 4 + c]; }

}  // namespace

// Both GL paths: the desktop's and the OpenGL ES 3.0 one the page draws through.
TEST(ScaledViewFrame, GoesStraightToTheWindowWithASharpInterfaceAndScreenshotsShowTheSamePicture) {
    for (const bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "OpenGL ES" : "OpenGL");
        Engine engine;
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Test", buildScene);
        engine.setSceneSource(scenes);
        PresentationOptions options;
        options.offscreen = true;
        options.audio = false;
        options.width = kWidth;
        options.height = kHeight;
        options.gles = gles;
        std::string error;
        auto presentation = Presentation::create(engine, options, error);
        if (!presentation && gles) continue;  // a driver without OpenGL ES: the desktop case stands
        if (!presentation) DUNE_SKIP_OR_FAIL() << "no GL context here: " << error;
        ASSERT_TRUE(engine.loadSceneNow("Test"));
        auto* renderer = engine.system<SceneRenderer>();
        renderer->setPresentsToWindow(true);
        renderer->setPixelRatio(2);
        // Frames far too slow take the view to half the width and height.
        for (int i = 0; i < 40; ++i) engine.frame(3 * ViewScale::kSlowFrame);
        ASSERT_FLOAT_EQ(renderer->viewShare(), 0.5f);

        const std::vector<unsigned char> window = readWindow(kWidth, kHeight);
        int w = 0, h = 0;
        const std::vector<unsigned char> shot = renderer->readFrame(w, h);
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);

        // The stretched view fills the window: the sky above, the lit box in the middle.
        EXPECT_GT(channel(window, 300, 10, 2), channel(window, 300, 10, 0)) << "sky";
        EXPECT_GT(channel(window, 200, 60, 0), channel(window, 200, 60, 2) + 60) << "box";
        // The UI square is drawn at the window's own resolution: its edge is one sharp step.
        EXPECT_EQ(channel(window, 160, 150, 1), 255);
        EXPECT_LT(channel(window, 160, 150, 0), 5);
        EXPECT_GT(channel(window, 161, 150, 0), 100) << "the pixel right of the square is the box's, not a blend";
        // The screenshot is that picture: the same view stretched, the same UI over it.
        int worst = 0;
        long total = 0;
        for (size_t i = 0; i < window.size(); ++i) {
            if (i % 4 == 3) continue;
            const int d = std::abs(int(window[i]) - int(shot[i]));
            worst = std::max(worst, d);
            total += d;
        }
        EXPECT_LE(worst, 8) << "the screenshot differs from what the window shows";
        EXPECT_LT(double(total) / (kWidth * kHeight * 3), 1.0);
        EXPECT_EQ(channel(shot, 161, 150, 0), channel(window, 161, 150, 0));
    }
}

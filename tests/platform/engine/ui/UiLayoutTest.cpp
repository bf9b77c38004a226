/*
 * Checks where widgets land on the screen and which of them a point hits. Each test builds widgets
 * in a headless canvas scene, changes their anchors, pivot, scale or the screen size, and then
 * asks the UI system for a rectangle or a hit. Layout is asked for anew after each change, so no
 * engine frame is needed in between. Expected numbers are screen pixels.
 */
#include <gtest/gtest.h>

#include "platform/engine/ui/UiTestScene.h"

using namespace dune;
using dune::test::UiTestScene;

namespace {

// The pair holds the top-left corner first and the bottom-right second; a hundredth of a pixel is
// allowed for float rounding.
void expectRect(std::pair<Vec2, Vec2> r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.first.x, min.x, 0.01f);
    EXPECT_NEAR(r.first.y, min.y, 0.01f);
    EXPECT_NEAR(r.second.x, max.x, 0.01f);
    EXPECT_NEAR(r.second.y, max.y, 0.01f);
}

}  // namespace

// Screen rectangles have y down; canvas positions have y up.
TEST(UiLayout, AnchorsPivotsAndSizesPlaceRects) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 min, max;
    };
    // For the second case the pivot lands at x 960 + 100 = 1060 and y 540 - 200 = 340, as up is
    // minus on the screen; half of 200 x 100 each way gives 960 to 1160 and 290 to 390. With
    // stretched anchors the size is added to the span between them: 1920 - 40 = 1880 wide.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490}, {1060, 590}},
        {"moved up and right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {200, 100}, {960, 290}, {1160, 390}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30}, {120, 80}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10}, {1900, 1070}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 0}, {1920, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiTestScene s;
        SceneObject* o = s.add("W", nullptr, c.position, c.size);
        auto* rt = o->getComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        expectRect(s.rect(o), c.min, c.max);
    }
}

TEST(UiLayout, LocalScaleGrowsAboutThePivotAndCarriesToChildren) {
    UiTestScene s;
    SceneObject* parent = s.add("Button", nullptr, {0, 0}, {200, 100});
    SceneObject* child = s.add("Label", parent, {50, 0}, {40, 40});
    // The parent becomes 300 x 150 about its centre, so 810 to 1110 across. The child's 40 units
    // become 60 pixels.
    parent->setLocalScale({1.5f, 1.5f, 1});
    expectRect(s.rect(parent), {810, 465}, {1110, 615});
    // The child sits 50 units right of the parent's centre: 75 pixels once scaled.
    expectRect(s.rect(child), {1005, 510}, {1065, 570});

    // A pivot at the left edge keeps that edge in place.
    parent->getComponent<RectTransform>()->pivot = {0, 0.5f};
    // The pivot stays on the anchor point at x 960, so all 300 pixels now lie to its right.
    expectRect(s.rect(parent), {960, 465}, {1260, 615});
}

TEST(UiLayout, CanvasScalesTheReferenceResolutionToTheScreen) {
    UiTestScene s;
    s.ui->setScreenSize({1280, 720});
    // Anchor and pivot are both the bottom-right corner, which has y 0 on the canvas. The scale is
    // 1280 / 1920 = 2/3, making 192 x 108 into 128 x 72.
    SceneObject* corner = s.add("Corner", nullptr, {0, 0}, {192, 108}, {1, 0}, {1, 0});
    expectRect(s.rect(corner), {1280 - 128, 720 - 72}, {1280, 720});

    // A wider screen matched by height keeps sizes; matched by width they shrink with the width.
    s.ui->setScreenSize({2160, 1080});
    expectRect(s.rect(corner), {2160 - 192, 1080 - 108}, {2160, 1080});
    s.canvas->matchWidthOrHeight = 0;
    // Matched by width the scale is 1.125, so the corner measures 216 x 121.5 pixels.
    float k = 2160.0f / 1920.0f;
    expectRect(s.rect(corner), {2160 - 192 * k, 1080 - 108 * k}, {2160, 1080});
}

TEST(UiLayout, HitTestFindsTheTopmostActiveTarget) {
    UiTestScene s;
    Button* back = s.addButton("Back", nullptr, {0, 0}, {400, 400});
    Button* front = s.addButton("Front", nullptr, {100, 0}, {200, 200});  // later sibling: on top
    Button* child = s.addButton("Child", &back->gameObject(), {-100, 0}, {100, 100});
    // Back covers x 760 to 1160, Front 960 to 1160 and Child 810 to 910. The point at y 700 is
    // below Front, which ends at 640, so it falls through to Back.
    const UiLayout& layout = s.ui->layoutNow(s.engine);
    EXPECT_EQ(layout.hitTest({1060, 540})->object, &front->gameObject());
    EXPECT_EQ(layout.hitTest({860, 540})->object, &child->gameObject());
    EXPECT_EQ(layout.hitTest({960, 700})->object, &back->gameObject());
    EXPECT_EQ(s.ui->layoutNow(s.engine).hitTest({100, 100}), nullptr);

    // Hidden objects and images that let pointers through are not hit.
    front->gameObject().setActive(false);
    child->gameObject().getComponent<Image>()->raycastTarget = false;
    child->setEnabled(false);
    // The layout is taken again because the objects changed. With Child letting pointers through,
    // its point reaches the parent behind it.
    const UiLayout& after = s.ui->layoutNow(s.engine);
    EXPECT_EQ(after.hitTest({1060, 540})->object, &back->gameObject());
    EXPECT_EQ(after.hitTest({860, 540})->object, &back->gameObject());
}

TEST(UiLayout, ScaledButtonsAreHitWhereTheyAreDrawn) {
    UiTestScene s;
    Button* level = s.addButton("Level", nullptr, {0, 0}, {100, 100});
    // 60 pixels from the centre is past the half width of 50, but within the 75 it has at scale
    // 1.5.
    const Vec2 justOutside{960 + 60, 540};
    EXPECT_EQ(s.ui->layoutNow(s.engine).hitTest(justOutside), nullptr);
    level->gameObject().setLocalScale({1.5f, 1.5f, 1});
    const UiNode* hit = s.ui->layoutNow(s.engine).hitTest(justOutside);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, &level->gameObject());
}

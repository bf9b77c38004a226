/*
 * Sends presses, drags and releases at screen points through a headless canvas and checks which
 * widget reacts. Each gesture helper queues a pointer event and runs one engine frame, so a press
 * and its release fall in separate frames. Clicks are seen through a counter that the button calls
 * by registered name, holds through a probe that records each change. Widgets sit around the
 * screen centre (960, 540), from which the points are worked out.
 */
#include <gtest/gtest.h>

#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/ui/PointerHoldTarget.h"
#include "platform/engine/ui/UiTestScene.h"

using namespace dune;
using dune::test::UiTestScene;

namespace {

// Counts the clicks a button's onClick delivers through the command registry.
struct ClickCounter : Component {
    int clicks = 0;
    void Count() { ++clicks; }
    template <class B>
    static void describe(B& b) { b.command("Count", &ClickCounter::Count); }
};

struct HoldProbe : Component, PointerHoldTarget {
    int changes = 0;
    bool held = false;
    void setPointerHeld(bool h) override { held = h; ++changes; }
};

// The button covers x 860 to 1060 and y 490 to 590, which holds both inside points. Its onClick
// finds the counter by the two names, so they must match the registered component and command.
struct ClickScene : UiTestScene {
    ClickScene() {
        registerComponent<ClickCounter>("TestClickCounter");
        counter = canvasObject->addComponent<ClickCounter>();
        button = addButton("Play", nullptr, {0, 0}, {200, 100});
        button->onClick.push_back({canvasObject->handle(), "TestClickCounter", "Count"});
    }
    ClickCounter* counter = nullptr;
    Button* button = nullptr;
    const Vec2 inside{960, 540}, alsoInside{1000, 560}, outside{200, 200};
};

}  // namespace

TEST(PointerRouting, AClickIsAPressAndAReleaseOnTheSameButton) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    };
    ClickScene probe;
    const Case cases[] = {
        {"press and release inside", probe.inside, probe.alsoInside, 1},
        {"press outside, release inside", probe.outside, probe.inside, 0},
        {"press inside, release outside", probe.inside, probe.outside, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own scene, so no click count or pressed state carries over; `probe`
        // just lends its points.
        ClickScene s;
        s.press(c.down);
        s.release(c.up);
        EXPECT_EQ(s.counter->clicks, c.clicks);
        EXPECT_FALSE(s.button->pressed);
    }
}

TEST(PointerRouting, DisabledOrHiddenButtonsDoNotClick) {
    ClickScene s;
    s.button->interactable = false;
    s.press(s.inside);
    s.release(s.inside);
    EXPECT_EQ(s.counter->clicks, 0);

    s.button->interactable = true;
    s.button->gameObject().setActive(false);
    s.press(s.inside);
    s.release(s.inside);
    EXPECT_EQ(s.counter->clicks, 0);

    // Deactivated between press and release: the release clicks nothing.
    s.button->gameObject().setActive(true);
    // This press lands on an active button, so the click is lost through the deactivation alone.
    s.press(s.inside);
    s.button->gameObject().setActive(false);
    s.release(s.inside);
    EXPECT_EQ(s.counter->clicks, 0);
}

TEST(PointerRouting, APanelInFrontTakesThePress) {
    ClickScene s;
    // Added after the button, the panel is a later sibling and lies on top over the whole screen.
    // Once it is inactive, the same gesture clicks, which shows that the panel was what blocked
    // it.
    SceneObject* panel = s.add("Panel", nullptr, {0, 0}, {1920, 1080});
    panel->addComponent<Image>();
    s.press(s.inside);
    s.release(s.inside);
    EXPECT_EQ(s.counter->clicks, 0);
    panel->setActive(false);
    s.press(s.inside);
    s.release(s.inside);
    EXPECT_EQ(s.counter->clicks, 1);
}

TEST(PointerRouting, ChildImagesPassThePressToTheirButton) {
    ClickScene s;
    SceneObject* icon = s.add("Icon", &s.button->gameObject(), {0, 0}, {50, 50});
    icon->addComponent<Image>();
    s.press(s.inside);
    EXPECT_TRUE(s.button->pressed);
    s.release(s.inside);
    EXPECT_EQ(s.counter->clicks, 1);
}

// Pointer 1 presses and the pedal is held; pointer 2 joins and pointer 1 leaves without a change;
// pointer 2 leaves and it lets go. That makes two changes, so the second press must not report the
// hold again.
TEST(PointerRouting, HoldTargetsStayHeldWhileAnyPointerPressesThem) {
    UiTestScene s;
    SceneObject* pedal = s.add("Gas", nullptr, {0, 0}, {200, 200});
    auto* probe = pedal->addComponent<HoldProbe>();
    s.press({960, 540}, 1);
    EXPECT_TRUE(probe->held);
    s.press({1000, 540}, 2);  // a second finger on the same pedal
    s.release({1000, 540}, 1);
    EXPECT_TRUE(probe->held);
    s.release({1500, 900}, 2);  // released after sliding off: still lets go
    EXPECT_FALSE(probe->held);
    EXPECT_EQ(probe->changes, 2);
}

TEST(PointerRouting, SlidersFollowTheirPointer) {
    UiTestScene s;
    SceneObject* o = s.add("Volume", nullptr, {0, 0}, {400, 40});
    auto* slider = o->addComponent<Slider>();
    // The slider runs from x 760 to 1160, so 100 pixels in is 100 / 400 = 0.25. The drag to y 900
    // is far below it and still counts, and x 2000 is held at 1.
    s.press({760 + 100, 540});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    s.drag({760 + 300, 900});
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    s.drag({2000, 540});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    s.release({2000, 540});
    s.drag({760, 540});
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);  // no longer dragged
}

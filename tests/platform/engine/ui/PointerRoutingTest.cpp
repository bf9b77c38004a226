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
    void setPointerHeld(bool h) override {
        held = h;
        ++changes;
    }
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

// A full-screen card (an advert) that comes up over the game ends the presses under it: a tap
// begun on a button just before the card, let go while the card is up, clicks nothing when the
// card has gone, a pedal held then is let go, and the next tap clicks at once.
TEST(PointerRouting, ACardOverTheGameEndsThePressesUnderIt) {
    ClickScene s;
    SceneObject* pedal = s.add("Gas", nullptr, {700, 300}, {200, 200});
    auto* probe = pedal->addComponent<HoldProbe>();
    const Vec2 onPedal = s.rect(pedal).first + Vec2(100, 100);
    s.press(s.inside, 1);
    s.press(onPedal, 2);
    ASSERT_TRUE(s.button->pressed);
    ASSERT_TRUE(probe->held);

    s.engine.app().framesHeld = true;  // the card comes up
    s.engine.frame(1.0f / 60);
    s.release(s.inside, 1);
    s.release(onPedal, 2);
    s.engine.app().framesHeld = false;  // and goes
    s.engine.frame(1.0f / 60);
    EXPECT_EQ(s.counter->clicks, 0) << "a tap begun before the card pressed the button behind it";
    EXPECT_FALSE(s.button->pressed);
    EXPECT_FALSE(probe->held);

    s.press(s.inside, 3);
    s.release(s.inside, 3);
    EXPECT_EQ(s.counter->clicks, 1);
}

// A panel that comes up under a finger already down (a thumb still on the gas when the crash
// panel shows) takes nothing from it: sliding onto the panel's button and lifting there clicks
// nothing, and a new tap on the button clicks at once.
TEST(PointerRouting, AFingerDownBeforeAPanelNeverPressesItsButtons) {
    ClickScene s;
    SceneObject* pedal = s.add("Gas", nullptr, {700, 300}, {200, 200});
    auto* probe = pedal->addComponent<HoldProbe>();
    s.button->gameObject().setActive(false);
    const Vec2 onPedal = s.rect(pedal).first + Vec2(100, 100);
    s.press(onPedal, 1);
    ASSERT_TRUE(probe->held);
    pedal->setActive(false);  // the run ends: the controls go, the panel with its button comes
    s.button->gameObject().setActive(true);
    s.drag(s.inside, 1);
    EXPECT_FALSE(s.button->pressed);
    s.release(s.inside, 1);
    EXPECT_EQ(s.counter->clicks, 0);
    s.press(s.inside, 2);
    s.release(s.inside, 2);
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

// Each finger belongs to the control it is over: a thumb sliding between the steering buttons
// steers the other way, a finger landing beside a pedal takes it when it slides onto it, and
// one sliding off lets go. Buttons keep their taps: sliding onto one neither presses nor
// clicks it, and a finger that went down on one takes no pedal.
TEST(PointerRouting, AFingerHoldsTheControlItIsOverAsItSlides) {
    struct Pads : UiTestScene {
        Pads() {
            registerComponent<ClickCounter>("TestClickCounter");
            counter = canvasObject->addComponent<ClickCounter>();
            left = add("Left", nullptr, {-600, -300}, {200, 200})->addComponent<HoldProbe>();
            right = add("Right", nullptr, {-380, -300}, {200, 200})->addComponent<HoldProbe>();
            gas = add("Gas", nullptr, {600, -300}, {200, 200})->addComponent<HoldProbe>();
            pause = addButton("Pause", nullptr, {600, 300}, {200, 200});
            pause->onClick.push_back({canvasObject->handle(), "TestClickCounter", "Count"});
        }
        std::string held() const {
            std::string out;
            for (auto [name, probe] : {std::pair{"L", left}, {"R", right}, {"G", gas}})
                if (probe->held) out += name;
            return out;
        }
        ClickCounter* counter = nullptr;
        HoldProbe *left = nullptr, *right = nullptr, *gas = nullptr;
        Button* pause = nullptr;
    };
    // Screen points (1920 x 1080, y down) of each control and of the gaps beside them.
    const Vec2 L{360, 840}, R{580, 840}, G{1560, 840}, besideG{1560, 1000}, P{1560, 240}, nowhere{960, 540};
    struct Case {
        const char* what;
        std::vector<Vec2> path;  // down, moves...
        std::string heldAtEnd;   // while the finger is still down
        int clicks;              // after it lifts
    };
    const Case cases[] = {
        {"a thumb slides from left onto right", {L, {470, 840}, R}, "R", 0},
        {"and back again", {L, R, L}, "L", 0},
        {"a finger slides off the right button", {R, {580, 600}}, "", 0},
        {"a finger lands beside the gas and slides onto it", {besideG, G}, "G", 0},
        {"a finger from nowhere slides onto the pause button", {nowhere, P}, "", 0},
        {"a finger on the pause button slides onto the gas", {P, G}, "", 0},
        {"a tap on the pause button still clicks", {P, {1570, 250}}, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pads s;
        s.press(c.path.front(), 1);
        for (size_t i = 1; i < c.path.size(); ++i) s.drag(c.path[i], 1);
        EXPECT_EQ(s.held(), c.heldAtEnd);
        EXPECT_FALSE(s.pause->pressed && c.path.front() != P) << "slid onto a button and pressed it";
        s.release(c.path.back(), 1);
        EXPECT_EQ(s.held(), "");
        EXPECT_EQ(s.counter->clicks, c.clicks);
    }

    // Two thumbs: one on the gas throughout, the other sliding left to right; the pedal a
    // sliding finger leaves stays held while another finger is on it.
    Pads s;
    s.press(G, 1);
    s.press(L, 2);
    s.drag(R, 2);
    EXPECT_EQ(s.held(), "RG");
    s.press(R, 3);
    s.drag(L, 2);
    EXPECT_EQ(s.held(), "LRG");
    s.release(L, 2);
    s.release(R, 3);
    EXPECT_EQ(s.held(), "G");
    s.release(G, 1);
    EXPECT_EQ(s.held(), "");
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

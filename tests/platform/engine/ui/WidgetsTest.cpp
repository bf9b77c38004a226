/*
 * Tests image fill, sliders and animators on the small canvas scene. Setters are checked straight
 * after the call, while animations move only as frames run, so those tests step the engine by
 * chosen times and compare position, scale or colour with the keys. Slider changes are counted
 * through a command bound by name to a component on the canvas.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/engine/base/Log.h"
#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/ui/Animator.h"
#include "platform/engine/ui/UiTestScene.h"

using namespace dune;
using dune::test::UiTestScene;

TEST(Widgets, FillAmountStaysWithinZeroToOne) {
    // Pairs of the value set and the value expected. NaN has its own row because it compares false
    // with both bounds, so a plain clamp could let it through; it must give 0.
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f},
        {-0.5f, 0},
        {1.7f, 1},
        {0, 0},
        {1, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 1},
    };
    for (auto [in, out] : cases) {
        Image img;
        img.setFillAmount(in);
        EXPECT_FLOAT_EQ(img.fillAmount(), out) << "set to " << in;
    }
}

namespace {
struct ChangeCounter : Component {
    int changes = 0;
    void Changed() { ++changes; }
    template <class B>
    static void describe(B& b) { b.command("Changed", &ChangeCounter::Changed); }
};
}  // namespace

TEST(Widgets, SliderValueIsClampedAndReportsOnlyChanges) {
    UiTestScene s;
    // The name registered here must match the one in the listener below, which names its target by
    // object handle, component name and command name.
    registerComponent<ChangeCounter>("TestChangeCounter");
    auto* counter = s.canvasObject->addComponent<ChangeCounter>();
    auto* slider = s.add("Slider", nullptr, {0, 0}, {300, 40})->addComponent<Slider>();
    slider->onValueChanged.push_back({s.canvasObject->handle(), "TestChangeCounter", "Changed"});
    slider->setValue(0.5f);
    slider->setValue(0.5f);
    EXPECT_EQ(counter->changes, 1);
    slider->setValue(3);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    slider->setValue(-1);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    // Three of the four calls changed the value: to 0.5, to 1 (from 3) and to 0 (from -1). The
    // repeated 0.5 does not count.
    EXPECT_EQ(counter->changes, 3);
}

namespace {
// Two keys make the move: the first keeps its default time, the second ends it at 0.5 s.
AnimatorState slide(const std::string& name, Vec2 from, Vec2 to) {
    AnimatorState st;
    st.name = name;
    AnimatorKey a, b;
    a.position = from;
    b.time = 0.5f;
    b.position = to;
    st.keys = {a, b};
    return st;
}
}  // namespace

TEST(Animator, PlaysNamedStatesFromTheirStartToTheirLastKey) {
    UiTestScene s;
    SceneObject* panel = s.add("SettingPanel", nullptr, {0, -900}, {800, 600});
    auto* anim = panel->addComponent<Animator>();
    anim->states = {slide("SettingPanelUp", {0, -900}, {0, 0}), slide("SettingPanelDown", {0, 0}, {0, -900})};
    auto* rt = panel->getComponent<RectTransform>();

    anim->play("SettingPanelUp");
    EXPECT_EQ(anim->currentState(), "SettingPanelUp");
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, -900);
    s.engine.frame(0.25f);
    EXPECT_NEAR(rt->anchoredPosition.y, -450, 1);  // eased, and symmetric about the middle
    // Another 1.25 s runs well past the last key at 0.5 s, so the panel must have stopped there.
    for (int i = 0; i < 5; ++i) s.engine.frame(0.25f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.y, 0);
    EXPECT_FALSE(anim->isPlaying());

    // Replaying starts again from the state's first key.
    anim->play("SettingPanelDown");
    s.engine.frame(0.1f);
    // After 0.1 s of the 0.5 s move the panel has left 0 but is not yet at the halfway point,
    // -450.
    EXPECT_GT(rt->anchoredPosition.y, -450);
    EXPECT_LT(rt->anchoredPosition.y, 0);
}

TEST(Animator, UnknownStatesLogOneErrorAndChangeNothing) {
    UiTestScene s;
    SceneObject* panel = s.add("Panel", nullptr, {0, 0}, {100, 100});
    auto* anim = panel->addComponent<Animator>();
    anim->states = {slide("Up", {0, 0}, {0, 100})};
    anim->play("Up");
    // Capture starts after the valid play, so the one error counted comes from the unknown name.
    LogCapture log;
    anim->play("Sideways");
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains("Sideways"));
    EXPECT_EQ(anim->currentState(), "Up");
}

TEST(Animator, StatesAnimateScaleAndColourWhenAsked) {
    UiTestScene s;
    SceneObject* star = s.add("Star", nullptr, {0, 0}, {100, 100});
    auto* img = star->addComponent<Image>();
    auto* anim = star->addComponent<Animator>();
    AnimatorState pop;
    pop.name = "Pop";
    pop.animatesPosition = false;
    pop.animatesScale = pop.animatesColor = true;
    AnimatorKey a, b;
    a.scale = Vec3(0);
    a.color = {1, 1, 1, 0};
    b.time = 0.2f;
    b.scale = Vec3(1.5f);
    b.color = {1, 0.8f, 0, 1};
    pop.keys = {a, b};
    anim->states = {pop};
    anim->defaultState = "Pop";
    s.engine.frame(0.01f);  // starts the animator: it plays its default state
    // Ten frames add 0.5 s, past the last key at 0.2 s, so scale and colour must equal that key's
    // values.
    for (int i = 0; i < 10; ++i) s.engine.frame(0.05f);
    EXPECT_FLOAT_EQ(star->localScale().x, 1.5f);
    EXPECT_EQ(img->color, (Color{1, 0.8f, 0, 1}));
    EXPECT_FLOAT_EQ(star->getComponent<RectTransform>()->anchoredPosition.x, 0);
}

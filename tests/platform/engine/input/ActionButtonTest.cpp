/*
 * Sends made-up key and gamepad events through an input system to a canvas of buttons and counts
 * the clicks that come out. The scene helper places each button with a click counter as its target
 * and an action name that should press it. A frame hands over its events first and then steps the
 * engine, so counts are read after the frame. The tests cover held keys, buttons that cannot be
 * pressed, a dialog in front, and one press shared by two actions.
 */
#include <gtest/gtest.h>

#include "platform/engine/data/RegistryBuilders.h"
#include "platform/engine/input/ActionButton.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/input/InputTestKit.h"
#include "platform/engine/ui/UiTestScene.h"

using namespace dune;
using dune::test::keyEvent;
using dune::test::padButtonEvent;

namespace {

// Counts the clicks that reach its button through the command path; may close a panel.
struct Clicks : Component {
    int count = 0;
    // Null means the click is only counted.
    SceneObject* closes = nullptr;
    void Count() {
        ++count;
        // Deactivates the panel from inside the click, so the button being pressed disappears
        // while its own press is still being handled.
        if (closes) closes->setActive(false);
    }
    // Publishes Count under a name, because an onClick entry identifies its target by object,
    // component name and command name.
    template <class B>
    static void describe(B& b) { b.command("Count", &Clicks::Count); }
};

// A canvas with buttons that count their clicks, and a window's input system in front of it.
struct KeyedButtons : test::UiTestScene {
    KeyedButtons() {
        // The engine takes ownership; the returned pointer is kept only to feed events in.
        input = engine.addSystem(std::make_unique<InputSystem>(ui, true));
        // The name must match the one in the onClick entries made by keyed.
        registerComponent<Clicks>("TestActionClicks");
        InputState& in = engine.input();
        in.bind("Back", {{SDL_SCANCODE_ESCAPE}, {SDL_CONTROLLER_BUTTON_B}, {}});
        // Start belongs to both Submit and Pause. Submit is bound first, and the last test depends
        // on that order.
        in.bind("Submit", {{SDL_SCANCODE_RETURN}, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}, {}});
        in.bind("Pause", {{SDL_SCANCODE_P}, {SDL_CONTROLLER_BUTTON_START}, {}});
    }
    Clicks* keyed(const std::string& name, const std::string& action, Vec2 pos, SceneObject* parent = nullptr) {
        Button* b = addButton(name, parent, pos, {200, 100});
        SceneObject& o = b->gameObject();
        auto* clicks = o.addComponent<Clicks>();
        b->onClick.push_back({o.handle(), "TestActionClicks", "Count"});
        o.addComponent<ActionButton>()->action = action;
        // Comes after the components and the action are set, so the button goes live complete.
        engine.activateNew(o);
        return clicks;
    }
    void frame(std::initializer_list<SDL_Event> events) {
        for (auto& e : events) input->handleEvent(e);
        engine.frame(1.0f / 60);
    }
    // Down and up arrive within one frame, so a press must count even though the key is already up
    // when the frame runs.
    void press(SDL_Scancode key) { frame({keyEvent(key, true), keyEvent(key, false)}); }
    InputSystem* input = nullptr;
};

TEST(ActionButton, AKeyPressesItsButtonOncePerPress) {
    KeyedButtons s;
    Clicks* play = s.keyed("Play", "Submit", {0, 0});
    Clicks* pause = s.keyed("Pause", "Pause", {400, 0});
    s.frame({keyEvent(SDL_SCANCODE_RETURN, true)});
    s.frame({});
    s.frame({keyEvent(SDL_SCANCODE_RETURN, false)});
    EXPECT_EQ(play->count, 1) << "held for three frames, pressed once";
    EXPECT_EQ(pause->count, 0);
    s.press(SDL_SCANCODE_P);
    EXPECT_EQ(pause->count, 1);
    // Scripted presses of the action go the same way.
    s.engine.queueInput([](InputState& in) { in.tap("Submit"); });
    // The queued tap is taken up by this frame, so the count can only be read after it.
    s.frame({});
    EXPECT_EQ(play->count, 2);
}

// Each row switches off one thing that a working button needs, and the key must then do nothing.
TEST(ActionButton, OnlyAButtonATapCouldPress) {
    struct Case {
        const char* what;
        void (*change)(Button&);
    };
    const Case cases[] = {
        {"hidden", [](Button& b) { b.gameObject().setActive(false); }},
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"button disabled", [](Button& b) { b.setEnabled(false); }},
        {"key binding disabled", [](Button& b) { b.gameObject().getComponent<ActionButton>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        // A new scene per row, so one row's change cannot hide another's.
        KeyedButtons s;
        Clicks* clicks = s.keyed("Play", "Submit", {0, 0});
        // Applied after the button went live, which tests that the state is looked at when the key
        // comes and not just at setup.
        c.change(*clicks->gameObject().getComponent<Button>());
        s.press(SDL_SCANCODE_RETURN);
        EXPECT_EQ(clicks->count, 0) << c.what;
    }
}

TEST(ActionButton, ADialogInFrontTakesTheKeyFromTheButtonsBehindIt) {
    KeyedButtons s;
    Clicks* play = s.keyed("Play", "Submit", {0, 0});
    // The quit dialog: a full-screen backdrop over the garage, its No button closes it on Escape.
    SceneObject* dialog = s.add("ExitPanel", nullptr, {0, 0}, {1920, 1080});
    // Makes the backdrop catch taps, which is what covers Play for keys as well.
    dialog->addComponent<Image>()->raycastTarget = true;
    s.engine.activateNew(*dialog);
    // A child of the dialog, so it lies in front of the backdrop and can still be pressed.
    Clicks* no = s.keyed("No", "Back", {0, -300}, dialog);
    no->closes = dialog;
    bool backSeen = false;

    s.press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(play->count, 0) << "covered by the dialog";
    s.press(SDL_SCANCODE_ESCAPE);
    // The click has closed the dialog, and other code asking for Back in the same frame must not
    // see that press and act on it a second time.
    backSeen = s.engine.input().backDown();
    EXPECT_EQ(no->count, 1);
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(backSeen) << "the press that closed the dialog is used up";
    s.press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(play->count, 1) << "uncovered again";
}

TEST(ActionButton, OnePressPressesOneButtonInTheOrderTheActionsWereBound) {
    KeyedButtons s;
    // Pause is created before NextLevel, so going by creation order would press the wrong one; the
    // order of the bind calls decides.
    Clicks* pause = s.keyed("Pause", "Pause", {400, 0});
    Clicks* next = s.keyed("NextLevel", "Submit", {0, 0});
    // A gamepad's Start is both the main button and pause: the main button wins while shown.
    s.frame({padButtonEvent(SDL_CONTROLLER_BUTTON_START)});
    EXPECT_EQ(next->count, 1);
    EXPECT_EQ(pause->count, 0);
    // With the first choice hidden, the same Start press must fall through to Pause.
    next->gameObject().setActive(false);
    s.frame({padButtonEvent(SDL_CONTROLLER_BUTTON_START)});
    EXPECT_EQ(next->count, 1);
    EXPECT_EQ(pause->count, 1);
}

}  // namespace

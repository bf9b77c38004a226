/*
 * Feeds synthesised SDL key events through an `InputSystem` into the engine's `InputState` and
 * checks what the bound actions report frame by frame. Events are handed over first and the engine
 * frame runs after them, so a test reads its results once the frame is done. Scripted presses
 * reach the same state, queued for a frame or made directly, and must keep their own hold beside
 * the devices.
 */
#include <gtest/gtest.h>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/input/InputSystem.h"
#include "platform/engine/input/InputTestKit.h"

using namespace dune;
using dune::test::keyEvent;

namespace {

struct InputScene {
    InputScene() {
        auto scenes = std::make_shared<SceneBuilders>();
        // A scene that builds nothing, so no object in it can press or read actions.
        scenes->add("Empty", [](Engine&) {});
        engine.setSceneSource(scenes);
        engine.loadSceneNow("Empty");
        input = engine.addSystem(std::make_unique<InputSystem>(nullptr, true));
        // Each binding lists keys, then pad buttons, then axes. Gas has two keys so that a test
        // can pass the hold from one to the other.
        in().bind("Back", {{SDL_SCANCODE_ESCAPE}, {SDL_CONTROLLER_BUTTON_B}, {}});
        in().bind("Gas", {{SDL_SCANCODE_UP, SDL_SCANCODE_W}, {}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, 0.3f}}});
        in().bind("Fire1", {{SDL_SCANCODE_LCTRL}, {}, {}});
    }
    InputState& in() { return engine.input(); }
    // Handles the events in the order given and then runs a single frame, so several events in one
    // call fall within the same frame.
    void frame(std::initializer_list<SDL_Event> events = {}, float dt = 1.0f / 60) {
        for (auto& e : events) input->handleEvent(e);
        engine.frame(dt);
    }
    Engine engine;
    // The engine owns the system. This pointer only serves to hand it events and is valid as long
    // as `engine` keeps it.
    InputSystem* input = nullptr;
};

}  // namespace

TEST(InputSystem, BoundKeysHoldTheirActionsAndGoDownOnce) {
    InputScene s;
    InputState& in = s.in();
    s.frame({keyEvent(SDL_SCANCODE_ESCAPE, true), keyEvent(SDL_SCANCODE_LCTRL, true), keyEvent(SDL_SCANCODE_W, true)});
    EXPECT_TRUE(in.backDown());
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    EXPECT_TRUE(in.getButton("Gas"));
    EXPECT_EQ(in.value("Gas"), 1.0f);
    s.frame();
    EXPECT_FALSE(in.backDown());
    EXPECT_FALSE(in.getButtonDown("Fire1")) << "down in one frame only";
    EXPECT_TRUE(in.getButton("Fire1"));
    // Either of two keys holds the action; it lets go when the last of them is up.
    s.frame({keyEvent(SDL_SCANCODE_UP, true), keyEvent(SDL_SCANCODE_W, false), keyEvent(SDL_SCANCODE_LCTRL, false)});
    EXPECT_TRUE(in.getButton("Gas"));
    EXPECT_FALSE(in.getButtonDown("Gas")) << "still held: no new press";
    EXPECT_FALSE(in.getButton("Fire1"));
    s.frame({keyEvent(SDL_SCANCODE_UP, false), keyEvent(SDL_SCANCODE_SPACE, true)});
    EXPECT_FALSE(in.getButton("Gas"));
    EXPECT_EQ(in.value("Gas"), 0.0f);
    EXPECT_FALSE(in.getButton("Space")) << "an unbound key is no action";
}

// Both events arrive before the frame runs, so the key is already up by then. The press must still
// be reported for that frame, while the action does not count as held.
TEST(InputSystem, ATapWithinOneFrameStillGoesDown) {
    InputScene s;
    s.frame({keyEvent(SDL_SCANCODE_ESCAPE, true), keyEvent(SDL_SCANCODE_ESCAPE, false)});
    EXPECT_TRUE(s.in().backDown());
    EXPECT_FALSE(s.in().getButton("Back"));
}

TEST(InputSystem, IdleDevicesLeaveScriptedPressesAlone) {
    InputScene s;
    // The queued call takes effect during the next frame, which is why the press is checked only
    // after `frame()`.
    s.engine.queueInput([](InputState& in) { in.pressButton("Gas"); });
    s.frame();
    EXPECT_TRUE(s.in().getButtonDown("Gas"));
    s.frame({keyEvent(SDL_SCANCODE_W, true)});
    s.frame({keyEvent(SDL_SCANCODE_W, false)});
    EXPECT_TRUE(s.in().getButton("Gas")) << "the key's release does not end the scripted press";
    EXPECT_EQ(s.in().value("Gas"), 1.0f);
    s.engine.queueInput([](InputState& in) { in.releaseButton("Gas"); });
    s.frame();
    EXPECT_FALSE(s.in().getButton("Gas"));
}

// Events keep reaching the system while frames are held. Escape goes down and up within the hold
// and must leave no trace, whereas W is still down afterwards and must read as held without a new
// press.
TEST(InputSystem, KeysPressedWhileACardHoldsTheFramesDoNotPressAfterwards) {
    InputScene s;
    s.engine.app().framesHeld = true;
    s.frame({keyEvent(SDL_SCANCODE_ESCAPE, true), keyEvent(SDL_SCANCODE_W, true)});
    s.frame({keyEvent(SDL_SCANCODE_ESCAPE, false)});
    s.engine.app().framesHeld = false;
    s.frame();
    EXPECT_FALSE(s.in().backDown()) << "the card took that Escape";
    EXPECT_TRUE(s.in().getButton("Gas")) << "a key still held is still held";
    EXPECT_FALSE(s.in().getButtonDown("Gas"));
}

TEST(InputSystem, ReportsThatAPlayersDevicesFeedTheActions) {
    InputScene s;
    // Adding the system is not enough: the devices are reported only once a frame has run.
    EXPECT_FALSE(s.in().hasPlayerDevices());
    s.frame();
    EXPECT_TRUE(s.in().hasPlayerDevices());
    EXPECT_FALSE(s.in().hasAccelerometer()) << "no motion sensor under the test driver";
}

// A reader kept for one action reads what getButton reads: before the action has a state, as
// devices and scripts press and release it, and anew for another action or another input.
TEST(InputSystem, AKeptReaderReadsAsAnActionIsLookedUp) {
    InputScene s;
    // Has no system feeding it, so only the direct calls below change it.
    InputState other;
    // The same reader is used for two actions and two inputs, so whatever it remembers must be
    // tied to both the action and the input it was last asked about.
    InputState::HeldReader reader;
    const std::string gas = "Gas", fire = "Fire1";
    EXPECT_FALSE(reader.held(s.in(), gas)) << "no state yet";
    s.frame({keyEvent(SDL_SCANCODE_W, true)});
    EXPECT_TRUE(reader.held(s.in(), gas));
    s.frame({keyEvent(SDL_SCANCODE_W, false)});
    EXPECT_FALSE(reader.held(s.in(), gas));
    // Pressed directly and read without a frame in between, so the reader must follow the current
    // state rather than its last answer.
    s.in().pressButton(gas);
    EXPECT_TRUE(reader.held(s.in(), gas));
    EXPECT_FALSE(reader.held(s.in(), fire)) << "another action is read as itself";
    EXPECT_FALSE(reader.held(other, gas)) << "another input is read as itself";
    other.pressButton(gas);
    EXPECT_TRUE(reader.held(other, gas));
    s.in().releaseButton(gas);
    EXPECT_FALSE(reader.held(s.in(), gas));
}

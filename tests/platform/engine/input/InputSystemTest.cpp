#include <gtest/gtest.h>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneBuilders.h"
#include "platform/engine/input/DrivingButtons.h"
#include "platform/engine/input/InputSystem.h"

using namespace dune;

namespace {
SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

struct InputScene {
    InputScene() {
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Empty", [](Engine&) {});
        engine.setSceneSource(scenes);
        engine.loadSceneNow("Empty");
        input = engine.addSystem(std::make_unique<InputSystem>(nullptr, true));
    }
    void frame(std::initializer_list<SDL_Event> events = {}, float dt = 1.0f / 60) {
        for (auto& e : events) input->handleEvent(e);
        engine.frame(dt);
    }
    Engine engine;
    InputSystem* input = nullptr;
};
}  // namespace

TEST(InputSystem, KeysBecomeTheBackKeyFire1AndTheDrivingButtons) {
    InputScene s;
    InputState& in = s.engine.input();
    s.frame({key(SDL_SCANCODE_ESCAPE, true), key(SDL_SCANCODE_LCTRL, true), key(SDL_SCANCODE_W, true)});
    EXPECT_TRUE(in.backDown());
    EXPECT_TRUE(in.getButtonDown("Fire1"));
    EXPECT_TRUE(in.getButton(driving::kGas));
    s.frame();
    EXPECT_FALSE(in.backDown());
    EXPECT_FALSE(in.getButtonDown("Fire1"));
    EXPECT_TRUE(in.getButton("Fire1"));
    s.frame({key(SDL_SCANCODE_LCTRL, false), key(SDL_SCANCODE_W, false), key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_LEFT, true)});
    EXPECT_FALSE(in.getButton("Fire1"));
    EXPECT_FALSE(in.getButton(driving::kGas));
    EXPECT_TRUE(in.getButton(driving::kHandbrake));
    EXPECT_TRUE(in.getButton(driving::kLeft));
}

TEST(InputSystem, IdleDevicesLeaveScriptedPressesAlone) {
    InputScene s;
    s.engine.queueInput([](InputState& in) { in.pressButton(driving::kGas); });
    s.frame();
    s.frame();
    EXPECT_TRUE(s.engine.input().getButton(driving::kGas));
}

TEST(InputSystem, TiltModeTurnsTheSteeringKeysIntoARateLimitedTilt) {
    InputScene s;
    InputState& in = s.engine.input();
    s.engine.app().emulateTilt = true;
    s.frame({key(SDL_SCANCODE_RIGHT, true)}, 0.1f);
    EXPECT_FALSE(in.getButton(driving::kRight));
    EXPECT_NEAR(in.acceleration().x, 0.25f, 1e-4f);  // 2.5 g per second for 0.1 s
    for (int i = 0; i < 10; ++i) s.frame({}, 0.1f);
    EXPECT_NEAR(in.acceleration().x, 0.7f, 1e-4f);  // full steering tilt, no further
    s.frame({key(SDL_SCANCODE_RIGHT, false)}, 0.1f);
    EXPECT_NEAR(in.acceleration().x, 0.45f, 1e-4f);

    // Out of tilt mode the keys steer and the tilt is left to the device (or a script).
    s.engine.app().emulateTilt = false;
    s.frame({key(SDL_SCANCODE_LEFT, true)}, 0.1f);
    EXPECT_TRUE(in.getButton(driving::kLeft));
    EXPECT_NEAR(in.acceleration().x, 0.45f, 1e-4f);
}

#pragma once
// The player's devices in the input step of the frame: keyboard, mouse and touches (routed to
// the UI as pointers), gamepads through SDL's game controller API, and the device's
// accelerometer where there is one. Keys, gamepad buttons and axes become the actions bound
// to them in the engine's action map (InputState); what the actions mean is the app's and the
// game's business. After the devices, a key press that is bound to an ActionButton presses
// that button (ActionButton.h), also for scripted presses.
//
// While a full-screen card holds the frames the devices are still read, so that keys stay
// in step, but nothing they do then counts as a press once the frames run again.
#include <functional>
#include <map>
#include <vector>

#include <SDL.h>

#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/base/Types.h"

namespace dune {

class UiSystem;
class InputState;

class InputSystem : public EngineSystem {
public:
    // `devices`: read SDL's event queue, gamepads and sensors (a window exists).
    InputSystem(UiSystem* ui, bool devices);
    ~InputSystem() override;
    // Called when the engine destroys this system (the presentation lets go of it).
    std::function<void()> onDestroyed;

    // Window events are handed over by the presentation; they take effect in the next input step.
    void handleEvent(const SDL_Event& e) { events_.push_back(e); }
    // Window coordinates to drawable pixels (HiDPI).
    void setPointerScale(Vec2 s) { pointerScale_ = s; }
    void setDrawableSize(Vec2 s) { drawable_ = s; }
    // Lets go of every key, button and pointer (the window lost focus).
    void releaseAll();
    // The platform took the player away (InputState::kInterrupt): everything held lets go and
    // the button bound to the interruption is pressed now; true when one was.
    bool interrupt(World& engine);
    // A motion sensor outside SDL (the browser's device motion): its latest reading of the
    // acceleration including gravity, in g in the game's axes. From the first reading on it is
    // the device's accelerometer, as an SDL sensor would be.
    void feedAccelerometer(const Vec3& g) {
        fedAccel_ = g;
        fed_ = true;
    }
    // The player refused the browser's motion permission: no reading will come.
    void refuseMotion() { refused_ = true; }
    // Closes the gamepads and sensors (before SDL shuts down); events stop.
    void shutdown();

    void processInput(World& engine) override;
    void beginGui(World& engine) override;

private:
    void readDevices(World& engine, bool presses);
    void handle(World& engine, const SDL_Event& e, bool presses);
    void openController(int index);
    bool keyHeld(int scancode) const;
    bool padButtonHeld(int button) const;
    float axisTravel(int axis, float direction) const;

    UiSystem* ui_;
    bool devices_;
    std::vector<SDL_Event> events_;
    Vec2 pointerScale_{1, 1};
    Vec2 drawable_{1280, 720};
    std::map<int, bool> keys_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Sensor* accel_ = nullptr;
    Vec3 fedAccel_{0, 0, -1};
    bool fed_ = false;
    bool refused_ = false;
};

}  // namespace dune

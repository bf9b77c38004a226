#pragma once
// The player's devices in the input step of the frame: keyboard, mouse and touches (routed to
// the UI as pointers), gamepads through SDL's game controller API, and the device's
// accelerometer where there is one (or a tilt emulated from the steering keys or a stick when
// tilt steering is chosen). Keys: Escape / gamepad Back or B: the back key; left Ctrl /
// gamepad A: "Fire1"; arrows or WASD, Space, gamepad triggers and stick: the driving buttons
// (DrivingButtons.h); C / gamepad Y: the next camera.
#include <functional>
#include <map>
#include <vector>

#include <SDL.h>

#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/core/Types.h"

namespace dune {

class UiSystem;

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
    // Closes the gamepads and sensors (before SDL shuts down); events stop.
    void shutdown();

    void processInput(Engine& engine) override;

    float deadZone = 0.2f;          // of a stick's travel
    float tiltRate = 2.5f;          // g per second the emulated tilt may change
    float tiltFull = 0.7f;          // g of emulated tilt at full steering

private:
    enum Drive { Gas, Brake, Left, Right, Handbrake, DriveCount };
    void handle(Engine& engine, const SDL_Event& e);
    void setVirtual(Engine& engine, const char* name, bool held, bool& last);
    void nextCamera(Engine& engine);
    void openController(int index);
    float stickX() const;

    UiSystem* ui_;
    bool devices_;
    std::vector<SDL_Event> events_;
    Vec2 pointerScale_{1, 1};
    Vec2 drawable_{1280, 720};
    std::map<SDL_Scancode, bool> keys_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    SDL_Sensor* accel_ = nullptr;
    bool fireKey_ = false, firePad_ = false, fireLast_ = false;
    bool driveLast_[DriveCount] = {};
    float tilt_ = 0;
};

}  // namespace dune

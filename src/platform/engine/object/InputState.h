#pragma once
// The input action map: what the player's hands did this frame, as named actions. The app
// declares the actions and binds keys, gamepad buttons and stick or trigger axes (with dead
// zones) to them; the input system turns the devices into action states before the frame's
// other steps; scripts (the QA console, tests, a driver) press and release actions too. Game
// code and the vehicle package read actions by name and know no keys.
//
// An action is held while any source holds it: the devices, or a scripted press. Its value
// is 0..1 (a key or a press gives 1; an axis gives its travel past the dead zone, rescaled to
// reach 1 at full travel). It went down this frame when a source pressed it while it was not
// held, or when a bound key or button went down even if it came up again within the frame.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/Types.h"

namespace dune {

// What a gamepad axis contributes to an action: one direction of a stick or a trigger.
struct AxisBinding {
    int axis = 0;           // SDL_GameControllerAxis
    float direction = 1;    // +1: positive travel holds the action, -1: negative travel
    float deadZone = 0.2f;  // travel (0..1) below which the axis counts as at rest
};

// The device inputs bound to one action. Codes are SDL's: SDL_Scancode for keys,
// SDL_GameControllerButton for gamepad buttons.
struct ActionBinding {
    std::vector<int> keys;
    std::vector<int> buttons;
    std::vector<AxisBinding> axes;
};

class InputState {
public:
    // The back key's action (Escape, a phone's back key): the platform's own.
    static constexpr const char* kBack = "Back";
    // The platform took the player away mid-game (the window minimized, the page hidden, a
    // phone turned upright): the button bound to it is pressed at once (the game's pause).
    static constexpr const char* kInterrupt = "Interrupt";

    // --- Declaring and binding (the app) ---
    // Declares the action if new and adds these inputs to it. Actions keep the order in which
    // they were first declared (the order in which key presses reach buttons, ActionButton).
    void bind(const std::string& action, const ActionBinding& binding);
    const std::vector<std::string>& actions() const { return order_; }
    const ActionBinding* binding(std::string_view action) const;
    // Every declared action that this key / gamepad button is bound to.
    std::vector<std::string> actionsForKey(int scancode) const;
    std::vector<std::string> actionsForButton(int button) const;

    // --- Reading (game code, the vehicle package) ---
    bool getButton(std::string_view action) const;      // held now
    bool getButtonDown(std::string_view action) const;  // went down this frame
    float value(std::string_view action) const;         // 0..1
    bool backDown() const { return getButtonDown(kBack); }
    bool anyDown() const;  // some action went down this frame
    // Device acceleration in g, as a phone reports it (x: tilt to the right is positive).
    const Vec3& acceleration() const { return acceleration_; }
    // A motion sensor feeds acceleration() (else it moves only when something sets it).
    bool hasAccelerometer() const { return accelerometer_; }
    // The player refused the motion sensor's permission (a browser asks), and none reads.
    bool motionRefused() const { return motionRefused_; }
    // A player's keyboard and gamepads feed the actions (a window is open).
    bool hasPlayerDevices() const { return playerDevices_; }

    // Whether one action is held, for code that asks on every step (a driving button): the
    // action's state is searched for by name until it has one, then read where it sits (an
    // action's state, once made, stays for the input's lifetime).
    class HeldReader {
    public:
        bool held(const InputState& input, const std::string& action);

    private:
        const InputState* input_ = nullptr;
        std::string action_;
        const void* state_ = nullptr;
    };

    // --- Scripted presses (the QA console, tests, drivers) ---
    void pressButton(const std::string& action);  // held until released
    void releaseButton(const std::string& action);
    void pressBack() { tap(kBack); }
    // Down this frame without being held (a press and release within the frame).
    void tap(const std::string& action);
    // A press already answered (a key press that pressed a button) is not seen again this frame.
    void consume(std::string_view action);

    // --- The input system ---
    void beginFrame();
    void setDevice(const std::string& action, bool held, float value);
    void setAcceleration(const Vec3& a) { acceleration_ = a; }
    void setHasAccelerometer(bool on) { accelerometer_ = on; }
    void setMotionRefused(bool refused) { motionRefused_ = refused; }
    void setHasPlayerDevices(bool on) { playerDevices_ = on; }

private:
    struct State {
        bool device = false;
        float deviceValue = 0;
        bool script = false;
        bool down = false;
        bool held() const { return device || script; }
    };
    const State* find(std::string_view action) const;

    std::map<std::string, ActionBinding, std::less<>> bindings_;
    std::vector<std::string> order_;
    std::map<std::string, State, std::less<>> states_;
    Vec3 acceleration_{0, 0, -1};
    bool accelerometer_ = false;
    bool motionRefused_ = false;
    bool playerDevices_ = false;
};

}  // namespace dune

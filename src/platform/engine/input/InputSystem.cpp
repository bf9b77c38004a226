/*
 * Feeds keyboard, mouse, touch, game controllers and an accelerometer into the World's InputState
 * and the UI's pointers. Queued events pass through handle(), which updates the held keys and open
 * pads and taps actions; readDevices() then polls the bindings to set each action's level.
 * processInput() does this before ActionButton::pressFor(), so a button answers a press in the
 * same step. While frames are held, beginGui() does the same reading without the taps.
 */
#include "platform/engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object/World.h"
#include "platform/engine/input/ActionButton.h"
#include "platform/engine/ui/UiSystem.h"

namespace dune {

InputSystem::InputSystem(UiSystem* ui, bool devices) : ui_(ui), devices_(devices) {
    if (!devices_) return;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) openController(i);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accel_ = SDL_SensorOpen(i);
            break;
        }
}

InputSystem::~InputSystem() {
    shutdown();
    if (onDestroyed) onDestroyed();
}

// A second call returns at once because devices_ is cleared, so the destructor may follow an
// explicit shutdown. Pads and sensor are closed before their SDL subsystems quit.
void InputSystem::shutdown() {
    if (!devices_) return;
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (accel_) SDL_SensorClose(accel_);
    accel_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    devices_ = false;
    events_.clear();
    keys_.clear();
}

void InputSystem::openController(int index) {
    // SDL also announces the pads that were there at start-up: each is opened once.
    if (!SDL_IsGameController(index) || pads_.count(SDL_JoystickGetDeviceInstanceID(index))) return;
    // `index` is SDL's device index, which can shift as pads come and go; the map is keyed by
    // instance id, which is also what the removal event carries.
    if (SDL_GameController* pad = SDL_GameControllerOpen(index))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

void InputSystem::releaseAll() {
    keys_.clear();
    if (ui_) ui_->cancelPointers();
}

bool InputSystem::interrupt(World& engine) {
    releaseAll();
    return ActionButton::pressNow(engine, ui_, InputState::kInterrupt);
}

bool InputSystem::keyHeld(int scancode) const {
    auto it = keys_.find(scancode);
    return it != keys_.end() && it->second;
}

bool InputSystem::padButtonHeld(int button) const {
    for (auto& [id, pad] : pads_)
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button))) return true;
    return false;
}

// The largest travel of that axis in that direction over every pad, 0..1.
float InputSystem::axisTravel(int axis, float direction) const {
    // Starting from 0 discards travel the opposite way. SDL axes reach -32768, so full travel with
    // direction -1 comes out just above 1 and is clipped.
    float best = 0;
    for (auto& [id, pad] : pads_) {
        float v = SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(axis)) / 32767.0f * direction;
        best = std::max(best, std::min(1.0f, v));
    }
    return best;
}

// With `presses` false, keys, pads and pointers are still tracked, but no action is tapped.
void InputSystem::handle(World& engine, const SDL_Event& e, bool presses) {
    InputState& in = engine.input();
    switch (e.type) {
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so a key cleared by releaseAll() is not marked held again by
            // its repeats.
            if (e.key.repeat) break;
            keys_[e.key.keysym.scancode] = true;
            // A tap shorter than a frame still counts as a press (of an action not held already).
            if (presses)
                for (const std::string& a : in.actionsForKey(e.key.keysym.scancode))
                    if (!in.getButton(a)) in.tap(a);
            break;
        case SDL_KEYUP: keys_[e.key.keysym.scancode] = false; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes up from touches are skipped: the finger events below
            // already deliver them, and one touch would otherwise act as two pointers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !ui_) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) ui_->pointerDown(-1, Vec2(e.button.x, e.button.y) * pointerScale_);
            else ui_->pointerUp(-1, Vec2(e.button.x, e.button.y) * pointerScale_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !ui_) break;
            ui_->pointerMove(-1, Vec2(e.motion.x, e.motion.y) * pointerScale_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!ui_) break;
            // Masking to 30 bits keeps the id non-negative, so it cannot collide with -1, the
            // mouse's pointer id.
            int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
            // SDL gives finger positions as fractions of the window, hence the scaling by the
            // drawable size.
            Vec2 p = Vec2(e.tfinger.x, e.tfinger.y) * drawable_;
            if (e.type == SDL_FINGERDOWN) ui_->pointerDown(id, p);
            else if (e.type == SDL_FINGERUP) ui_->pointerUp(id, p);
            else ui_->pointerMove(id, p);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = pads_.find(e.cdevice.which);
            if (it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (presses)
                for (const std::string& a : in.actionsForButton(e.cbutton.button))
                    if (!in.getButton(a)) in.tap(a);
            break;
        default: break;
    }
}

void InputSystem::readDevices(World& engine, bool presses) {
    InputState& in = engine.input();
    in.setHasPlayerDevices(true);
    in.setHasAccelerometer(accel_ != nullptr || fed_);
    in.setMotionRefused(refused_ && !accel_ && !fed_);
    // Taken out before the loop, so an event queued during handling waits for the next read and
    // does not disturb the iteration.
    auto events = std::move(events_);
    events_.clear();
    for (const SDL_Event& e : events) handle(engine, e, presses);

    for (const std::string& name : in.actions()) {
        const ActionBinding& b = *in.binding(name);
        float value = 0;
        for (int k : b.keys)
            if (keyHeld(k)) value = 1;
        for (int button : b.buttons)
            if (padButtonHeld(button)) value = 1;
        for (const AxisBinding& axis : b.axes) {
            // Rescaled past the dead zone, so that the stick still reaches full travel.
            const float travel = axisTravel(axis.axis, axis.direction);
            // With a dead zone of 0.2, travel 0.6 gives 0.4 / 0.8 = 0.5 and travel 1 gives 1. The
            // strongest source wins, so a held key keeps the value at 1.
            if (travel > axis.deadZone) value = std::max(value, (travel - axis.deadZone) / std::max(1e-3f, 1 - axis.deadZone));
        }
        in.setDevice(name, value > 0, value);
    }

    if (accel_) {
        float v[3] = {0, 0, 0};
        // SDL reports metres per second squared, pointing away from the ground at rest; negated
        // and divided, that is about one unit towards it. A failed read leaves the earlier
        // acceleration in place.
        if (SDL_SensorGetData(accel_, v, 3) == 0) in.setAcceleration(-Vec3(v[0], v[1], v[2]) / SDL_STANDARD_GRAVITY);
    } else if (fed_) {
        in.setAcceleration(fedAccel_);
    }
}

// Buttons are served even without devices, from whatever presses the InputState already holds.
void InputSystem::processInput(World& engine) {
    if (devices_) readDevices(engine, true);
    ActionButton::pressFor(engine, ui_);
}

void InputSystem::beginGui(World& engine) {
    // Frames held by a full-screen card: the card reads its own keys; ours only keep in step,
    // and whatever went down meanwhile is over before the next running frame begins.
    if (devices_ && engine.app().framesHeld) readDevices(engine, false);
}

}  // namespace dune

#include "platform/engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/data/Registry.h"
#include "platform/engine/input/DrivingButtons.h"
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

void InputSystem::shutdown() {
    if (!devices_) return;
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (accel_) SDL_SensorClose(accel_);
    accel_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    devices_ = false;
    events_.clear();
}

void InputSystem::openController(int index) {
    // SDL also announces the pads that were there at start-up: each is opened once.
    if (!SDL_IsGameController(index) || pads_.count(SDL_JoystickGetDeviceInstanceID(index))) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
}

void InputSystem::releaseAll() {
    keys_.clear();
    fireKey_ = firePad_ = false;
    if (ui_) ui_->cancelPointers();
}

float InputSystem::stickX() const {
    float best = 0;
    for (auto& [id, pad] : pads_) {
        float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        if (std::fabs(x) > std::fabs(best)) best = x;
    }
    if (std::fabs(best) < deadZone) return 0;
    // Rescale past the dead zone so that the stick still reaches full travel.
    float s = (std::fabs(best) - deadZone) / (1 - deadZone);
    return std::copysign(std::min(1.0f, s), best);
}

void InputSystem::nextCamera(Engine& engine) {
    for (Component* c : engine.liveComponents()) {
        if (!c || !c->type() || c->type()->name != "CameraSwitcher" || !c->isActiveAndEnabled()) continue;
        if (const CommandInfo* cmd = c->type()->command("ChangeCamera")) cmd->run(*c);
        return;
    }
}

void InputSystem::handle(Engine& engine, const SDL_Event& e) {
    InputState& in = engine.input();
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            keys_[e.key.keysym.scancode] = true;
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) in.pressBack();
            if (e.key.keysym.scancode == SDL_SCANCODE_C) nextCamera(engine);
            break;
        case SDL_KEYUP: keys_[e.key.keysym.scancode] = false; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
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
            int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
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
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) in.pressBack();
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_Y) nextCamera(engine);
            break;
        default: break;
    }
}

void InputSystem::setVirtual(Engine& engine, const char* name, bool held, bool& last) {
    // Only changes are written, so presses from scripts are not undone by idle devices.
    if (held == last) return;
    last = held;
    if (held) engine.input().pressButton(name);
    else engine.input().releaseButton(name);
}

void InputSystem::processInput(Engine& engine) {
    if (!devices_) return;
    auto events = std::move(events_);
    events_.clear();
    for (const SDL_Event& e : events) handle(engine, e);

    auto key = [&](SDL_Scancode s) { auto it = keys_.find(s); return it != keys_.end() && it->second; };
    bool padA = false, padX = false;
    float trigR = 0, trigL = 0;
    for (auto& [id, pad] : pads_) {
        padA |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) != 0;
        padX |= SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X) != 0;
        trigR = std::max(trigR, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f);
        trigL = std::max(trigL, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f);
    }
    const float stick = stickX();
    setVirtual(engine, "Fire1", key(SDL_SCANCODE_LCTRL) || padA, fireLast_);

    const bool steerLeft = key(SDL_SCANCODE_LEFT) || key(SDL_SCANCODE_A) || stick < 0;
    const bool steerRight = key(SDL_SCANCODE_RIGHT) || key(SDL_SCANCODE_D) || stick > 0;
    const bool tiltMode = engine.app().emulateTilt && !accel_;
    setVirtual(engine, driving::kGas, key(SDL_SCANCODE_UP) || key(SDL_SCANCODE_W) || trigR > 0.3f, driveLast_[Gas]);
    setVirtual(engine, driving::kBrake, key(SDL_SCANCODE_DOWN) || key(SDL_SCANCODE_S) || trigL > 0.3f, driveLast_[Brake]);
    setVirtual(engine, driving::kLeft, steerLeft && !tiltMode, driveLast_[Left]);
    setVirtual(engine, driving::kRight, steerRight && !tiltMode, driveLast_[Right]);
    setVirtual(engine, driving::kHandbrake, key(SDL_SCANCODE_SPACE) || padX, driveLast_[Handbrake]);

    if (accel_) {
        float v[3] = {0, 0, 0};
        if (SDL_SensorGetData(accel_, v, 3) == 0) engine.input().setAcceleration(-Vec3(v[0], v[1], v[2]) / SDL_STANDARD_GRAVITY);
    } else if (tiltMode) {
        // The emulated device turns no faster than a hand would turn a phone.
        float target = stick != 0 ? stick * tiltFull : (steerRight ? tiltFull : 0) - (steerLeft ? tiltFull : 0);
        float step = tiltRate * std::max(0.0f, engine.time().unscaledDeltaTime);
        tilt_ += std::clamp(target - tilt_, -step, step);
        engine.input().setAcceleration({tilt_, 0, -std::sqrt(std::max(0.0f, 1 - tilt_ * tilt_))});
    }
}

}  // namespace dune

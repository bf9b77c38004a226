#include "platform/vehicle/ControlButton.h"

#include <algorithm>

#include "platform/engine/runtime/Engine.h"

namespace dune {

void ControlButton::setHeld(Source source, bool held) {
    unsigned bit = 1u << static_cast<int>(source);
    held_ = held ? (held_ | bit) : (held_ & ~bit);
    pressing = held_ != 0;
}

void ControlButton::readAction() {
    if (!action.empty()) setHeld(Source::Action, actionHolds && actionHeld_.held(engine().input(), action));
}

// Every frame the button shows what holds it; the value moves on the physics steps, which the
// car reads, so that how long a key was held, not how many frames showed it, sets the input.
void ControlButton::update() { readAction(); }

// Game time: a paused game (speed 0) runs no steps and leaves the pedals where they are.
void ControlButton::fixedUpdate() {
    readAction();
    const float dt = engine().time().fixedDeltaTime;
    float target = pressing ? 1.0f : 0.0f;
    if (input < target)
        input = std::min(target, input + sensitivity * dt);
    else if (input > target)
        input = std::max(target, input - sensitivity * dt);
}

// Hidden, the button no longer counts as held by its action.
void ControlButton::onDisable() { setHeld(Source::Action, false); }

}  // namespace dune

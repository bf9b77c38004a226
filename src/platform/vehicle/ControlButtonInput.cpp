#include "platform/vehicle/ControlButtonInput.h"

#include <utility>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/SceneObject.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {
namespace {
float valueOf(const VehicleController& car, const ObjectRef& ref) {
    ControlButton* b = car.button(ref);
    return b ? b->input : 0.0f;
}
}  // namespace

VehicleController* ControlButtonInput::car() const { return gameObject().getComponent<VehicleController>(); }

// The driving actions hold the buttons of the car in the driver's hands (as the Keyboard source).
void ControlButtonInput::holdFromActions(VehicleController& c) {
    const InputState& in = engine().input();
    const std::pair<const ObjectRef*, const char*> bindings[] = {{&c.gasButton, "Gas"},
                                                                 {&c.brakeButton, "Brake"},
                                                                 {&c.leftButton, "Left"},
                                                                 {&c.rightButton, "Right"},
                                                                 {&c.handbrakeButton, "Handbrake"}};
    for (auto& [ref, action] : bindings) {
        const bool held = c.canControl && c.isActiveAndEnabled() && in.getButton(action);
        if (ControlButton* b = c.button(*ref); b && b->isHeld(ControlButton::Source::Keyboard) != held)
            b->setHeld(ControlButton::Source::Keyboard, held);
    }
}

void ControlButtonInput::update() {
    VehicleController* c = car();
    if (!c || !c->useOnScreenButtons) return;
    holdFromActions(*c);
    c->setDriverInput(valueOf(*c, c->gasButton), valueOf(*c, c->brakeButton),
                      valueOf(*c, c->rightButton) - valueOf(*c, c->leftButton), valueOf(*c, c->handbrakeButton));
}

// Switched off, it lets go of the car.
void ControlButtonInput::onDisable() {
    if (VehicleController* c = car(); c && c->useOnScreenButtons) c->setDriverInput(0, 0, 0, 0);
}

}  // namespace dune

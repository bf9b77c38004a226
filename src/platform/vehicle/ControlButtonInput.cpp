#include "platform/vehicle/ControlButtonInput.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"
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

void ControlButtonInput::fixedUpdate() {
    VehicleController* c = car();
    if (!c || !c->useOnScreenButtons) return;
    // Keys and pads hold the car's buttons only while the car is in the driver's hands.
    const bool inHand = c->canControl && c->isActiveAndEnabled();
    for (const ObjectRef* ref : {&c->gasButton, &c->brakeButton, &c->leftButton, &c->rightButton, &c->handbrakeButton})
        if (ControlButton* b = c->button(*ref)) b->actionHolds = inHand;
    c->setDriverInput(valueOf(*c, c->gasButton), valueOf(*c, c->brakeButton),
                      valueOf(*c, c->rightButton) - valueOf(*c, c->leftButton), valueOf(*c, c->handbrakeButton));
}

// Switched off, it lets go of the car.
void ControlButtonInput::onDisable() {
    if (VehicleController* c = car(); c && c->useOnScreenButtons) c->setDriverInput(0, 0, 0, 0);
}

}  // namespace dune

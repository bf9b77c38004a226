#include "platform/vehicle/ControlButtonInput.h"

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/SceneObject.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {
VehicleController* ControlButtonInput::car() { return car_.on(&gameObject()); }

void ControlButtonInput::fixedUpdate() {
    VehicleController* c = car();
    if (!c || !c->useOnScreenButtons) return;
    // Keys and pads hold the car's buttons only while the car is in the driver's hands.
    const bool inHand = c->canControl && c->isActiveAndEnabled();
    ControlButton* gas = c->button(c->gasButton);
    ControlButton* brake = c->button(c->brakeButton);
    ControlButton* left = c->button(c->leftButton);
    ControlButton* right = c->button(c->rightButton);
    ControlButton* handbrake = c->button(c->handbrakeButton);
    for (ControlButton* b : {gas, brake, left, right, handbrake})
        if (b) b->actionHolds = inHand;
    auto valueOf = [](const ControlButton* b) { return b ? b->input : 0.0f; };
    c->setDriverInput(valueOf(gas), valueOf(brake), valueOf(right) - valueOf(left), valueOf(handbrake));
}

// Switched off, it lets go of the car.
void ControlButtonInput::onDisable() {
    if (VehicleController* c = car(); c && c->useOnScreenButtons) c->setDriverInput(0, 0, 0, 0);
}

}  // namespace dune

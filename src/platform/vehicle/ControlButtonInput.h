#pragma once
// Drives the car on its object from its on-screen control buttons: gas, brake and handbrake as
// the pedals, the right button's value minus the left one's as the steering. The driving
// actions (keyboard, gamepad) press the same buttons (ControlButton::action), so this one path
// serves every way of driving. It feeds the car only while the car drives by its
// on-screen buttons, on each physics step, so that the car gets the same input at any frame rate.
#include "platform/engine/object/Component.h"
#include "platform/engine/object/FoundComponent.h"
#include "platform/vehicle/DrivingStepOrder.h"

namespace dune {

class VehicleController;

class ControlButtonInput : public Component {
public:
    void fixedUpdate() override;
    int fixedStepOrder() const override { return drivingstep::kButtonInput; }
    void onDisable() override;

private:
    VehicleController* car();
    FoundComponent<VehicleController> car_;
};

}  // namespace dune

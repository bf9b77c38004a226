#include "platform/vehicle/VehicleController.h"

#include <glm/glm.hpp>

namespace dune {
namespace {
VehicleController::SpeedRule& speedRule() {
    static VehicleController::SpeedRule rule;
    return rule;
}
VehicleController::LayoutRule& layoutRule() {
    static VehicleController::LayoutRule rule;
    return rule;
}
}  // namespace

struct VehicleController::Impl {};

void VehicleController::setSpeedRule(SpeedRule rule) { speedRule() = std::move(rule); }
void VehicleController::setLayoutRule(LayoutRule rule) { layoutRule() = std::move(rule); }
void VehicleController::resetRules() {
    speedRule() = nullptr;
    layoutRule() = nullptr;
}

void VehicleController::startStopEngine() {
    if (engineRunning) {
        engineRunning = false;
        engineStarting = false;
    } else if (!engineStarting) {
        engineRunning = true;
    }
}
void VehicleController::killEngine() {
    engineRunning = false;
    engineStarting = false;
}

ControlButton* VehicleController::button(const ObjectRef& r) const {
    SceneObject* o = r.get();
    return o ? o->getComponent<ControlButton>() : nullptr;
}

float VehicleController::steerInput() const {
    ControlButton* r = button(rightButton);
    ControlButton* l = button(leftButton);
    return (r ? r->input : 0.f) - (l ? l->input : 0.f);
}
bool VehicleController::wheelsOnGround() const { return false; }

void VehicleController::awake() {}
void VehicleController::start() {}
void VehicleController::fixedUpdate() {}
void VehicleController::update() {}
void VehicleController::onGUI() {
    if (!canControl || !useOnScreenButtons) return;
    if (auto& rule = layoutRule()) {
        rule(*this);
        return;
    }
    for (const ObjectRef* r : {&gasButton, &brakeButton, &leftButton, &rightButton, &handbrakeButton})
        if (SceneObject* o = r->get()) o->setActive(true);
}
void VehicleController::onEnable() {}
void VehicleController::onDisable() {}
void VehicleController::onDestroy() {}

}  // namespace dune

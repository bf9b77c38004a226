/*
 * Copies the car's speed into a label in lateUpdate, looking for a car in start only when none is
 * wired.
 */
#include "platform/vehicle/Speedometer.h"

#include <cmath>
#include <string>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune {

std::string speedReadOut(float speed) {
    // Written as a negation so that NaN also reads "0"; 79.5 rounds to 80.
    if (!(speed > 0)) return "0";
    return std::to_string(std::lround(speed));
}

void Speedometer::start() {
    if (!car.get()) car = engine().findComponent<VehicleController>();
}

void Speedometer::lateUpdate() {
    Text* label = gameObject().getComponent<Text>();
    VehicleController* controller = car.get();
    if (label && controller) label->text = speedReadOut(controller->speed);
}

}  // namespace dune

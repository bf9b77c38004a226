#pragma once
// The dashboard's speed read-out: writes the car's speed value, a whole number, into the text
// label on its own object every frame. Without a car wired, it reads the scene's car controller.
#include "platform/engine/object/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {

class Speedometer : public Component {
public:
    ComponentRef<VehicleController> car;
    void start() override;
    void lateUpdate() override;
    template <class B>
    static void describe(B& b) {
        b.field("car", &Speedometer::car);
    }
};

// The read-out's text for a speed value: the nearest whole number, never below 0.
std::string speedReadOut(float speed);

}  // namespace dune

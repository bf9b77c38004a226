#pragma once
// The air on the car: drag against its motion and, on its wheels, downforce.
#include "platform/engine/base/Types.h"

namespace dune {

class RigidBody;

class VehicleAero {
public:
    struct Settings {
        float drag = 0.35f;   // N per (m/s)^2
        float downforce = 3;  // N per (m/s)^2, while a wheel touches
    };
    static void step(const Settings& s, RigidBody& body, const Vec3& velocity, const Vec3& up, bool onWheels);
};

}  // namespace dune

#pragma once
// A little control in the air: steering and pedals tip the car, and it levels itself to land on
// its wheels, its tumbling calmed while its spin about its own up is kept.
#include "platform/engine/base/Types.h"

namespace dune {

class RigidBody;

class VehicleAirControl {
public:
    struct Settings {
        float strength = 1.5f;  // radians per second squared at full input
    };
    // steer -1..1 (the eased steering), pitch -1..1 (gas minus brake).
    static void step(const Settings& s, RigidBody& body, float steer, float pitch, const Vec3& up, const Vec3& right);
};

}  // namespace dune

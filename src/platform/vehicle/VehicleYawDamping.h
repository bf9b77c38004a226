#pragma once
// On its wheels the car turns at the rate its steered wheels ask for (v tan(angle) / wheelbase,
// positive to the right) and no faster: the body's yaw rate is pulled toward it, so the car
// straightens when the steering is let go and a short tap corrects rather than spins.
#include "platform/engine/base/Types.h"

namespace dune {

class RigidBody;

class VehicleYawDamping {
public:
    struct Settings {
        float rate = 5;  // per second: the share of the difference taken in one second
    };
    // forward: m/s along the nose; strength 0..1 (a pulled handbrake, fewer wheels down: less).
    static void step(const Settings& s, RigidBody& body, float forward, const Vec3& up, float steerRadians, float strength,
                     float wheelbase, float dt);
};

}  // namespace dune

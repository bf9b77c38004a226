#pragma once
// The car's brakes: the foot brake on every wheel, the handbrake on its wheels (which also lets
// their grip go), a holding brake while the car is parked and a little rolling resistance while
// no pedal is pressed.
#include <vector>

#include "platform/vehicle/WheelSettings.h"

class btRaycastVehicle;

namespace dune {

class VehicleBrakes {
public:
    struct Settings {
        float brakeForce = 3500;      // N per wheel at full brake
        float handbrakeForce = 6000;  // N per handbrake wheel
        float handbrakeGrip = 0.55f;  // side grip left on the handbrake wheels while it is pulled
    };
    // What the driver asks of them this step.
    struct Command {
        float braking = 0;    // 0..1 of the foot brake
        float handbrake = 0;  // 0..1
        bool idle = false;    // no pedal pressed
        bool parked = false;  // idle and (nearly) standing
    };
    static constexpr float kRollingResistance = 0.04f;  // of the brake force, while no pedal is pressed

    // Sets each wheel's brake and grip for one step of `dt` seconds.
    static void step(const Settings& s, const Command& c, const std::vector<WheelSettings>& wheels, btRaycastVehicle& rig, float dt);
    // Out of the driver's hands: the car rolls out against its rolling resistance.
    static void rollOut(const Settings& s, btRaycastVehicle& rig, float dt);
};

}  // namespace dune

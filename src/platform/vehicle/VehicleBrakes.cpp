/*
 * Turns pedal demands into per-wheel brake impulses and tyre grip, written afresh each step
 * because the rig keeps the last values set.
 */
#include "platform/vehicle/VehicleBrakes.h"

#include <algorithm>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

namespace dune {

void VehicleBrakes::step(const Settings& s, const Command& c, const std::vector<WheelSettings>& wheels, btRaycastVehicle& rig, float dt) {
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < rig.getNumWheels(); ++i) {
        const WheelSettings& w = wheels[i];
        const int wi = static_cast<int>(i);
        // Demands on one wheel are not added up: the largest wins.
        float brakeN = c.braking * s.brakeForce;
        if (c.parked) brakeN = std::max(brakeN, s.brakeForce * 0.5f);
        else if (c.idle) brakeN = std::max(brakeN, s.brakeForce * kRollingResistance);  // and engine braking
        if (w.handbrake && c.handbrake > 0) brakeN = std::max(brakeN, c.handbrake * s.handbrakeForce);
        // Bullet takes a brake as the largest rolling impulse of one step.
        rig.setBrake(brakeN * dt, wi);
        // Grip fades in proportion to the pull: with handbrakeGrip 0.55, a half pull leaves 0.775
        // of the wheel's friction.
        rig.getWheelInfo(wi).m_frictionSlip = w.friction * (w.handbrake && c.handbrake > 0 ? 1 - (1 - s.handbrakeGrip) * c.handbrake : 1);
    }
}

// Engine force is cleared too, since the wheels would otherwise keep the drive of the last step.
void VehicleBrakes::rollOut(const Settings& s, btRaycastVehicle& rig, float dt) {
    for (int i = 0; i < rig.getNumWheels(); ++i) {
        rig.applyEngineForce(0, i);
        rig.setBrake(s.brakeForce * kRollingResistance * dt, i);
    }
}

}  // namespace dune

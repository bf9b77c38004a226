#pragma once
// The car's automatic gearbox: from the speed value to the gear and the engine's speed, and from
// the engine's torque to the drive force at the wheels. Gear changes follow the speed value (the
// game's rule), so the gearbox and the dashboard agree.
#include <vector>

#include "platform/vehicle/VehicleEngine.h"

namespace dune {

class VehicleTransmission {
public:
    struct Settings {
        std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
        float finalDrive = 3.6f;
        float topSpeed = 200;  // in speed-value units
    };

    // Shifts for the current speed value (never negative) and works out the engine's speed.
    void step(const Settings& s, const VehicleEngine::Settings& engine, float speedValue);
    // Total drive force at the wheels (N) for a throttle of 0..1 and a wheel radius.
    float driveForce(const Settings& s, const VehicleEngine::Settings& engine, float throttle, float wheelRadius) const;
    // The first gear's force, for reversing.
    float firstGearForce(const Settings& s, const VehicleEngine::Settings& engine, float throttle, float wheelRadius) const;
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }  // 1-based
    // Top of gear n (1-based) in speed-value units.
    static float gearTop(const Settings& s, int gear);

private:
    int gear_ = 1;
    float rpm_ = 0;
};

}  // namespace dune

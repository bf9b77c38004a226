#pragma once
// The car's engine and automatic gearbox, as numbers: from the speed value and the pedal to
// engine speed, gear and the drive force at the wheels. Gear changes follow the speed value
// (the game's rule), so the gearbox and the dashboard agree.
#include <vector>

namespace dune {

struct DrivetrainSettings {
    float idleRpm = 900, maxRpm = 7000;
    float maxEngineTorque = 420;        // N m at the peak of the curve
    std::vector<float> torqueCurve;     // 0..1 over idle..max rpm; empty: a typical petrol curve
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
    float finalDrive = 3.6f;
    float topSpeed = 200;               // in speed-value units
};

class Drivetrain {
public:
    // Advances the gearbox for the current speed value (never negative).
    void update(const DrivetrainSettings& s, float speedValue);
    // Total drive force at the wheels (N) for a throttle of 0..1 and a wheel radius.
    float driveForce(const DrivetrainSettings& s, float throttle, float wheelRadius) const;
    // The first gear's force, for reversing.
    float firstGearForce(const DrivetrainSettings& s, float throttle, float wheelRadius) const;
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }  // 1-based
    void reset() {
        gear_ = 1;
        rpm_ = 0;
    }
    // Top of gear n (1-based) in speed-value units.
    static float gearTop(const DrivetrainSettings& s, int gear);
    static float torqueAt(const DrivetrainSettings& s, float rpm);

private:
    int gear_ = 1;
    float rpm_ = 0;
};

}  // namespace dune

#pragma once
// The car's steering: the wheels ease in toward the driver's steering and come back quicker,
// and full lock narrows with the speed value.
#include <vector>

#include "platform/vehicle/WheelSettings.h"

class btRaycastVehicle;

namespace dune {

class VehicleSteering {
public:
    // Full lock is maxSteerAngle at a standstill and halves by steerFadeSpeed, falling with the
    // speed to the power steerFadePower beyond it (2: full lock asks for the same cornering at any
    // speed; less: a little more at speed), but never below highSpeedSteerAngle. Speeds are speed
    // values.
    struct Settings {
        float maxSteerAngle = 32;          // degrees at standstill
        float highSpeedSteerAngle = 1.5f;  // degrees, the least full lock at any speed
        float steerFadeSpeed = 30;         // speed value at which full lock is half of maxSteerAngle
        float steerFadePower = 2;          // how steeply it narrows beyond
        float steerSpeed = 2;              // steering travel per second toward lock (full lock = 1)...
        float steerEaseIn = 0.3f;          // ...of which this share at the centre, growing with the
                                           // square root of the travel (1: a steady rate)
        float steerReturnSpeed = 8;        // steering travel per second back toward the centre
    };

    // Eases the steering toward the driver's (-1 full left .. 1 full right) for `dt` seconds.
    void step(const Settings& s, float wanted, float dt);
    // Degrees of full lock at a speed value.
    static float lockAt(const Settings& s, float speedValue);
    // Turns the steered wheels to the steering at this full lock (radians).
    void turnWheels(const std::vector<WheelSettings>& wheels, btRaycastVehicle& rig, float lockRadians) const;
    float value() const { return steer_; }  // -1..1, eased

private:
    float steer_ = 0;
};

}  // namespace dune

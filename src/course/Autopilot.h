#pragma once
// The autopilot: drives the player's car along the active level's AutopilotPath by holding the
// same on-screen pedal and steering buttons a player holds (gas, brake, left, right), and
// nothing else. It drives only while the car accepts control, so it waits through the staging
// until the Play command and lets go of every button once the run has ended.
#include "platform/engine/core/Component.h"
#include "platform/engine/data/Refs.h"

namespace dune {

class AutopilotPath;
class ControlButton;
class VehicleController;

class Autopilot : public Component {
public:
    ObjectRef car;                 // the driven car; the object tagged "Player" when not wired
    float lookAhead = 5;           // metres of path ahead that the car steers for, at least...
    float lookAheadTime = 0.25f;   // ...plus this many seconds of travel at the current speed
    float fullSteerAngle = 18;     // aim angle (degrees) that asks for full steering
    float speedBand = 0.8f;        // units per second either side of the path's speed left to coast
    float brakingDecel = 6;        // units per second squared the car is trusted to lose when braking

    // Read-outs.
    int segment = 0;               // the path segment the car is on (toward waypoint segment + 1)
    bool driving = false;          // the car accepts control and a path is active
    float targetSpeed = 0;         // what the throttle is holding the car to now

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    template <class B>
    static void describe(B& b) {
        b.field("car", &Autopilot::car)
            .field("lookAhead", &Autopilot::lookAhead)
            .field("lookAheadTime", &Autopilot::lookAheadTime)
            .field("fullSteerAngle", &Autopilot::fullSteerAngle)
            .field("speedBand", &Autopilot::speedBand)
            .field("brakingDecel", &Autopilot::brakingDecel)
            .field("segment", &Autopilot::segment)
            .field("driving", &Autopilot::driving)
            .field("targetSpeed", &Autopilot::targetSpeed);
    }

private:
    struct Pedals {
        ControlButton *gas = nullptr, *brake = nullptr, *left = nullptr, *right = nullptr;
    };
    Pedals pedals(VehicleController& controller) const;
    void releaseAll();
    void followPath(const AutopilotPath& path, SceneObject& body, VehicleController& controller);
    void advance(const AutopilotPath& path, const Vec3& position);
    Vec3 aimPoint(const AutopilotPath& path, const Vec3& position, float distance) const;
    float speedLimit(const AutopilotPath& path, const Vec3& position) const;
    void steer(const Pedals& p, float aimAngleDegrees, bool onGround);
    void throttle(const Pedals& p, float forwardSpeed);

    ObjectHandle pathOwner_;       // the level whose path `segment` counts on
};

}  // namespace dune

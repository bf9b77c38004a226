#pragma once
// The autopilot: drives the player's car along the active level's AutopilotPath by holding the
// same on-screen pedal and steering buttons a player holds (gas, brake, left, right), and
// nothing else. It drives only while the car accepts control, so it waits through the staging
// until the Play command and lets go of every button once the run has ended.
// With a reaction time it drives like a person at a keyboard: it sees the car where it was that
// many seconds ago, and it holds a steering key fully or not at all.
// It looks and acts on the physics steps, on the car as simulated, so that it drives the same
// at any frame rate.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/FoundComponent.h"
#include "platform/engine/data/Refs.h"
#include "platform/vehicle/DrivingStepOrder.h"

namespace dune {

class AutopilotPath;
class ControlButton;
class RigidBody;
class VehicleController;

class Autopilot : public Component {
public:
    ObjectRef car;                // the driven car; the object tagged "Player" when not wired
    float lookAhead = 5;          // metres of path ahead that the car steers for, at least...
    float lookAheadTime = 0.25f;  // ...plus this many seconds of travel at the current speed
    float fullSteerAngle = 18;    // aim angle (degrees) that asks for full steering
    float speedBand = 0.8f;       // units per second either side of the path's speed left to coast
    float brakingDecel = 6;       // units per second squared the car is trusted to lose when braking
    float reactionTime = 0;       // seconds late that it sees the car (0: at once)
    bool onOffSteering = false;   // a steering key is held fully or released, never eased
    float tapPeriod = 0.5f;       // seconds: an on/off driver taps a key within this period
    float deadBand = 0.05f;       // share of full steering too small to press a key for
    float tapShift = 0;           // seconds added to each tap (negative: shorter): a less exact hand
    // Seconds of the car's turning it reckons on: a driver lets go of the key once the car is
    // seen swinging toward the road, before it points there (0: steers by where it points).
    float anticipation = 0;
    // A person's hand and eye are never the same twice: each tap period the tap comes out up to
    // tapJitter seconds longer or shorter and the reaction up to reactionJitter later or sooner,
    // drawn from `seed`; and a key once pressed stays down at least shortestTap seconds.
    float tapJitter = 0;
    float reactionJitter = 0;
    float shortestTap = 0;
    int seed = 1;

    // Read-outs.
    int segment = 0;        // the path segment the car is on (toward waypoint segment + 1)
    bool driving = false;   // the car accepts control and a path is active
    float targetSpeed = 0;  // what the throttle is holding the car to now

    void start() override;
    void fixedUpdate() override;
    int fixedStepOrder() const override { return drivingstep::kWatchingDriver; }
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
            .field("reactionTime", &Autopilot::reactionTime)
            .field("onOffSteering", &Autopilot::onOffSteering)
            .field("tapPeriod", &Autopilot::tapPeriod)
            .field("deadBand", &Autopilot::deadBand)
            .field("tapShift", &Autopilot::tapShift)
            .field("anticipation", &Autopilot::anticipation)
            .field("tapJitter", &Autopilot::tapJitter)
            .field("reactionJitter", &Autopilot::reactionJitter)
            .field("shortestTap", &Autopilot::shortestTap)
            .field("seed", &Autopilot::seed)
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
    // What the driver sees of the car: where it is, how it points, how fast it goes.
    struct Sight {
        double time = 0;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 velocity{0};
        float yawRate = 0;  // radians per second about the car's up (positive: turning right)
        bool onGround = true;
    };
    Sight see(SceneObject& body, const VehicleController& controller);
    void followPath(const AutopilotPath& path, const Sight& sight, VehicleController& controller);
    // On the path's points in the world (AutopilotPath::worldPoints).
    void advance(const std::vector<Vec3>& points, const Vec3& position);
    Vec3 aimPoint(const std::vector<Vec3>& points, const Vec3& position, float distance) const;
    float speedLimit(const AutopilotPath& path, const std::vector<Vec3>& points, const Vec3& position) const;
    void steer(const Pedals& p, float aimAngleDegrees, bool onGround);
    void throttle(const Pedals& p, float forwardSpeed);

    ObjectHandle pathOwner_;    // the level whose path `segment` counts on
    double clock_ = 0;          // seconds of physics steps it has watched the car for
    float tapClock_ = 0;        // seconds into the current tap period
    float tapNoise_ = 0;        // this tap period's jitter of the tap (seconds)
    float reactionNow_ = -1;    // this tap period's reaction time (below 0: not drawn yet)
    int keyDown_ = 0;           // the steering key held now: -1 left, 1 right, 0 none
    float keyHeldFor_ = 0;      // seconds it has been held
    uint32_t random_ = 0;       // the jitter's generator (0: not seeded yet)
    float jitter(float range);  // uniform in -range..range
    void newTapPeriod();
    std::deque<Sight> seen_;                          // what the car did over the last reaction time
    FoundComponent<VehicleController> controllerOf_;  // the car's parts it reads every step
    FoundComponent<RigidBody> bodyOf_;
};

}  // namespace dune

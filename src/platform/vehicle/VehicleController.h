#pragma once
// The car: a Bullet raycast vehicle composed of named parts, each with its settings and one
// step: the engine (VehicleEngine), the automatic gearbox (VehicleTransmission), the brakes
// (VehicleBrakes), the steering (VehicleSteering), the anti-roll bars (VehicleAntiRollBar), the
// air's drag and downforce (VehicleAero), yaw damping (VehicleYawDamping) and a little air
// control (VehicleAirControl). The scene data sets the tuning as this controller's fields, which
// each step hands to the parts. It is driven through setDriverInput (ControlButtonInput feeds it
// from the on-screen buttons, the engine's sound is EngineSound's). The game plugs two rules into
// each car: how the speed value is computed and how the on-screen controls are laid out.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/base/NotCopied.h"
#include "platform/engine/data/Refs.h"
#include "platform/vehicle/ControlButton.h"
#include "platform/vehicle/WheelSettings.h"

namespace dune {

class VehicleController;

class VehicleController : public Component {
public:
    VehicleController();
    VehicleController(const VehicleController&);  // the default copy: every field, no rig
    ~VehicleController() override;

    // --- Plug-in rules (set per car by the game when a course starts) ---
    // Speed value from the body's velocity (units per second) -> reported speed. Returning
    // nullopt leaves the value as it was. Unset: km/h (x 3.6).
    using SpeedRule = std::function<std::optional<float>(const Vec3& bodyVelocity)>;
    // Runs in the GUI pass while the car accepts control and uses its on-screen buttons.
    // Unset: shows all five buttons.
    using LayoutRule = std::function<void(VehicleController&)>;
    SpeedRule speedRule;
    LayoutRule layoutRule;

    // --- The driver: pedals 0..1, steering -1 (full left) .. 1 (full right) ---
    // Kept until the next call; ignored while the car does not accept control.
    void setDriverInput(float throttle, float brake, float steer, float handbrake);
    struct DriverInput {
        float throttle = 0, brake = 0, steer = 0, handbrake = 0;
    };
    const DriverInput& driverInput() const { return input_; }

    // --- Flags the game drives ---
    bool canControl = true;  // driver input ignored while clear
    bool engineRunning = false;
    bool engineStarting = false;  // in the start-up sequence
    bool runEngineAtAwake = true;
    bool useOnScreenButtons = true;  // driven by its on-screen buttons (laid out in the GUI pass)
    void startStopEngine();          // starts a stopped engine, stops a running one
    void killEngine();
    float speed = 0;  // the speed value, by the plugged-in rule, every physics step

    // --- On-screen buttons (shown and placed by the layout step) ---
    ObjectRef gasButton, brakeButton, leftButton, rightButton, handbrakeButton;
    ControlButton* button(const ObjectRef& r) const;

    // --- Tuning ---
    // mass and centerOfMassOffset are handed to the car's RigidBody when the car wakes (the
    // body's own fields are not the tuning). topSpeed and the gearbox work in speed-value units,
    // so they follow the plugged-in rule. Forces are in newtons, angles in degrees.
    float mass = 1200;
    Vec3 chassisSize{1.8f, 0.6f, 4.0f};
    Vec3 centerOfMassOffset{0, -0.45f, 0};
    std::vector<WheelSettings> wheels;
    float idleRpm = 900, maxRpm = 7000;
    float maxEngineTorque = 420;     // N m at peak
    std::vector<float> torqueCurve;  // 0..1 samples over idle..max rpm
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
    float finalDrive = 3.6f;
    float reverseTorque = 0.6f;
    float brakeForce = 3500;      // N per wheel at full brake
    float handbrakeForce = 6000;  // N per handbrake wheel
    float handbrakeGrip = 0.55f;  // side grip left on the handbrake wheels while it is pulled
    // Steering narrows with speed: full lock is maxSteerAngle at a standstill and halves by
    // steerFadeSpeed, falling with the square of the speed beyond it (so that full lock asks for
    // about the same cornering at any speed), but never below highSpeedSteerAngle. The speed is
    // the speed value (the plugged-in rule's units, as topSpeed).
    float maxSteerAngle = 32;          // degrees at standstill
    float highSpeedSteerAngle = 1.5f;  // degrees, the least full lock at any speed
    float steerFadeSpeed = 30;         // speed value at which full lock is half of maxSteerAngle
    float steerFadePower = 2;          // how steeply it narrows beyond (2: the same cornering at any speed)
    float topSpeed = 200;              // km/h for steering and gearbox scaling
    float antiRoll = 8000;
    float downforce = 3;
    float airControl = 1.5f;
    float engineStartTime = 0.6f;
    float aeroDrag = 0.35f;  // N per (m/s)^2
    // The wheels ease in: a short tap turns them a little, a held key to full lock. Let go (or
    // steered the other way) they come back to the centre quicker.
    float steerSpeed = 2;        // steering travel per second toward lock (full lock = 1)...
    float steerEaseIn = 0.3f;    // ...of which this share at the centre, growing with the
                                 // square root of the travel (1: a steady rate)
    float steerReturnSpeed = 8;  // steering travel per second back toward the centre
    // On the ground the body's yaw rate is pulled toward the rate its steering asks for, at this
    // rate per second: a released key straightens the car, a tap corrects rather than spins.
    float yawDamping = 5;

    // Read-outs
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }
    float steerInput() const;     // the steering the driver asks for now (-1..1)
    bool wheelsOnGround() const;  // at least one wheel touches something
    int wheelsTouching() const;
    float forwardSpeed() const;   // m/s along the car's nose (negative rolling back)
    float steeringAngle() const;  // degrees the steered wheels point now (positive: right)
    float steerLock() const;      // degrees of full lock at the current speed value
    float wheelbase() const;      // metres between the front and rear wheels
    // The car as the physics last stepped it. Its object shows a pose interpolated between the
    // last two steps for drawing, which lags by part of a step that depends on the frame length:
    // code that steers or measures the car on the physics steps reads these.
    Vec3 simulatedPosition() const;
    Quat simulatedRotation() const;
    // Both at once (the rotation worked out once), as the two above give them.
    void simulatedPose(Vec3& position, Quat& rotation) const;

    template <class B>
    static void describe(B& b) {
        b.field("canControl", &VehicleController::canControl)
            .field("engineRunning", &VehicleController::engineRunning)
            .field("engineStarting", &VehicleController::engineStarting)
            .field("runEngineAtAwake", &VehicleController::runEngineAtAwake)
            .field("useOnScreenButtons", &VehicleController::useOnScreenButtons)
            .field("speed", &VehicleController::speed)
            .field("gasButton", &VehicleController::gasButton)
            .field("brakeButton", &VehicleController::brakeButton)
            .field("leftButton", &VehicleController::leftButton)
            .field("rightButton", &VehicleController::rightButton)
            .field("handbrakeButton", &VehicleController::handbrakeButton)
            .field("mass", &VehicleController::mass)
            .field("chassisSize", &VehicleController::chassisSize)
            .field("centerOfMassOffset", &VehicleController::centerOfMassOffset)
            .field("wheels", &VehicleController::wheels)
            .field("idleRpm", &VehicleController::idleRpm)
            .field("maxRpm", &VehicleController::maxRpm)
            .field("maxEngineTorque", &VehicleController::maxEngineTorque)
            .field("torqueCurve", &VehicleController::torqueCurve)
            .field("gearRatios", &VehicleController::gearRatios)
            .field("finalDrive", &VehicleController::finalDrive)
            .field("reverseTorque", &VehicleController::reverseTorque)
            .field("brakeForce", &VehicleController::brakeForce)
            .field("handbrakeForce", &VehicleController::handbrakeForce)
            .field("handbrakeGrip", &VehicleController::handbrakeGrip)
            .field("maxSteerAngle", &VehicleController::maxSteerAngle)
            .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
            .field("steerFadeSpeed", &VehicleController::steerFadeSpeed)
            .field("steerFadePower", &VehicleController::steerFadePower)
            .field("topSpeed", &VehicleController::topSpeed)
            .field("antiRoll", &VehicleController::antiRoll)
            .field("downforce", &VehicleController::downforce)
            .field("airControl", &VehicleController::airControl)
            .field("engineStartTime", &VehicleController::engineStartTime)
            .field("aeroDrag", &VehicleController::aeroDrag)
            .field("steerSpeed", &VehicleController::steerSpeed)
            .field("steerEaseIn", &VehicleController::steerEaseIn)
            .field("steerReturnSpeed", &VehicleController::steerReturnSpeed)
            .field("yawDamping", &VehicleController::yawDamping);
        b.command("startStopEngine", &VehicleController::startStopEngine);
    }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onGUI() override;
    void onDisable() override;
    void onDestroy() override;

    struct Impl;  // the car's Bullet rig and its parts; a copy builds its own when it wakes
    NotCopied<std::unique_ptr<Impl>> impl;

private:
    bool buildRig();
    void handTuningToParts();
    void placeWheelModels();
    // The button found on each button ref's object: the autopilot and the button input ask for
    // them on every step. A remembered one counts while its handle resolves; it stays the
    // object's first button, as later ones are added after it.
    struct FoundButton {
        HandleBits object;
        Handle<ControlButton> button;
    };
    static constexpr size_t kButtons = 5;
    mutable NotCopied<std::array<FoundButton, kButtons>> found_;
    mutable size_t nextFound_ = 0;
    DriverInput input_;
    float rpm_ = 0;
    int gear_ = 1;
};

}  // namespace dune

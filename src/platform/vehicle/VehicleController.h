#pragma once
// The car: a Bullet raycast vehicle with engine, automatic gearbox, brakes, handbrake,
// speed-sensitive steering, anti-roll, downforce and a little air control.
// The game plugs in two rules: how the speed value is computed and how the on-screen controls
// are laid out.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/data/Refs.h"
#include "platform/vehicle/ControlButton.h"

namespace dune {

class VehicleController;

struct WheelSettings {
    ObjectRef model;              // the wheel's visual object (spins and steers)
    Vec3 position{0};             // attachment point, chassis local
    float radius = 0.35f;
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30;
    float suspensionDamping = 4.4f;
    float suspensionCompression = 2.3f;
    float friction = 2.0f;
    float rollInfluence = 0.1f;   // how much side grip rolls the body (0: none, 1: fully)
    bool steer = false;
    bool drive = true;
    bool handbrake = false;
};

class VehicleController : public Component {
public:
    VehicleController() = default;
    VehicleController(const VehicleController& other);  // a copy builds its own vehicle
    ~VehicleController() override;

    // --- Plug-in rules (set by the game when a course starts) ---
    // Speed value from the body's velocity (units per second) -> reported speed. Returning
    // nullopt leaves the value as it was. Default: km/h (x 3.6).
    using SpeedRule = std::function<std::optional<float>(const Vec3& bodyVelocity)>;
    // Runs in the GUI pass while the car accepts control and uses its on-screen buttons.
    // Default: shows all five buttons.
    using LayoutRule = std::function<void(VehicleController&)>;
    static void setSpeedRule(SpeedRule rule);
    static void setLayoutRule(LayoutRule rule);
    static void resetRules();

    // --- Flags the game drives ---
    bool canControl = true;           // inputs ignored while clear
    bool engineRunning = false;
    bool engineStarting = false;      // in the start-up sequence
    bool runEngineAtAwake = true;
    bool useOnScreenButtons = true;
    void startStopEngine();           // starts a stopped engine, stops a running one
    void killEngine();
    float speed = 0;                  // the speed value, by the plugged-in rule, every physics step

    // --- On-screen buttons ---
    ObjectRef gasButton, brakeButton, leftButton, rightButton, handbrakeButton;
    // The engine's looping sound: plays while the engine runs, its pitch follows the rpm.
    ObjectRef engineSound;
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
    float maxEngineTorque = 420;          // N m at peak
    std::vector<float> torqueCurve;       // 0..1 samples over idle..max rpm
    std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
    float finalDrive = 3.6f;
    float reverseTorque = 0.6f;
    float brakeForce = 3500;              // N per wheel at full brake
    float handbrakeForce = 6000;          // N per handbrake wheel
    float handbrakeGrip = 0.55f;          // side grip left on the handbrake wheels while it is pulled
    float maxSteerAngle = 32;             // degrees at standstill
    float highSpeedSteerAngle = 9;        // degrees at topSpeed
    float topSpeed = 200;                 // km/h for steering and gearbox scaling
    float antiRoll = 8000;
    float downforce = 3;
    float airControl = 1.5f;
    float engineStartTime = 0.6f;
    float aeroDrag = 0.35f;               // N per (m/s)^2
    float steerSpeed = 4;                 // steering travel per second (full lock = 1)

    // Read-outs
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }
    float steerInput() const;             // right minus left
    bool wheelsOnGround() const;          // at least one wheel touches something
    int wheelsTouching() const;
    float forwardSpeed() const;           // m/s along the car's nose (negative rolling back)
    float steeringAngle() const;          // degrees the steered wheels point now (positive: right)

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
            .field("engineSound", &VehicleController::engineSound)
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
            .field("topSpeed", &VehicleController::topSpeed)
            .field("antiRoll", &VehicleController::antiRoll)
            .field("downforce", &VehicleController::downforce)
            .field("airControl", &VehicleController::airControl)
            .field("engineStartTime", &VehicleController::engineStartTime)
            .field("aeroDrag", &VehicleController::aeroDrag)
            .field("steerSpeed", &VehicleController::steerSpeed);
        b.command("startStopEngine", &VehicleController::startStopEngine);
    }

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onGUI() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Keyboard and gamepad: holds (or lets go of) this car's buttons as the Keyboard source.
    void holdFromKeyboard(bool gas, bool brake, bool left, bool right, bool handbrake);
    void releaseKeyboard();

    struct Impl;
    Impl* impl = nullptr;

private:
    bool buildRig();
    void applyChassisForces(float pitchInput, const Vec3& velocity);
    void placeWheelModels();
    void updateEngineSound();
    float rpm_ = 0;
    int gear_ = 1;
};

}  // namespace dune

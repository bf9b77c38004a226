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
    bool steer = false;
    bool drive = true;
    bool handbrake = false;
};

class VehicleController : public Component {
public:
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
    ControlButton* button(const ObjectRef& r) const;

    // --- Tuning ---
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
    float brakeForce = 90;
    float handbrakeForce = 140;
    float maxSteerAngle = 32;             // degrees at standstill
    float highSpeedSteerAngle = 9;        // degrees at topSpeed
    float topSpeed = 200;                 // km/h for steering and gearbox scaling
    float antiRoll = 8000;
    float downforce = 3;
    float airControl = 1.5f;
    float engineStartTime = 0.6f;

    // Read-outs
    float rpm() const { return rpm_; }
    int gear() const { return gear_; }
    float steerInput() const;             // right minus left
    bool wheelsOnGround() const;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onGUI() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Impl;
    Impl* impl = nullptr;

private:
    float rpm_ = 0;
    int gear_ = 1;
};

}  // namespace dune

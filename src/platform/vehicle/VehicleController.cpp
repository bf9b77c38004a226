#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleAero.h"
#include "platform/vehicle/VehicleAirControl.h"
#include "platform/vehicle/VehicleAntiRollBar.h"
#include "platform/vehicle/VehicleBrakes.h"
#include "platform/vehicle/VehicleEngine.h"
#include "platform/vehicle/VehicleRig.h"
#include "platform/vehicle/VehicleSteering.h"
#include "platform/vehicle/VehicleTransmission.h"
#include "platform/vehicle/VehicleYawDamping.h"

namespace dune {
namespace {

constexpr float kKmh = 3.6f;
constexpr float kParkSpeed = 0.6f;     // m/s: below this with no pedal the car holds still
constexpr float kReverseSpeed = 1.0f;  // m/s: the brake pedal turns into reverse below this

// Four wheels from the chassis size when the car lists none.
std::vector<WheelSettings> defaultWheels(const Vec3& chassis) {
    std::vector<WheelSettings> w(4);
    const float x = chassis.x * 0.5f - 0.15f, z = chassis.z * 0.5f - 0.55f, y = -chassis.y * 0.5f + 0.1f;
    const Vec3 at[4] = {{-x, y, z}, {x, y, z}, {-x, y, -z}, {x, y, -z}};
    for (int i = 0; i < 4; ++i) {
        w[i].position = at[i];
        w[i].steer = i < 2;
        w[i].handbrake = i >= 2;
    }
    return w;
}

}  // namespace

// The car's parts with their settings (handed over from the controller's fields each step) and
// the Bullet rig they act on.
struct VehicleController::Impl {
    PhysicsWorld* world = nullptr;
    Handle<RigidBody> body;
    std::unique_ptr<VehicleRig> rig;
    float wheelbase = 2.5f;  // of the wheels the rig was built with

    VehicleEngine engine;
    VehicleEngine::Settings engineSettings;
    VehicleTransmission transmission;
    VehicleTransmission::Settings transmissionSettings;
    VehicleBrakes::Settings brakeSettings;
    VehicleSteering steering;
    VehicleSteering::Settings steeringSettings;
    VehicleAntiRollBar antiRollBar;
    VehicleAntiRollBar::Settings antiRollBarSettings;
    VehicleAero::Settings aeroSettings;
    VehicleYawDamping::Settings yawDampingSettings;
    VehicleAirControl::Settings airControlSettings;
};

// ---------------------------------------------------------------- life

VehicleController::VehicleController() = default;
VehicleController::VehicleController(const VehicleController&) = default;
VehicleController::~VehicleController() = default;

void VehicleController::setDriverInput(float throttle, float brake, float steer, float handbrake) {
    input_ = {std::clamp(throttle, 0.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f),
              std::clamp(handbrake, 0.0f, 1.0f)};
}

void VehicleController::awake() {
    if (!impl) impl = std::make_unique<Impl>();
    auto* rb = gameObject().getComponent<RigidBody>();
    if (!rb) {
        Log::error("VehicleController on \"" + gameObject().path() + "\" needs a RigidBody on the same object");
        return;
    }
    // The car's weight and balance live with its tuning.
    rb->setMass(mass);
    rb->setCenterOfMass(centerOfMassOffset);
    impl->body = handleTo(*rb);
    if (wheels.empty()) wheels = defaultWheels(chassisSize);
    // The wheels stand from the start, even for a car whose controller waits disabled.
    buildRig();
}

void VehicleController::start() {
    if (runEngineAtAwake) {
        engineRunning = true;
        engineStarting = false;
    }
}

void VehicleController::onDisable() {
    // Out of the driver's hands: no drive, the car rolls out against its rolling resistance;
    // the suspension keeps working.
    if (!impl || !impl->rig) return;
    handTuningToParts();
    VehicleBrakes::rollOut(impl->brakeSettings, *impl->rig, engine().time().fixedDeltaTime);
}

void VehicleController::onDestroy() {
    if (impl) impl->rig.reset();
}

// ---------------------------------------------------------------- engine

void VehicleController::startStopEngine() {
    if (engineRunning) {
        killEngine();
    } else if (!engineStarting) {
        engineStarting = true;
        if (impl) {
            handTuningToParts();
            impl->engine.beginStart(impl->engineSettings);
        }
        if (engineStartTime <= 0) {
            engineStarting = false;
            engineRunning = true;
        }
    }
}

void VehicleController::killEngine() {
    engineRunning = false;
    engineStarting = false;
}

// ---------------------------------------------------------------- read-outs

ControlButton* VehicleController::button(const ObjectRef& r) const {
    const HandleBits object = r.handle.bits();
    std::array<FoundButton, kButtons>& found = found_.get();
    for (const FoundButton& f : found)
        if (object && f.object == object) {
            if (ControlButton* b = f.button.get()) return b;
            break;
        }
    SceneObject* o = r.get();
    ControlButton* b = o ? o->getComponent<ControlButton>() : nullptr;
    if (b) {
        FoundButton* slot = nullptr;
        for (FoundButton& f : found)
            if (f.object == object) slot = &f;
        if (!slot) slot = &found[nextFound_++ % kButtons];
        *slot = {object, handleTo(*b)};
    }
    return b;
}

float VehicleController::steerInput() const { return canControl ? input_.steer : 0.0f; }

int VehicleController::wheelsTouching() const {
    if (!impl || !impl->rig) return 0;
    int n = 0;
    for (int i = 0; i < impl->rig->getNumWheels(); ++i) n += impl->rig->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

bool VehicleController::wheelsOnGround() const { return wheelsTouching() > 0; }

float VehicleController::forwardSpeed() const {
    RigidBody* rb = impl ? impl->body.get() : nullptr;
    return rb ? glm::dot(rb->velocity(), simulatedRotation() * Vec3(0, 0, 1)) : 0.0f;
}

Quat VehicleController::simulatedRotation() const {
    RigidBody* rb = impl ? impl->body.get() : nullptr;
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    if (!body || !rb->inSimulation()) return gameObject().rotation();
    return glm::normalize(toQuat(body->getWorldTransform().getRotation()));
}

Vec3 VehicleController::simulatedPosition() const {
    Vec3 position;
    Quat rotation;
    simulatedPose(position, rotation);
    return position;
}

void VehicleController::simulatedPose(Vec3& position, Quat& rotation) const {
    RigidBody* rb = impl ? impl->body.get() : nullptr;
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    if (!body || !rb->inSimulation()) {
        position = gameObject().position();
        rotation = gameObject().rotation();
        return;
    }
    rotation = glm::normalize(toQuat(body->getWorldTransform().getRotation()));
    // Bullet keeps the body at its centre of mass.
    position = toVec(body->getWorldTransform().getOrigin()) - rotation * rb->centerOfMass;
}

float VehicleController::steeringAngle() const {
    if (!impl || !impl->rig) return 0;
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < impl->rig->getNumWheels(); ++i)
        if (wheels[i].steer) return glm::degrees(impl->rig->getSteeringValue(static_cast<int>(i)));
    return 0;
}

float VehicleController::wheelbase() const {
    if (wheels.empty()) return std::max(1.0f, chassisSize.z * 0.7f);
    float front = wheels[0].position.z, rear = front;
    for (const WheelSettings& w : wheels) {
        front = std::max(front, w.position.z);
        rear = std::min(rear, w.position.z);
    }
    return std::max(0.5f, front - rear);
}

float VehicleController::steerLock() const {
    VehicleSteering::Settings s;
    s.maxSteerAngle = maxSteerAngle;
    s.highSpeedSteerAngle = highSpeedSteerAngle;
    s.steerFadeSpeed = steerFadeSpeed;
    s.steerFadePower = steerFadePower;
    return VehicleSteering::lockAt(s, speed);
}

// ---------------------------------------------------------------- building

bool VehicleController::buildRig() {
    if (!impl) return false;
    if (impl->rig) return true;
    RigidBody* rb = impl->body.get();
    if (!rb || !rb->bulletBody() || !rb->inSimulation()) return false;
    PhysicsWorld& world = PhysicsWorld::of(engine());
    impl->world = &world;
    btRaycastVehicle::btVehicleTuning tuning;
    auto rays = std::make_unique<WheelRays>(world, rb->bulletBody(), gameObject().layer());
    impl->rig = std::make_unique<VehicleRig>(world, *rb, tuning, std::move(rays));
    rb->bulletBody()->setActivationState(DISABLE_DEACTIVATION);
    const Vec3 com = rb->centerOfMass;
    for (const WheelSettings& w : wheels) {
        btWheelInfo& info = impl->rig->addWheel(toBt(w.position - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                w.suspensionRestLength, w.radius, tuning, w.steer);
        info.m_suspensionStiffness = w.suspensionStiffness;
        info.m_wheelsDampingRelaxation = w.suspensionDamping;
        info.m_wheelsDampingCompression = w.suspensionCompression;
        info.m_frictionSlip = w.friction;
        info.m_rollInfluence = w.rollInfluence;
        info.m_maxSuspensionTravelCm = w.suspensionRestLength * 100 * 0.9f;
        // Strong enough to catch a landing from a jump.
        info.m_maxSuspensionForce = mass * 9.81f * 4;
    }
    impl->rig->resetSuspension();
    impl->wheelbase = wheelbase();
    impl->antiRollBar.build(wheels);
    return true;
}

// ---------------------------------------------------------------- driving

// The scene data tunes the car through the controller's fields; the parts read them from their
// own settings, brought up to date here (the lists only when they changed).
void VehicleController::handTuningToParts() {
    Impl& p = *impl.get();
    VehicleEngine::Settings& e = p.engineSettings;
    e.idleRpm = idleRpm;
    e.maxRpm = maxRpm;
    e.maxEngineTorque = maxEngineTorque;
    if (e.torqueCurve != torqueCurve) e.torqueCurve = torqueCurve;
    e.startTime = engineStartTime;
    VehicleTransmission::Settings& t = p.transmissionSettings;
    if (t.gearRatios != gearRatios) t.gearRatios = gearRatios;
    t.finalDrive = finalDrive;
    t.topSpeed = topSpeed;
    p.brakeSettings = {brakeForce, handbrakeForce, handbrakeGrip};
    p.steeringSettings = {maxSteerAngle, highSpeedSteerAngle, steerFadeSpeed, steerFadePower, steerSpeed, steerEaseIn, steerReturnSpeed};
    p.antiRollBarSettings.stiffness = antiRoll;
    p.aeroSettings = {aeroDrag, downforce};
    p.yawDampingSettings.rate = yawDamping;
    p.airControlSettings.strength = airControl;
}

// One physics step, in this order: the speed value; the engine's start-up; the driver's pedals
// and steering; the steering eases toward the driver's; the gearbox shifts for the speed value;
// the pedals become drive force and braking at the wheels; the steered wheels turn to the lock of
// this speed; the anti-roll bars push; the air drags and presses down (or, airborne, the car is
// tipped and levelled); and on its wheels the yaw follows the steering.
void VehicleController::fixedUpdate() {
    if (!buildRig()) return;
    handTuningToParts();
    Impl& p = *impl.get();
    RigidBody& rb = *p.body.get();
    VehicleRig& rig = *p.rig;
    const float dt = engine().time().fixedDeltaTime;
    const Vec3 velocity = rb.velocity();

    // The speed value, by the game's rule (km/h unless a rule is plugged in).
    if (speedRule) {
        if (auto v = speedRule(velocity)) speed = *v;
    } else {
        speed = glm::length(velocity) * kKmh;
    }

    if (engineStarting && p.engine.step(dt)) {
        engineStarting = false;
        engineRunning = true;
    }

    // Pedals and steering: only while the driver has the car.
    float gas = 0, brake = 0, handbrake = 0, steer = 0;
    if (canControl) {
        gas = input_.throttle;
        brake = input_.brake;
        handbrake = input_.handbrake;
        steer = input_.steer;
    }
    p.steering.step(p.steeringSettings, steer, dt);

    p.transmission.step(p.transmissionSettings, p.engineSettings, std::max(0.0f, speed));
    gear_ = p.transmission.gear();
    rpm_ = engineRunning ? p.transmission.rpm() : 0;

    // What this step reads of the body, once: its simulated pose, not the drawn one.
    const Quat pose = simulatedRotation();
    const Vec3 up = pose * Vec3(0, 1, 0), right = pose * Vec3(1, 0, 0);
    const float fwd = glm::dot(velocity, pose * Vec3(0, 0, 1));
    const int touching = wheelsTouching();

    // The pedals: gas drives (or, rolling back, brakes first); the brake brakes, and near a
    // standstill with no gas it reverses, to a third of the top speed.
    int driven = 0;
    float radius = 0.35f;
    for (auto& w : wheels)
        if (w.drive) {
            ++driven;
            radius = w.radius;
        }
    float drive = 0;
    VehicleBrakes::Command braking;
    if (engineRunning) {
        if (gas > 0 && fwd > -kReverseSpeed) {
            if (speed < topSpeed) drive = p.transmission.driveForce(p.transmissionSettings, p.engineSettings, gas, radius);
        } else if (gas > 0) {
            braking.braking = gas;
        }
        if (brake > 0 && fwd > kReverseSpeed) {
            braking.braking = std::max(braking.braking, brake);
        } else if (brake > 0 && gas <= 0) {
            if (speed < topSpeed * 0.3f || fwd > 0)
                drive = -p.transmission.firstGearForce(p.transmissionSettings, p.engineSettings, brake, radius) * reverseTorque;
        }
    } else if (brake > 0) {
        braking.braking = brake;
    }
    braking.handbrake = handbrake;
    braking.idle = gas <= 0 && brake <= 0;
    braking.parked = braking.idle && std::abs(fwd) < kParkSpeed && glm::length(velocity) < kParkSpeed;

    const float perWheelDrive = driven ? drive / driven : 0;
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < rig.getNumWheels(); ++i)
        rig.applyEngineForce(wheels[i].drive ? perWheelDrive : 0, static_cast<int>(i));
    VehicleBrakes::step(p.brakeSettings, braking, wheels, rig, dt);

    const float lock = glm::radians(VehicleSteering::lockAt(p.steeringSettings, speed));
    p.steering.turnWheels(wheels, rig, lock);

    p.antiRollBar.step(p.antiRollBarSettings, rig, up);
    VehicleAero::step(p.aeroSettings, rb, velocity, up, touching > 0);
    if (touching == 0) VehicleAirControl::step(p.airControlSettings, rb, p.steering.value(), gas - brake, up, right);
    // Yaw follows the steering on the wheels that touch: fully from three on, and in part on one
    // or two (a landing on the front wheels does not swing the tail round); a pulled handbrake
    // lets the tail step out.
    if (touching > 0)
        VehicleYawDamping::step(p.yawDampingSettings, rb, fwd, up, p.steering.value() * lock,
                                (1 - handbrake) * std::min(1.0f, touching / 3.0f), p.wheelbase, dt);
}

// ---------------------------------------------------------------- frame

void VehicleController::update() { placeWheelModels(); }

void VehicleController::placeWheelModels() {
    if (!impl || !impl->rig) return;
    VehicleRig& rig = *impl->rig;
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < rig.getNumWheels(); ++i) {
        SceneObject* model = wheels[i].model.get();
        if (!model || model->parent() != &gameObject()) continue;
        const btWheelInfo& info = rig.getWheelInfo(static_cast<int>(i));
        float drop = info.m_raycastInfo.m_suspensionLength;
        model->setLocalPosition(wheels[i].position + Vec3(0, -drop, 0));
        Quat steerRot = glm::angleAxis(info.m_steering, Vec3(0, 1, 0));
        Quat spin = glm::angleAxis(info.m_rotation, Vec3(1, 0, 0));
        model->setLocalRotation(steerRot * spin);
    }
}

void VehicleController::onGUI() {
    // The on-screen control layout: while the driver has the car and drives by its buttons.
    if (!canControl || !useOnScreenButtons) return;
    if (layoutRule) {
        layoutRule(*this);
        return;
    }
    for (const ObjectRef* r : {&gasButton, &brakeButton, &leftButton, &rightButton, &handbrakeButton})
        if (SceneObject* o = r->get()) o->setActive(true);
}

}  // namespace dune

#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/physics/PhysicsEntry.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/VehicleRig.h"

namespace dune {
namespace {

constexpr float kKmh = 3.6f;
constexpr float kParkSpeed = 0.6f;    // m/s: below this with no pedal the car holds still
constexpr float kReverseSpeed = 1.0f; // m/s: the brake pedal turns into reverse below this
constexpr float kRollingResistance = 0.04f;  // of the brake force, while no pedal is pressed

float approach(float v, float target, float step) {
    return v < target ? std::min(target, v + step) : std::max(target, v - step);
}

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

struct VehicleController::Impl {
    PhysicsWorld* world = nullptr;
    Handle<RigidBody> body;
    std::unique_ptr<VehicleRig> rig;
    Drivetrain drivetrain;
    DrivetrainSettings drivetrainSettings;
    float steer = 0;          // -1..1, smoothed
    float startTimer = 0;
    std::vector<std::pair<int, int>> axles;  // wheel pairs for the anti-roll bars
    float wheelbase = 2.5f;                  // of the wheels the rig was built with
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
    const float dt = engine().time().fixedDeltaTime;
    for (int i = 0; i < impl->rig->getNumWheels(); ++i) {
        impl->rig->applyEngineForce(0, i);
        impl->rig->setBrake(brakeForce * kRollingResistance * dt, i);
    }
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
        if (impl) impl->startTimer = engineStartTime;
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
    SceneObject* o = r.get();
    return o ? o->getComponent<ControlButton>() : nullptr;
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
    RigidBody* rb = impl ? impl->body.get() : nullptr;
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    if (!body || !rb->inSimulation()) return gameObject().position();
    // Bullet keeps the body at its centre of mass.
    return toVec(body->getWorldTransform().getOrigin()) - simulatedRotation() * rb->centerOfMass;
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

// Full lock at a standstill, half of it at steerFadeSpeed, and beyond that falling with the
// square of the speed value: the sideways pull of full lock (v^2 tan(angle) / wheelbase) stays
// about the same, so the same key press asks the same of the tyres at any speed.
float VehicleController::steerLock() const { return steerLockAt(speed); }

float VehicleController::steerLockAt(float speedValue) const {
    const float fade = std::max(1e-3f, steerFadeSpeed), v = std::abs(speedValue);
    const float lock = maxSteerAngle * fade * fade / (fade * fade + v * v);
    return std::clamp(lock, std::min(highSpeedSteerAngle, maxSteerAngle), maxSteerAngle);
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
    // Anti-roll bars join the two wheels of each axle (mirrored across the car's middle).
    impl->axles.clear();
    for (size_t i = 0; i < wheels.size(); ++i)
        for (size_t j = i + 1; j < wheels.size(); ++j)
            if (std::abs(wheels[i].position.z - wheels[j].position.z) < 0.05f && wheels[i].position.x * wheels[j].position.x < 0)
                impl->axles.emplace_back(static_cast<int>(i), static_cast<int>(j));
    return true;
}

// ---------------------------------------------------------------- driving

void VehicleController::fixedUpdate() {
    if (!buildRig()) return;
    RigidBody& rb = *impl->body.get();
    VehicleRig& rig = *impl->rig;
    const float dt = engine().time().fixedDeltaTime;
    const Vec3 velocity = rb.velocity();

    // The speed value, by the game's rule (km/h unless a rule is plugged in).
    if (speedRule) {
        if (auto v = speedRule(velocity)) speed = *v;
    } else {
        speed = glm::length(velocity) * kKmh;
    }

    if (engineStarting) {
        impl->startTimer -= dt;
        if (impl->startTimer <= 0) {
            engineStarting = false;
            engineRunning = true;
        }
    }

    // Pedals and steering: only while the driver has the car.
    float gas = 0, brake = 0, handbrake = 0, steer = 0;
    if (canControl) {
        gas = input_.throttle;
        brake = input_.brake;
        handbrake = input_.handbrake;
        steer = input_.steer;
    }
    // The wheels turn in at steerSpeed and come back toward the centre faster; asked for the
    // other side, they come back to the centre first and then turn in again.
    const bool across = steer * impl->steer < 0;
    if (across || std::abs(steer) < std::abs(impl->steer))
        impl->steer = approach(impl->steer, across ? 0.0f : steer, std::max(steerSpeed, steerReturnSpeed) * dt);
    else
        impl->steer = approach(impl->steer, steer,
                               steerSpeed * std::max(std::clamp(steerEaseIn, 0.05f, 1.0f), std::sqrt(std::abs(impl->steer))) * dt);

    // The drivetrain's settings follow the tuning (without copying its lists on every step).
    DrivetrainSettings& ds = impl->drivetrainSettings;
    ds.idleRpm = idleRpm;
    ds.maxRpm = maxRpm;
    ds.maxEngineTorque = maxEngineTorque;
    if (ds.torqueCurve != torqueCurve) ds.torqueCurve = torqueCurve;
    if (ds.gearRatios != gearRatios) ds.gearRatios = gearRatios;
    ds.finalDrive = finalDrive;
    ds.topSpeed = topSpeed;
    impl->drivetrain.update(ds, std::max(0.0f, speed));
    gear_ = impl->drivetrain.gear();
    rpm_ = engineRunning ? impl->drivetrain.rpm() : 0;

    // What this step reads of the body, once: its simulated pose, not the drawn one.
    const Quat pose = simulatedRotation();
    const Vec3 up = pose * Vec3(0, 1, 0), right = pose * Vec3(1, 0, 0);
    const float fwd = glm::dot(velocity, pose * Vec3(0, 0, 1));
    const int touching = wheelsTouching();
    int driven = 0;
    float radius = 0.35f;
    for (auto& w : wheels)
        if (w.drive) {
            ++driven;
            radius = w.radius;
        }
    float drive = 0, braking = 0;
    if (engineRunning) {
        if (gas > 0 && fwd > -kReverseSpeed) {
            if (speed < topSpeed) drive = impl->drivetrain.driveForce(ds, gas, radius);
        } else if (gas > 0) {
            braking = gas;  // rolling back: the gas pedal brakes first
        }
        if (brake > 0 && fwd > kReverseSpeed) {
            braking = std::max(braking, brake);
        } else if (brake > 0 && gas <= 0) {
            // Reversing, to a third of the top speed.
            if (speed < topSpeed * 0.3f || fwd > 0) drive = -impl->drivetrain.firstGearForce(ds, brake, radius) * reverseTorque;
        }
    } else if (brake > 0) {
        braking = brake;
    }
    const bool idle = gas <= 0 && brake <= 0;
    const bool parked = idle && std::abs(fwd) < kParkSpeed && glm::length(velocity) < kParkSpeed;

    const float perWheelDrive = driven ? drive / driven : 0;
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < rig.getNumWheels(); ++i) {
        const WheelSettings& w = wheels[i];
        const int wi = static_cast<int>(i);
        rig.applyEngineForce(w.drive ? perWheelDrive : 0, wi);
        float brakeN = braking * brakeForce;
        if (parked) brakeN = std::max(brakeN, brakeForce * 0.5f);
        else if (idle) brakeN = std::max(brakeN, brakeForce * kRollingResistance);  // and engine braking
        if (w.handbrake && handbrake > 0) brakeN = std::max(brakeN, handbrake * handbrakeForce);
        // Bullet takes a brake as the largest rolling impulse of one step.
        rig.setBrake(brakeN * dt, wi);
        rig.getWheelInfo(wi).m_frictionSlip = w.friction * (w.handbrake && handbrake > 0 ? 1 - (1 - handbrakeGrip) * handbrake : 1);
    }

    // Steering narrows with speed. In this frame (right x, up y, forward z) positive values steer right.
    const float lock = glm::radians(steerLockAt(speed));
    for (size_t i = 0; i < wheels.size() && static_cast<int>(i) < rig.getNumWheels(); ++i)
        rig.setSteeringValue(wheels[i].steer ? impl->steer * lock : 0, static_cast<int>(i));

    applyChassisForces(gas - brake, velocity, up, right, touching);
    // Yaw follows the steering on the wheels that touch: fully from three on, and in part on one
    // or two (a landing on the front wheels does not swing the tail round).
    if (touching > 0) dampYaw(fwd, up, impl->steer * lock, (1 - handbrake) * std::min(1.0f, touching / 3.0f), dt);
}

// On its wheels the car turns at the rate its steered wheels ask for (v tan(angle) / wheelbase,
// positive to the right) and no faster: the body's yaw rate is pulled toward it, so the car
// straightens when the steering is let go and a short tap corrects rather than spins. A pulled
// handbrake lets the tail step out.
void VehicleController::dampYaw(float fwd, const Vec3& up, float steerRadians, float strength, float dt) {
    if (yawDamping <= 0 || strength <= 0) return;
    RigidBody& rb = *impl->body.get();
    const float wanted = fwd * std::tan(steerRadians) / impl->wheelbase;
    const float now = glm::dot(rb.angularVelocity(), up);
    const float pull = std::min(1.0f, yawDamping * strength * dt);  // of the difference, this step
    rb.addTorque(up * ((wanted - now) * pull), ForceMode::VelocityChange);
}

// Anti-roll bars, downforce, air drag, and a little control in the air.
void VehicleController::applyChassisForces(float pitchInput, const Vec3& velocity, const Vec3& up, const Vec3& right, int touching) {
    RigidBody& rb = *impl->body.get();
    VehicleRig& rig = *impl->rig;

    // Each axle's bar pushes the more compressed side up and the other down; the pushes of all
    // bars reach the body as one force and one torque.
    btRigidBody* body = rig.getRigidBody();
    const btVector3 upBt = toBt(up), centre = body->getCenterOfMassPosition();
    btVector3 barForce(0, 0, 0), barTorque(0, 0, 0);
    auto push = [&](const btWheelInfo& w, float f) {
        if (!w.m_raycastInfo.m_isInContact) return;
        const btVector3 force = upBt * f;
        barForce += force;
        barTorque += (w.m_raycastInfo.m_hardPointWS - centre).cross(force);
    };
    for (auto [l, r] : impl->axles) {
        const btWheelInfo& wl = rig.getWheelInfo(l);
        const btWheelInfo& wr = rig.getWheelInfo(r);
        auto travel = [](const btWheelInfo& w) {
            return w.m_raycastInfo.m_isInContact ? std::clamp(w.m_raycastInfo.m_suspensionLength / std::max(0.01f, w.getSuspensionRestLength()), 0.0f, 1.0f) : 1.0f;
        };
        const float force = (travel(wl) - travel(wr)) * antiRoll;
        push(wl, -force);
        push(wr, force);
    }
    if (!barForce.fuzzyZero() || !barTorque.fuzzyZero()) {
        body->applyCentralForce(barForce);
        body->applyTorque(barTorque);
    }

    const float v2 = glm::dot(velocity, velocity);
    if (v2 > 1e-4f) rb.addForce(-glm::normalize(velocity) * aeroDrag * v2);
    if (touching > 0) {
        rb.addForce(-up * downforce * v2);
        return;
    }
    if (airControl <= 0) return;
    // Airborne: steer and pedals tip the car a little, and it levels itself to land on its wheels.
    const Vec3 w = rb.angularVelocity();
    Vec3 accel = up * (impl->steer * airControl) + right * (pitchInput * airControl * 0.5f);
    const Vec3 level = glm::cross(up, Vec3(0, 1, 0));
    accel += level * (airControl * 2.0f);
    accel -= (w - up * glm::dot(w, up)) * (airControl * 0.6f);  // calm tumbling, keep spin about up
    rb.addTorque(accel, ForceMode::Acceleration);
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

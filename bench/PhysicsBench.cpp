// One fixed physics step of a course-sized world through our engine (bodies built from
// colliders, the contact dispatcher, drawn-pose interpolation, the car's controller and wheel
// rays) against the same bodies in a bare Bullet world stepped directly.
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "app/Registration.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/Layers.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleTransmission.h"
#include "platform/vehicle/VehicleController.h"
#include "support/RawWheelRays.h"

using namespace dune;

namespace {

constexpr int kPieces = 300;
constexpr float kStep = 1.0f / 120;
constexpr float kTopSpeed = 150;  // km/h
constexpr int kLap = 1200;        // steps before the car is put back at the start (10 s of driving)

// The course: road slabs in a long line, with a ground plane far below.
struct Piece {
    Vec3 at, size;
};
// Slabs lie in three columns and a hundred rows. The remainder of i picks the column (x of -9, 0
// or 9, so 8 wide slabs leave gaps of 1) and the whole division picks the row, every 20 along z,
// end to end. Piece 7 lands at x 0, z 40. Centred at -0.25 and 0.5 thick, every slab has its top
// at y 0.
std::vector<Piece> coursePieces() {
    std::vector<Piece> p;
    for (int i = 0; i < kPieces; ++i) p.push_back({{(i % 3 - 1) * 9.0f, -0.25f, (i / 3) * 20.0f}, {8, 0.5f, 20}});
    return p;
}
// The ground's top is at y -29 and it spans z -100 to 2100, past both ends of the slabs (-10 to
// 1990).
const Vec3 kGroundAt{0, -30, 1000}, kGroundSize{400, 2, 2200};

// Both benchmarks take their car from these values, so a change here keeps the two simulations
// alike.
struct Car {
    float mass = 1200;
    Vec3 chassis{1.8f, 0.5f, 4.0f};
    Vec3 com{0, -0.42f, 0};
    float wheelX = 0.78f, wheelY = -0.2f, wheelZ = 1.3f, radius = 0.34f;
};

void BM_PhysicsStepCourse(benchmark::State& state) {
    registerAllComponents();
    Engine engine;
    engine.app().headless = true;
    auto scenes = std::make_shared<SceneBuilders>();
    SceneObject* car = nullptr;
    // The builder captures by reference and fills in `car` when the scene is loaded, so `car` is
    // null until then.
    scenes->add("Course", [&](Engine& e) {
        SceneObject* ground = e.createObject("Ground");
        ground->setLayer(Layers::nameToLayer("Plane"));
        ground->setPosition(kGroundAt);
        ground->addComponent<BoxCollider>()->size = kGroundSize;
        SceneObject* level = e.createObject("Level");
        for (const Piece& p : coursePieces()) {
            SceneObject* o = e.createObject("Road", level);
            o->setPosition(p.at);
            o->addComponent<BoxCollider>()->size = p.size;
        }
        Car c;
        car = e.createObject("Car");
        car->setPosition({0, 0.8f, 0});
        car->addComponent<RigidBody>();
        car->addComponent<BoxCollider>()->size = c.chassis;
        auto* vc = car->addComponent<VehicleController>();
        vc->mass = c.mass;
        vc->centerOfMassOffset = c.com;
        vc->topSpeed = kTopSpeed;
        vc->setDriverInput(1, 0, 0, 0);
        vc->useOnScreenButtons = false;
        vc->wheels.resize(4);
        for (int i = 0; i < 4; ++i) {
            // Odd wheels go to positive x, and the first two go to positive z and steer: wheel 1
            // sits at x 0.78, z 1.3, wheel 2 at x -0.78, z -1.3. The raw car below numbers its
            // wheels the same way.
            vc->wheels[i].position = {i % 2 ? c.wheelX : -c.wheelX, c.wheelY, i < 2 ? c.wheelZ : -c.wheelZ};
            vc->wheels[i].radius = c.radius;
            vc->wheels[i].steer = i < 2;
        }
    });
    engine.setSceneSource(scenes);
    engine.loadSceneNow("Course");
    auto* body = car->getComponent<RigidBody>();
    long steps = 0;
    for (auto _ : state) {
        // Even at 150 km/h (41.7 m/s) a lap of 10 s covers under 420 m, so the car is put back
        // long before the slabs run out.
        if (++steps % kLap == 0) body->teleport({0, 0.8f, 0}, Quat(1, 0, 0, 0), Vec3(0));
        engine.frame(kStep);  // exactly one fixed step, with its contacts and the car's controller
    }
    // The library picks the number of iterations, so the position only compares between runs
    // together with how far into its lap the car was.
    state.counters["z"] = car->position().z;
    state.counters["y"] = car->position().y;
    state.counters["steps"] = steps % kLap;
}
BENCHMARK(BM_PhysicsStepCourse);

// The floor: the same shapes, bodies, raycast vehicle, wheel rays and drive, stepped straight in
// Bullet. Argument 0: Bullet as it comes, refreshing every object's bounding box on every step;
// 1: static objects asleep and left alone, as the engine's world keeps them.
void BM_PhysicsStepRawBullet(benchmark::State& state) {
    const bool staticsAsleep = state.range(0) != 0;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    if (staticsAsleep) world.setForceUpdateAllAabbs(false);
    // Bullet keeps bare pointers to shapes and objects; these vectors own them and must outlive
    // their use by the world.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    auto addStatic = [&](const Vec3& at, const Vec3& size) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // With the forced refresh off, Bullet still updates the box of any active object, and a
        // new object starts active, so each static one has to be put to sleep as well.
        if (staticsAsleep) o->forceActivationState(ISLAND_SLEEPING);
        // The mask leaves out other static objects, so slabs that touch end to end form no pairs.
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    };
    addStatic(kGroundAt, kGroundSize);
    for (const Piece& p : coursePieces()) addStatic(p.at, p.size);

    Car c;
    btBoxShape box(btVector3(c.chassis.x, c.chassis.y, c.chassis.z) * 0.5f);
    btCompoundShape compound;
    // A Bullet body's origin is its centre of mass, so the box is shifted the opposite way, 0.42
    // up, inside the compound.
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-c.com.x, -c.com.y, -c.com.z)), &box);
    btVector3 inertia;
    compound.calculateLocalInertia(c.mass, inertia);
    // The body starts at 0.8 - 0.42 = 0.38, which puts the box's centre at 0.8, the height the
    // engine's car is given.
    const btTransform start(btQuaternion::getIdentity(), btVector3(0, 0.8f + c.com.y, 0));
    btRigidBody chassis(btRigidBody::btRigidBodyConstructionInfo(c.mass, nullptr, &compound, inertia));
    chassis.setWorldTransform(start);
    chassis.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&chassis);
    benchwork::RawWheelRays raycaster(world, &chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        // Wheel heights are measured from the centre of mass here: -0.2 + 0.42 = 0.22.
        btVector3 at(i % 2 ? c.wheelX : -c.wheelX, c.wheelY - c.com.y, i < 2 ? c.wheelZ : -c.wheelZ);
        btWheelInfo& w = vehicle.addWheel(at, {0, -1, 0}, {-1, 0, 0}, 0.3f, c.radius, tuning, i < 2);
        w.m_suspensionStiffness = 30;
        w.m_wheelsDampingRelaxation = 4.4f;
        w.m_wheelsDampingCompression = 2.3f;
        w.m_frictionSlip = 2;
        w.m_rollInfluence = 0.1f;
        w.m_maxSuspensionForce = c.mass * 9.81f * 4;
        // Travel is in centimetres: nine tenths of the 0.3 m rest length, 27 cm.
        w.m_maxSuspensionTravelCm = 0.3f * 100 * 0.9f;
    }
    // As an action the vehicle is updated inside each world step, so wheel forces must be set
    // before stepping.
    world.addAction(&vehicle);
    // The same drive as the engine's car: its drivetrain at full throttle, geared by the speed
    // value (km/h), shared over the four driven wheels.
    const VehicleController defaults;
    const VehicleEngine::Settings engine{defaults.idleRpm, defaults.maxRpm, defaults.maxEngineTorque, defaults.torqueCurve,
                                         defaults.engineStartTime};
    const VehicleTransmission::Settings gearbox{defaults.gearRatios, defaults.finalDrive, kTopSpeed};
    VehicleTransmission transmission;
    long steps = 0;
    for (auto _ : state) {
        if (++steps % kLap == 0) {
            chassis.setWorldTransform(start);
            chassis.setLinearVelocity({0, 0, 0});
            chassis.setAngularVelocity({0, 0, 0});
        }
        const float speed = chassis.getLinearVelocity().length() * 3.6f;
        transmission.step(gearbox, engine, speed);
        // Drive is cut at the top speed; below it, the force comes from the gearbox state just
        // stepped with this speed.
        const float force = speed < kTopSpeed ? transmission.driveForce(gearbox, engine, 1, c.radius) : 0;
        for (int i = 0; i < 4; ++i) vehicle.applyEngineForce(force / 4, i);
        // Zero substeps makes Bullet take the whole interval as one step, with no leftover time
        // carried over.
        world.stepSimulation(kStep, 0, kStep);
    }
    state.counters["z"] = chassis.getCenterOfMassPosition().z();
    // This is the height of the centre of mass, 0.42 below the box's centre when the car is level.
    state.counters["y"] = chassis.getCenterOfMassPosition().y();
    state.counters["steps"] = steps % kLap;
    // Everything leaves the world before the locals are destroyed: they are declared after it and
    // so die first, and its destructor would otherwise reach freed objects.
    world.removeAction(&vehicle);
    world.removeRigidBody(&chassis);
    for (auto& o : statics) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_PhysicsStepRawBullet)->Arg(0)->Arg(1);

}  // namespace

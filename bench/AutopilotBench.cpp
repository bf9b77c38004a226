// A whole headless autopilot run of level 13 with car 1 in process (the session, the course
// load, the drive to the finish, the end), against its floor: the same number of physics steps
// of level 13's own bodies in a bare Bullet world.
//
// The floor's world is built from the course's own world as the run left it: every collision
// object with its very shape, pose, filter, mass, friction and activation state, and the car's
// raycast vehicle with its wheels and tuning; only the engine is gone. What the game decides on
// each step (the drive, the brakes, the steering) and where the car was when the step began are
// taken from a recording of the same run, so that each bare step has the car where the game's
// had it, with the same contacts and the same wheel rays.
#include <benchmark/benchmark.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

#include "app/AppOptions.h"
#include "app/AutopilotMode.h"
#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/StaticState.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "support/RawWheelRays.h"

namespace {

struct NullBuffer : std::streambuf {
    int overflow(int c) override { return c; }
};

dune::AppOptions level13() {
    dune::AppOptions options;
    options.headless = true;
    options.autopilot = true;
    options.car = 1;
    options.level = 13;
    return options;
}

// Runs the autopilot on a fresh session; false when it did not finish the level.
bool runLevel13(dune::GameSession& session) {
    NullBuffer sink;
    std::ostream out(&sink);
    return dune::runAutopilotLevel(session, out) == 0;
}

void BM_AutopilotRunLevel13(benchmark::State& state) {
    dune::Log::setEchoToStderr(false);
    const dune::AppOptions options = level13();
    long steps = 0;
    for (auto _ : state) {
        dune::StaticState::resetAll();
        std::string error;
        auto session = dune::GameSession::create(options, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (!runLevel13(*session)) state.SkipWithError("the autopilot did not finish level 13");
        steps = dune::PhysicsWorld::of(session->engine()).stepCount();
        session.reset();
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_AutopilotRunLevel13)->Unit(benchmark::kMillisecond)->Iterations(10);

// Where the run's time goes: the same run in its parts, each part's mean in milliseconds as a
// counter (the session made, the course opened with level 13, the drive from Play to the
// finish, the session's end). Not a pair: the figure above is the whole run.
void BM_AutopilotRunLevel13Parts(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    dune::Log::setEchoToStderr(false);
    const dune::AppOptions options = level13();
    double session = 0, open = 0, drive = 0, end = 0;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    for (auto _ : state) {
        const auto t0 = Clock::now();
        dune::StaticState::resetAll();
        std::string error;
        auto s = dune::GameSession::create(options, error);
        if (!s) {
            state.SkipWithError(error.c_str());
            return;
        }
        s->engine().setPrefs(dune::PreferenceStore::inMemory());  // as the autopilot's run keeps its progress
        const auto t1 = Clock::now();
        dune::AutopilotRun run(s->engine(), 1, 13);
        if (!run.open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const auto t2 = Clock::now();
        run.pressPlay();
        do s->frame(1.0f / 30);
        while (run.running());
        const auto t3 = Clock::now();
        if (!run.result().finished) state.SkipWithError("the autopilot did not finish level 13");
        s.reset();
        const auto t4 = Clock::now();
        session += ms(t0, t1);
        open += ms(t1, t2);
        drive += ms(t2, t3);
        end += ms(t3, t4);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["session_ms"] = session / n;
    state.counters["open_ms"] = open / n;
    state.counters["drive_ms"] = drive / n;
    state.counters["end_ms"] = end / n;
}
BENCHMARK(BM_AutopilotRunLevel13Parts)->Unit(benchmark::kMillisecond)->Iterations(10);

// A world's actions (the vehicles among them), which Bullet keeps to itself.
struct ActionsOf : btDiscreteDynamicsWorld {
    static const btAlignedObjectArray<btActionInterface*>& of(const btDiscreteDynamicsWorld& world) {
        return world.*(&ActionsOf::m_actions);
    }
};

// What one step began with: each moving body's pose and speeds, each wheel's drive, brake and steering.
struct BodyState {
    btTransform pose;
    btVector3 linear, angular;
};
struct WheelInput {
    btScalar engineForce, brake, steering;
};
struct StepRecord {
    std::vector<BodyState> bodies;
    std::vector<WheelInput> wheels;
    int wheelsOnGround = 0;
};

int wheelsOnGround(const btRaycastVehicle& v) {
    int n = 0;
    for (int i = 0; i < v.getNumWheels(); ++i) n += v.getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

// Records every step of the scene's physics world, after the world has stepped (it is added
// after the physics system): the state a step ends with is the state the next begins with.
class StepRecorder : public dune::EngineSystem {
public:
    std::vector<StepRecord> steps;
    const btDiscreteDynamicsWorld* world = nullptr;
    std::vector<btRigidBody*> moving;
    std::vector<btRaycastVehicle*> vehicles;
    bool objectsChanged = false;

    void fixedStep(dune::World& engine, float) override {
        btDiscreteDynamicsWorld& w = dune::PhysicsWorld::of(engine).bullet();
        if (&w != world) {  // a scene of its own: the recording starts over
            world = &w;
            steps.clear();
            objectsChanged = false;
            moving.clear();
            vehicles.clear();
            for (int i = 0; i < w.getNumCollisionObjects(); ++i)
                if (btRigidBody* b = btRigidBody::upcast(w.getCollisionObjectArray()[i]); b && !b->isStaticOrKinematicObject()) moving.push_back(b);
            const auto& actions = ActionsOf::of(w);
            for (int i = 0; i < actions.size(); ++i)
                if (auto* v = dynamic_cast<btRaycastVehicle*>(actions[i])) vehicles.push_back(v);
            objects_ = w.getNumCollisionObjects();
        }
        if (w.getNumCollisionObjects() != objects_) objectsChanged = true;
        StepRecord r;
        for (btRigidBody* b : moving) r.bodies.push_back({b->getWorldTransform(), b->getLinearVelocity(), b->getAngularVelocity()});
        for (btRaycastVehicle* v : vehicles)
            for (int i = 0; i < v->getNumWheels(); ++i) {
                const btWheelInfo& info = v->getWheelInfo(i);
                r.wheels.push_back({info.m_engineForce, info.m_brake, info.m_steering});
            }
        for (btRaycastVehicle* v : vehicles) r.wheelsOnGround += wheelsOnGround(*v);
        steps.push_back(std::move(r));
    }

private:
    int objects_ = 0;
};

// The course's world rebuilt bare: new collision objects and bodies on the course's own shapes.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> moving;  // in the recorder's order
    std::vector<BodyState> start;
    std::vector<std::unique_ptr<benchwork::RawWheelRays>> rays;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    BareWorld(const btDiscreteDynamicsWorld& from, const StepRecorder& recorded) {
        world.setGravity(from.getGravity());
        world.setForceUpdateAllAabbs(const_cast<btDiscreteDynamicsWorld&>(from).getForceUpdateAllAabbs());
        std::vector<std::pair<const btCollisionObject*, btCollisionObject*>> copies;
        for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = from.getCollisionObjectArray()[i];
            std::unique_ptr<btCollisionObject> copy;
            if (const btRigidBody* b = btRigidBody::upcast(o)) {
                const btScalar mass = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
                const btVector3& invI = b->getInvInertiaDiagLocal();
                const btVector3 inertia(invI.x() > 0 ? 1 / invI.x() : 0, invI.y() > 0 ? 1 / invI.y() : 0, invI.z() > 0 ? 1 / invI.z() : 0);
                btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(b->getCollisionShape()), inertia);
                info.m_linearDamping = b->getLinearDamping();
                info.m_angularDamping = b->getAngularDamping();
                auto body = std::make_unique<btRigidBody>(info);
                body->setGravity(b->getGravity());
                body->setLinearFactor(b->getLinearFactor());
                body->setAngularFactor(b->getAngularFactor());
                body->setSleepingThresholds(b->getLinearSleepingThreshold(), b->getAngularSleepingThreshold());
                copy = std::move(body);
            } else {
                copy = std::make_unique<btCollisionObject>();
                copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
            }
            copy->setWorldTransform(o->getWorldTransform());
            copy->setCollisionFlags(o->getCollisionFlags());
            copy->setFriction(o->getFriction());
            copy->setRollingFriction(o->getRollingFriction());
            copy->setRestitution(o->getRestitution());
            copy->setContactProcessingThreshold(o->getContactProcessingThreshold());
            copy->forceActivationState(o->getActivationState());
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
            const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
            if (auto* body = btRigidBody::upcast(copy.get())) world.addRigidBody(body, group, mask);
            else world.addCollisionObject(copy.get(), group, mask);
            copies.push_back({o, copy.get()});
            objects.push_back(std::move(copy));
        }
        auto copyOf = [&](const btCollisionObject* o) -> btCollisionObject* {
            for (auto& [original, copy] : copies)
                if (original == o) return copy;
            return nullptr;
        };
        for (btRigidBody* b : recorded.moving) moving.push_back(btRigidBody::upcast(copyOf(b)));
        for (btRaycastVehicle* v : recorded.vehicles) {
            btRigidBody* chassis = btRigidBody::upcast(copyOf(v->getRigidBody()));
            rays.push_back(std::make_unique<benchwork::RawWheelRays>(world, chassis));
            btRaycastVehicle::btVehicleTuning tuning;
            auto bare = std::make_unique<btRaycastVehicle>(tuning, chassis, rays.back().get());
            bare->setCoordinateSystem(v->getRightAxis(), v->getUpAxis(), v->getForwardAxis());
            for (int i = 0; i < v->getNumWheels(); ++i) {
                const btWheelInfo& w = v->getWheelInfo(i);
                bare->addWheel(w.m_chassisConnectionPointCS, w.m_wheelDirectionCS, w.m_wheelAxleCS, w.m_suspensionRestLength1,
                               w.m_wheelsRadius, tuning, w.m_bIsFrontWheel);
                bare->getWheelInfo(i) = w;
                bare->getWheelInfo(i).m_clientInfo = nullptr;
            }
            world.addAction(bare.get());
            vehicles.push_back(std::move(bare));
        }
        for (btRigidBody* b : moving) start.push_back({b->getWorldTransform(), b->getLinearVelocity(), b->getAngularVelocity()});
    }
    ~BareWorld() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    bool complete() const {
        for (btRigidBody* b : moving)
            if (!b) return false;
        return true;
    }
    void put(const std::vector<BodyState>& states) {
        for (size_t i = 0; i < moving.size() && i < states.size(); ++i) {
            moving[i]->setWorldTransform(states[i].pose);
            moving[i]->setInterpolationWorldTransform(states[i].pose);
            moving[i]->setLinearVelocity(states[i].linear);
            moving[i]->setAngularVelocity(states[i].angular);
        }
    }
    void drive(const std::vector<WheelInput>& wheels) {
        size_t k = 0;
        for (auto& v : vehicles)
            for (int i = 0; i < v->getNumWheels() && k < wheels.size(); ++i, ++k) {
                v->applyEngineForce(wheels[k].engineForce, i);
                v->setBrake(wheels[k].brake, i);
                v->setSteeringValue(wheels[k].steering, i);
            }
    }
};

void BM_AutopilotStepsRawBullet(benchmark::State& state) {
    dune::Log::setEchoToStderr(false);
    dune::StaticState::resetAll();
    std::string error;
    auto session = dune::GameSession::create(level13(), error);
    if (!session) {
        state.SkipWithError(error.c_str());
        return;
    }
    dune::Engine& engine = session->engine();
    dune::PhysicsWorld::of(engine);  // the physics first, so that the recorder steps after it
    auto* recorder = engine.addSystem(std::make_unique<StepRecorder>());
    if (!runLevel13(*session)) {
        state.SkipWithError("the autopilot did not finish level 13");
        return;
    }
    if (recorder->objectsChanged || recorder->steps.empty()) {
        state.SkipWithError("level 13's world changed its objects during the run: the floor cannot copy it");
        return;
    }
    const long steps = static_cast<long>(recorder->steps.size());
    const float dt = engine.time().fixedDeltaTime;
    BareWorld bare(dune::PhysicsWorld::of(engine).bullet(), *recorder);
    if (!bare.complete()) {
        state.SkipWithError("a moving body of level 13 has no copy");
        return;
    }
    // The wheels on the ground, summed over the steps, in the game's run and in the bare one: the
    // bare car must meet the road as the game's did, or its steps would be cheaper.
    long recordedOnGround = 0, bareOnGround = 0;
    for (const StepRecord& r : recorder->steps) recordedOnGround += r.wheelsOnGround;
    for (auto _ : state) {
        bare.put(bare.start);
        bareOnGround = 0;
        for (long k = 0; k < steps; ++k) {
            const StepRecord& before = recorder->steps[static_cast<size_t>(k > 0 ? k - 1 : 0)];
            const StepRecord& now = recorder->steps[static_cast<size_t>(k)];
            bare.put(before.bodies);
            bare.drive(now.wheels);
            bare.world.stepSimulation(dt, 0, dt);
            for (auto& v : bare.vehicles) bareOnGround += wheelsOnGround(*v);
        }
        benchmark::DoNotOptimize(bare.moving.empty() ? nullptr : &bare.moving[0]->getWorldTransform());
    }
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["objects"] = bare.world.getNumCollisionObjects();
    state.counters["wheels_down"] = static_cast<double>(bareOnGround) / static_cast<double>(steps);
    state.counters["game_wheels_down"] = static_cast<double>(recordedOnGround) / static_cast<double>(steps);
}
BENCHMARK(BM_AutopilotStepsRawBullet)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

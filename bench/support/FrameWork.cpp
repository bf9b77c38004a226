/*
 * Runs the same small motions in two ways: as engine components that call spin, bob and follow
 * from their frame hooks, and as PlainWork objects that call them from run. Both sides share those
 * three functions, so a change to one alters the engine's work and the floor's alike. The
 * components take their time step from the engine's clock, while a plain spinner or bobber uses
 * the dt its caller passes.
 */
#include "support/FrameWork.h"

#include <cmath>

#include "platform/engine/object/Component.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/object/SceneObject.h"

using namespace dune;

namespace benchwork {
namespace {

// The work itself, shared by the components and the floor.
void spin(SceneObject& o, float& angle, float speed, float dt) {
    // The quaternion takes half the angle, so a turn of pi about Y gives (0, 0, 1, 0).
    angle += speed * dt;
    o.setLocalRotation(Quat(std::cos(angle * 0.5f), 0, std::sin(angle * 0.5f), 0));
}
void bob(SceneObject& o, float& phase, float baseY, float dt) {
    phase += 3.0f * dt;
    // The position is read first so that x and z survive; y stays within 0.25 of baseY, 0.75 to
    // 1.25 for the default 1.
    Vec3 p = o.localPosition();
    p.y = baseY + 0.25f * std::sin(phase);
    o.setLocalPosition(p);
}
void follow(SceneObject& o, const SceneObject& leader) {
    Vec3 p = o.localPosition();
    // Closes a tenth of the gap to the leader's position plus (0, 2, -4), whatever way the leader
    // faces: with both at the origin, the object moves to (0, 0.2, -0.4).
    o.setLocalPosition(p + (leader.localPosition() + Vec3(0, 2, -4) - p) * 0.1f);
}

struct Spinner : Component {
    float angle = 0, speed = 1.5f;
    void update() override { spin(gameObject(), angle, speed, engine().time().deltaTime); }
};
struct Bobber : Component {
    float phase = 0, baseY = 1;
    void fixedUpdate() override { bob(gameObject(), phase, baseY, engine().time().fixedDeltaTime); }
};
struct Follower : Component {
    // Dereferenced unchecked in lateUpdate, so it must be set before the first frame and the
    // leader must outlive its use here.
    SceneObject* leader = nullptr;
    void lateUpdate() override { follow(gameObject(), *leader); }
};
// A collider or a renderer as far as the frame is concerned: no per-frame hook.
struct Part : Component {
    float size = 1;
};

struct WorkSystem : EngineSystem {
    std::vector<Vec3> particles = std::vector<Vec3>(256, Vec3(0, 10, 0));
    std::vector<Vec3> velocities = std::vector<Vec3>(256, Vec3(1, 0, 0));
    float gui = 0;
    int pressed = 0;
    // The mask keeps the value within 0 to 7 however high the frame count goes.
    void processInput(World& e) override { pressed = (pressed + static_cast<int>(e.time().frameCount)) & 7; }
    void fixedStep(World&, float dt) override {
        for (size_t i = 0; i < particles.size(); ++i) {
            velocities[i].y -= 9.81f * dt;
            particles[i] += velocities[i] * dt;
            if (particles[i].y < 0) velocities[i].y = -velocities[i].y * 0.5f;
        }
    }
    void beginGui(World&) override { gui = 0; }
    void endGui(World&) override {
        for (const Vec3& p : particles) gui += p.x * 0.001f;
    }
};

struct PlainSpinner : PlainWork {
    SceneObject& o;
    float angle = 0, speed = 1.5f;
    explicit PlainSpinner(SceneObject& object) : o(object) {}
    void run(float dt) override { spin(o, angle, speed, dt); }
};
struct PlainBobber : PlainWork {
    SceneObject& o;
    float phase = 0, baseY = 1;
    explicit PlainBobber(SceneObject& object) : o(object) {}
    void run(float dt) override { bob(o, phase, baseY, dt); }
};
struct PlainFollower : PlainWork {
    SceneObject& o;
    const SceneObject& leader;
    PlainFollower(SceneObject& object, const SceneObject& l) : o(object), leader(l) {}
    void run(float) override { follow(o, leader); }
};

}  // namespace

Kind kindOf(int i) {
    switch (i % 4) {
        case 0:
        case 1: return Kind::Spinner;
        case 2: return Kind::Bobber;
        default: return Kind::Follower;
    }
}

void addProp(SceneObject& object, Kind kind, SceneObject* leader) {
    switch (kind) {
        case Kind::Spinner: object.addComponent<Spinner>(); break;
        case Kind::Bobber: object.addComponent<Bobber>(); break;
        // Without a leader the object follows itself, which keeps the pointer valid and shifts it
        // by (0, 0.2, -0.4) a call.
        case Kind::Follower: object.addComponent<Follower>()->leader = leader ? leader : &object; break;
    }
    object.addComponent<Part>();
}

std::unique_ptr<EngineSystem> makeWorkSystem() { return std::make_unique<WorkSystem>(); }

std::unique_ptr<PlainWork> makePlainProp(SceneObject& object, Kind kind, SceneObject* leader) {
    switch (kind) {
        case Kind::Spinner: return std::make_unique<PlainSpinner>(object);
        case Kind::Bobber: return std::make_unique<PlainBobber>(object);
        case Kind::Follower: break;
    }
    // Followers are built after the switch so that every path returns an object.
    return std::make_unique<PlainFollower>(object, leader ? *leader : object);
}

}  // namespace benchwork

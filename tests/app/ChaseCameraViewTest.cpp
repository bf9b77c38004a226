// The chase camera keeps the car in sight over whole runs of every level: on every frame the car
// is inside the picture and nothing solid stands between it and the camera (so the camera is
// not inside a wall, a rail or a prop either: a line out of one would have to cross its face).
#include <gtest/gtest.h>

#include <string>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/render/Camera.h"
#include "platform/vehicle/ChaseCamera.h"
#include "support/TempDir.h"

namespace dune {
namespace {

constexpr float kFrame = 1.0f / 30;
constexpr float kAspect = 16.0f / 9;

// What is wrong with the view of the car on this frame, or empty.
std::string viewFault(Engine& engine, const ChaseCamera& chase, const SceneObject& car) {
    const SceneObject& rig = chase.gameObject();
    const Camera* camera = rig.getComponent<Camera>();
    if (!camera) return "the chase camera's object has no camera";
    const Vec3 carAt = car.position();
    const Vec4 clip = camera->projectionMatrix(kAspect) * camera->viewMatrix() * Vec4(carAt, 1);
    if (clip.w <= 0) return "the car is behind the camera";
    const Vec3 ndc = Vec3(clip) / clip.w;
    if (std::abs(ndc.x) > 1 || std::abs(ndc.y) > 1) return "the car is outside the picture";
    const Vec3 toCamera = rig.position() - carAt;
    RaycastHit hit;
    if (PhysicsWorld::of(engine).sphereCast(carAt, toCamera, 0.3f, glm::length(toCamera), hit, &car))
        if (const SceneObject* o = hit.object.get()) return "\"" + o->name() + "\" stands between the car and the camera";
    return {};
}

// A headless game with the autopilot on one level, watching the view after every frame.
struct WatchedRun {
    test::TempDir profile;
    std::unique_ptr<GameSession> game;
    std::unique_ptr<AutopilotRun> run;
    int frames = 0, faults = 0;
    std::string first;

    WatchedRun(int car, int level) {
        AppOptions o;
        o.headless = true;
        o.automation = true;
        o.dataDir = DUNEBOLT_TEST_ASSETS;
        o.profileDir = profile.path().string();
        std::string error;
        game = GameSession::create(o, error);
        if (!game) {
            ADD_FAILURE() << error;
            return;
        }
        run = std::make_unique<AutopilotRun>(game->engine(), car, level);
        if (!run->open(error)) {
            ADD_FAILURE() << error;
            run.reset();
            return;
        }
        run->pressPlay();
    }
    // Runs frames while the run goes on, at most `seconds` of game time.
    void drive(double seconds = 1e9) {
        if (!run) return;
        Engine& engine = game->engine();
        const double until = engine.time().time + seconds;
        while (run->running() && engine.time().time < until) {
            game->frame(kFrame);
            ChaseCamera* chase = engine.findComponent<ChaseCamera>();
            SceneObject* player = chase ? chase->playerCar.get() : nullptr;
            if (!chase || !chase->runs() || !player) continue;  // the finish roll-out stops the chase
            ++frames;
            std::string fault = viewFault(engine, *chase, *player);
            if (!fault.empty() && faults++ == 0) first = "at " + std::to_string(engine.time().time) + " s: " + fault;
        }
    }
};

class ChaseCameraView : public ::testing::TestWithParam<int> {};

TEST_P(ChaseCameraView, TheCarIsInSightOnEveryFrameOfARun) {
    const int level = GetParam();
    const int car = (level - 1) % 5 + 1;  // every car takes four of the levels
    WatchedRun w(car, level);
    ASSERT_TRUE(w.run);
    w.drive();
    EXPECT_GT(w.frames, 100);
    EXPECT_EQ(w.faults, 0) << "car " << car << ", first " << w.first;
    EXPECT_TRUE(w.run->result().finished) << autopilotJson(w.run->result());
}

// A car that has gone over the edge falls beside and under the road to the ground: the camera
// follows it down, in front of the road instead of through it or behind it.
TEST(ChaseCameraView, KeepsACarInSightAsItFallsOffTheRoad) {
    struct Fall {
        int level;
        float side, down;  // where the car is put, from where it drives (m)
    };
    for (Fall f : {Fall{1, 5.5f, 0}, Fall{10, 0, 3}, Fall{18, -2, 3.5f}}) {
        SCOPED_TRACE("level " + std::to_string(f.level));
        WatchedRun w(3, f.level);
        ASSERT_TRUE(w.run);
        w.drive(4);
        SceneObject* car = w.game->engine().findWithTag("Player");
        ASSERT_TRUE(car);
        auto* body = car->getComponent<RigidBody>();
        body->teleport(car->position() + car->right() * f.side - Vec3(0, f.down, 0), car->rotation(), body->velocity());
        w.drive(8);
        EXPECT_TRUE(w.run->result().crashed);
        EXPECT_EQ(w.faults, 0) << w.first;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ChaseCameraView, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace dune

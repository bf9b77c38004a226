#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "course/CourseGhost.h"
#include "platform/engine/runtime/Engine.h"
#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/RigidBody.h"
#include "platform/engine/prefs/PreferenceStore.h"
#include "platform/ghost/GhostLibrary.h"
#include "state/CrossSceneState.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

using namespace dune;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A headless game whose progress lives in memory (its folder is a fresh one, never the player's).
std::unique_ptr<GameSession> headlessSession() {
    static test::TempDir profiles;
    static int next = 0;
    AppOptions o;
    o.headless = true;
    o.profileDir = (profiles / ("p" + std::to_string(++next))).string();
    std::string error;
    auto session = GameSession::create(o, error);
    EXPECT_TRUE(session) << error;
    if (session) session->engine().setPrefs(PreferenceStore::inMemory());
    return session;
}

// Drives one level with the autopilot to its end; `beforePlay` runs while the car is staged.
AutopilotResult drive(GameSession& s, int car, int level, const std::function<void()>& beforePlay = {}) {
    AutopilotRun run(s.engine(), car, level);
    std::string error;
    EXPECT_TRUE(run.open(error)) << error;
    for (int i = 0; i < 10; ++i) s.engine().frame(kFrame);
    if (beforePlay) beforePlay();
    run.pressPlay();
    int frames = 0;
    do {
        s.engine().frame(kFrame);
    } while (run.running() && ++frames < 4000);
    return run.result();
}

CourseGhost& courseGhost(GameSession& s) {
    auto* g = s.engine().findComponent<CourseGhost>();
    EXPECT_TRUE(g);
    return *g;
}

bool hasPhysics(const SceneObject& o) {
    if (o.getComponent<RigidBody>() || o.getComponent<Collider>()) return true;
    for (const SceneObject* c : o.children())
        if (hasPhysics(*c)) return true;
    return false;
}

}  // namespace

// The second run of a level shows the first as a see-through car: waiting at the start until
// Play, then driving, with nothing on the course feeling it, and the second run's result the
// same as the first's.
TEST(CourseGhost, ThePreviousBestRunDrivesBesideThePlayerFromPlayAndTouchesNothing) {
    auto s = headlessSession();
    ASSERT_TRUE(s);
    const AutopilotResult first = drive(*s, 1, 1);
    ASSERT_TRUE(first.finished);
    GhostStore& store = GhostLibrary::of(s->engine(), {20, 5}).store();
    ASSERT_TRUE(store.best(1, 1));
    EXPECT_EQ(store.best(1, 1)->clock, static_cast<int>(first.clock));

    float waited = -1;
    const AutopilotResult second = drive(*s, 1, 1, [&] {
        GhostCar* g = courseGhost(*s).ghost();
        ASSERT_TRUE(g) << "no ghost on the second run";
        waited = g->time;
        EXPECT_GT(g->parts(), 3);
        EXPECT_FALSE(hasPhysics(g->gameObject()));
        EXPECT_NE(g->gameObject().tag(), "Player");
        // The ghost is where the kept run started.
        EXPECT_LT(glm::length(g->gameObject().position() - store.best(1, 1)->samples.front().position), 0.05f);
    });
    EXPECT_EQ(waited, 0.f) << "the ghost moved before Play";
    EXPECT_EQ(second.finished, first.finished);
    EXPECT_EQ(second.clock, first.clock) << "the ghost changed the run";
    GhostCar* g = courseGhost(*s).ghost();
    ASSERT_TRUE(g);
    EXPECT_GT(g->time, 5.f);

    // Ghosts off: none on the next run.
    store.setShowGhosts(false);
    drive(*s, 1, 1, [&] { EXPECT_FALSE(courseGhost(*s).ghost()); });
}

// A ghost costs a course frame one draw per part of it.
TEST(CourseGhost, AGhostAddsOneDrawCallPerPartToAFrame) {
    test::TempDir profile;
    AppOptions o;
    o.profileDir = profile.path().string();
    o.headless = true;
    std::string error;
    {
        auto s = GameSession::create(o, error);
        ASSERT_TRUE(s) << error;
        ASSERT_TRUE(drive(*s, 1, 1).finished);
    }  // the run's ghost is on disk with the progress
    o.headless = false;
    o.offscreen = true;
    auto s = GameSession::create(o, error);
    if (!s || !s->presentation()) GTEST_SKIP() << "no GL context here: " << error;
    AutopilotRun staged(s->engine(), 1, 1);
    ASSERT_TRUE(staged.open(error)) << error;
    s->frame(kFrame);
    GhostCar* g = courseGhost(*s).ghost();
    ASSERT_TRUE(g);
    s->engine().time().timeScale = 0;  // the view holds still: both frames see the same
    s->frame(kFrame);
    const int with = s->presentation()->drawCallsLastFrame();
    g->setVisible(false);
    s->frame(kFrame);
    const int without = s->presentation()->drawCallsLastFrame();
    EXPECT_GT(with, without);
    EXPECT_LE(with - without, g->parts());
}

// A replay from the finish panel plays the run just made, at the speed chosen, while the panel
// stays up and the clock stays stopped; Back brings the panel's card again.
TEST(CourseGhost, AReplayPlaysTheRunJustMadeAndBackReturnsToThePanel) {
    auto s = headlessSession();
    ASSERT_TRUE(s);
    ASSERT_TRUE(drive(*s, 2, 1).finished);
    CourseGhost& course = courseGhost(*s);
    ASSERT_TRUE(course.replayButton.get()->activeSelf());
    const float clock = LevelRunState::TimerClockValue;
    course.REPLAY();
    GhostCar* r = course.replay();
    ASSERT_TRUE(r);
    EXPECT_FALSE(course.completeCard.get()->activeInHierarchy());
    EXPECT_TRUE(course.replayBar.get()->activeInHierarchy());
    course.REPLAY_DOUBLE();
    for (int i = 0; i < 30; ++i) s->engine().frame(kFrame);
    EXPECT_NEAR(r->time, 2.0f, 0.1f) << "a second at 2x is two seconds of the run";
    course.REPLAY_HALF();
    for (int i = 0; i < 30; ++i) s->engine().frame(kFrame);
    EXPECT_NEAR(r->time, 2.5f, 0.1f);
    EXPECT_EQ(LevelRunState::TimerClockValue, clock) << "the clock ran during the replay";
    course.REPLAY_BACK();
    s->engine().frame(kFrame);
    EXPECT_FALSE(course.replay());
    EXPECT_TRUE(course.completeCard.get()->activeInHierarchy());
    EXPECT_FALSE(course.replayBar.get()->activeInHierarchy());
}

namespace {

// Hashes the state of every body after each physics step.
class StepHashes : public EngineSystem {
public:
    std::vector<uint64_t> hashes;
    void fixedStep(World& engine, float) override {
        uint64_t h = 1469598103934665603ull;
        auto mix = [&](const void* p, size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        for (RigidBody* body : engine.findComponents<RigidBody>()) {
            const Vec3 values[3] = {body->worldCenterOfMass(), body->velocity(), body->angularVelocity()};
            mix(values, sizeof values);
            const Quat q = body->gameObject().rotation();
            mix(&q, sizeof q);
        }
        hashes.push_back(h);
    }
};

std::vector<uint64_t> recordedSteps(int car, int level) {
    auto s = headlessSession();
    if (!s) return {};
    auto* hashes = s->engine().addSystem(std::make_unique<StepHashes>());
    drive(*s, car, level);
    return hashes->hashes;
}

}  // namespace

// The same inputs give the same run: the autopilot's drive, twice in this process and once in
// each of two others, steps every body through the same states.
TEST(CourseGhost, TheSameDriveStepsEveryBodyThroughTheSameStatesInOneProcessAndInTwo) {
    for (int level : {1, 9}) {
        const auto a = recordedSteps(3, level);
        const auto b = recordedSteps(3, level);
        ASSERT_GT(a.size(), 1000u) << "level " << level;
        ASSERT_EQ(a.size(), b.size()) << "level " << level;
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "level " << level << ", step " << i;
        test::TempDir dir;
        for (const char* name : {"one", "two"}) {
            const std::string file = (dir / name).string();
            ASSERT_EQ(test::runChild([&] {
                          auto steps = recordedSteps(3, level);
                          std::ofstream out(file, std::ios::binary);
                          out.write(reinterpret_cast<const char*>(steps.data()), std::streamsize(steps.size() * sizeof(uint64_t)));
                          return out ? 0 : 1;
                      }),
                      0);
            std::ifstream in(file, std::ios::binary);
            std::vector<uint64_t> c(a.size() + 1);
            in.read(reinterpret_cast<char*>(c.data()), std::streamsize(c.size() * sizeof(uint64_t)));
            c.resize(static_cast<size_t>(in.gcount()) / sizeof(uint64_t));
            EXPECT_EQ(c, a) << "level " << level << ", process " << name;
        }
    }
}
